#pragma once

#include "storage/RecordArchive.h"

#include <memory>

// What stands behind RecordArchive: the files of the program folder
// (FileArchive) or the tables of a PostgreSQL server (server/ServerArchive).
// RecordArchive checks the arguments, the engine does the work with the
// guarantees RecordArchive.h promises; windows and rules never see which one.
namespace storage {

class ArchiveEngine {
public:
    using Fill = std::function<void(qint64 i, char* data)>;
    using Progress = std::function<void(double fraction)>;

    virtual ~ArchiveEngine() = default;

    virtual ArchiveError open() = 0;
    virtual ArchiveError count(qint64& records) = 0;
    virtual ArchiveError read(int p, QByteArray& record) = 0;
    virtual ArchiveError readRecords(int first, int n, QByteArray& records) = 0;
    // Rewrites record p; with `loaded`, only while the stored record still equals it.
    virtual ArchiveError rewrite(int p, const QByteArray& record, const QByteArray* loaded) = 0;
    virtual ArchiveError append(const QByteArray& record, int& position) = 0;
    // `count` is above 0.
    virtual ArchiveError appendAll(qint64 count, const Fill& fill, int& firstPosition, const Progress& progress) = 0;
    // `positions` is not empty and `count` is 0 or more.
    virtual ArchiveError writeAll(const std::vector<int>& positions, const Fill& change, qint64 count, const Fill& fill,
                                  int& firstPosition, const Progress& progress)
        = 0;
    virtual ArchiveError copyRecords(const std::function<bool(const char* data, qint64 bytes)>& sink, qint64& records)
        = 0;
    virtual ArchiveError scan(const std::function<bool(int position, const char* data)>& visit) = 0;
    virtual ArchiveError scanInParts(const RecordArchive::ScanParts& scan, int* failedPart) = 0;
};

// The server's engine (storage/server/ServerArchive.h): `connection` is the
// libpq connection string, `name` the archive's name in the program folder,
// `path` its path there (for the errors).
std::unique_ptr<ArchiveEngine> makeServerArchive(const QString& connection, const QString& name, const QString& path,
                                                 int recordLength);
// Whether the server of `connection` holds the archive `name`; true when it cannot be told.
bool serverArchiveExists(const QString& connection, const QString& name);
// The archives the server of `connection` holds, by name (none in a database
// without the program's tables).
ArchiveError serverArchiveNames(const QString& connection, QStringList& names);

} // namespace storage
