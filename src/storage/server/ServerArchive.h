#pragma once

#include "storage/ArchiveEngine.h"

#include <memory>

// The archive as a table of a PostgreSQL server (see ServerSchema.h), with
// the guarantees of the file by the server's means:
// - an append takes the next position under a lock of the archive's appends
//   held to the end of its transaction, so two workstations never get the same;
// - a rewrite is one statement, a transaction of its own; a rewrite over the
//   bytes loaded is an UPDATE that holds only while the record still is them;
// - a batch is one transaction: all of it or nothing, whatever stops it;
// - a scan is one COPY ... TO STDOUT (FORMAT binary) in position order, a
//   scan in parts one COPY per part on a connection of its own, all parts on
//   one snapshot of the data.
// A lost connection is the archive's error with the server's reason in its
// detail; the server takes back whatever it had not committed.
namespace storage::server {

class Connection;
struct ArchiveTable;

// Whether the server of `connection` can be used for the archives: reached,
// its tables at a version this program knows (made in an empty database).
// The failure carries the server's reason, in Italian around it.
ArchiveError reachServer(const QString& connection);

class ServerArchive final : public ArchiveEngine {
public:
    // `connection` is the libpq connection string, `name` the archive's name
    // in the program folder, `path` its path there (for the errors).
    ServerArchive(QString connection, QString name, QString path, int recordLength);
    ~ServerArchive() override;

    ArchiveError open() override;
    ArchiveError count(qint64& records) override;
    ArchiveError read(int p, QByteArray& record) override;
    ArchiveError readRecords(int first, int n, QByteArray& records) override;
    ArchiveError rewrite(int p, const QByteArray& record, const QByteArray* loaded) override;
    ArchiveError append(const QByteArray& record, int& position) override;
    ArchiveError appendAll(qint64 count, const Fill& fill, int& firstPosition, const Progress& progress) override;
    ArchiveError writeAll(const std::vector<int>& positions, const Fill& change, qint64 count, const Fill& fill,
                          int& firstPosition, const Progress& progress) override;
    ArchiveError copyRecords(const std::function<bool(const char* data, qint64 bytes)>& sink, qint64& records) override;
    ArchiveError scan(const std::function<bool(int position, const char* data)>& visit) override;
    ArchiveError scanInParts(const RecordArchive::ScanParts& scan, int* failedPart) override;

private:
    QString readingWhat() const;
    // The start of a batch: the transaction, the lock of the appends, the
    // records there are (`before`), and room for `count` more.
    ArchiveError beginBatch(const QString& what, qint64 count, qint64& before);
    // Appends `count` records filled by `fill` after `before`, in the transaction.
    ArchiveError copyIn(const QString& what, qint64 before, qint64 count, const Fill& fill,
                        const std::function<void(qint64 done)>& progress);
    ArchiveError storedCount(const QString& what, qint64& records);

    QString connection_;
    QString name_;
    QString path_;
    int recordLength_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<ArchiveTable> table_;
};

} // namespace storage::server
