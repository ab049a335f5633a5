#pragma once

#include "storage/ArchiveError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform { class ArchiveFile; }

// A file of fixed-size records in the program folder. An object lives inside
// one user action: open, use, close (the destructor closes too). Positions are
// 1-based. Appends and in-place writes are exclusive against other copies of the
// program working on the same folder; reads and scans are shared, so nobody
// ever sees half a record nor loses an append.
class RecordArchive {
public:
    // `fileName` is a plain name inside the program folder, or an absolute path.
    RecordArchive(QString fileName, int recordLength);
    ~RecordArchive();
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    // Opens for reading and writing, creating an empty file when missing; never truncates.
    ArchiveError open();
    // Whole records in the file (an incomplete tail does not count).
    ArchiveError count(int& n);
    // Reads record p (1-based) into `record` (recordLength bytes).
    ArchiveError read(int p, QByteArray& record);
    // Replaces record p with `record`; synced to disk before returning.
    ArchiveError write(int p, const QByteArray& record);
    // Writes `record` after the last whole record; `position` receives its position.
    ArchiveError append(const QByteArray& record, int& position);
    // Hands every record, in file order, to `visit(position, data)`; `visit` returns false to stop.
    ArchiveError scan(const std::function<bool(int position, const char* data)>& visit);
    void close();

    const QString& path() const { return path_; }
    int recordLength() const { return recordLength_; }

private:
    ArchiveError fail(ArchiveError::Kind kind, const QString& detail) const;

    QString path_;
    int recordLength_;
    std::unique_ptr<platform::ArchiveFile> file_;
};
