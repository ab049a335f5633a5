#pragma once

#include "storage/ArchiveError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace storage {
class ArchiveEngine;
}

// A file of fixed-size records in the program folder. An object lives inside
// one user action: open, use, close (the destructor closes too). Positions are
// 1-based. Appends and in-place writes are exclusive against other copies of the
// program working on the same folder; reads and scans are shared, so nobody
// ever sees half a record nor loses an append.
//
// With an archive server set (storage/ArchiveServer.h) the archives of the
// program folder are tables of that server instead, with the same records,
// positions and guarantees (storage/server/ServerArchive.h); an absolute path
// outside the program folder is always a file.
class RecordArchive {
public:
    // `fileName` is a plain name inside the program folder, or an absolute path.
    RecordArchive(QString fileName, int recordLength);
    ~RecordArchive();
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    // Opens for reading and writing, creating an empty file when missing; never truncates.
    ArchiveError open();
    // Whether the archive `fileName` is there (its file, or its table on the
    // server) without making it; true as well when that cannot be told, so
    // that the open that follows reports why.
    static bool exists(const QString& fileName);
    // The archives of the program folder, by name: its files that are
    // archives of the program, or with a server the archives the server holds.
    static ArchiveError stored(QStringList& names);
    // Whole records in the file (an incomplete tail does not count).
    ArchiveError count(int& n);
    // Reads record p (1-based) into `record` (recordLength bytes).
    ArchiveError read(int p, QByteArray& record);
    // Reads up to `n` records from position `first` on into `records`: fewer
    // at the end of the file, none from past it (an empty `records`).
    ArchiveError readRecords(int first, int n, QByteArray& records);
    // Replaces record p with `record`; synced to disk before returning.
    ArchiveError write(int p, const QByteArray& record);
    // Replaces record p with `record` only if it still holds `loaded`, the
    // bytes the caller read before: the comparison is made under the
    // exclusive lock, before anything is written, so another copy of the
    // program that rewrote the record meanwhile is never overwritten unawares.
    // When the record changed, nothing is written and the result is
    // ArchiveError::Changed.
    ArchiveError writeIfUnchanged(int p, const QByteArray& loaded, const QByteArray& record);
    // Appends `count` records in one go, all or nothing: `fill(i, data)` writes
    // record i (0-based) into `data` (recordLength bytes, zeroed). They are
    // written after the last whole record under one exclusive lock; when
    // anything fails, or the program stops half way, the archive is cut back
    // to what it held before (at once, or by the next open). `firstPosition`
    // receives the position of the first record; `progress` runs after each
    // block with the fraction written.
    ArchiveError appendAll(qint64 count, const std::function<void(qint64 i, char* data)>& fill, int& firstPosition,
                           const std::function<void(double fraction)>& progress = {});
    // Rewrites the stored records at `positions` and appends `count` records,
    // all in one go and all or nothing: `change(i, data)` changes the bytes of
    // the record at positions[i] as they are stored (read under the lock),
    // `fill(i, data)` writes appended record i as appendAll does. The old
    // bytes of the rewritten records go into the journal first; when anything
    // fails, or the program stops half way, they are put back and the archive
    // is cut back to its old end (at once, or by the next open). A position
    // that holds no record fails the whole batch with NotFound, writing
    // nothing. With no position it is appendAll.
    ArchiveError writeAll(const std::vector<int>& positions, const std::function<void(qint64 i, char* data)>& change,
                          qint64 count, const std::function<void(qint64 i, char* data)>& fill, int& firstPosition,
                          const std::function<void(double fraction)>& progress = {});
    // Writes `record` after the last whole record; `position` receives its position.
    ArchiveError append(const QByteArray& record, int& position);
    // Hands the records the archive holds when it begins, in file order and in
    // large blocks, to `sink(data, bytes)`: a copy of the archive while other
    // copies of the program keep working. Each block is read under a shared
    // lock of its own, after a rewrite or a batch left unfinished has been
    // settled, and the lock is let go while `sink` works: a writer elsewhere
    // waits for the read of one block at most. So every record handed over is
    // whole, every save reported before the copy began is in it, and a record
    // rewritten meanwhile comes as it was or as it is now. `sink` returns false
    // to give up, which fails the copy. `records` receives how many records
    // were handed over.
    ArchiveError copyRecords(const std::function<bool(const char* data, qint64 bytes)>& sink, qint64& records);
    // Hands every record, in file order, to `visit(position, data)`; `visit` returns false to stop.
    ArchiveError scan(const std::function<bool(int position, const char* data)>& visit);

    // Scans with several threads. The records are split into at most
    // `maxParts` runs of consecutive records, as even as can be and none below
    // `minPartRecords` (so a small archive is one part); part 0 runs on the
    // calling thread, each other part on a thread of its own, all under one
    // shared lock. `visit(part, position, data)` gets the records of one part
    // in file order, always from the same thread; returning false ends that
    // part. `partBegin(part, records)` runs on the part's thread before its
    // first record, with how many it holds. `partDone(part)` runs on the part's thread after its last record,
    // failed or not. `blockDone(fraction)` runs on the calling thread after
    // each block of part 0, with the fraction of that part visited: the parts
    // move at about the same pace, so it tells how far the whole scan is.
    // Returns the failure of the lowest failing part, whose number goes to
    // `failedPart` (-1 when none failed).
    static constexpr qint64 kMinPartRecords = 8192;
    // How many parts a scan of `records` records takes.
    static int partsOf(qint64 records, int maxParts, qint64 minPartRecords);
    struct ScanParts {
        int maxParts = 1;
        qint64 minPartRecords = kMinPartRecords;
        std::function<bool(int part, int position, const char* data)> visit;
        std::function<void(int part, qint64 records)> partBegin;
        std::function<void(int part)> partDone;
        std::function<void(double fraction)> blockDone;
    };
    ArchiveError scanInParts(const ScanParts& scan, int* failedPart = nullptr);
    void close();

    const QString& path() const { return path_; }
    int recordLength() const { return recordLength_; }

private:
    ArchiveError fail(ArchiveError::Kind kind, const QString& detail) const;
    // The engine of an open archive, or the failure of `operation` on a closed one.
    ArchiveError opened(const char* operation) const;
    ArchiveError checkRecord(const char* operation, const char* what, const QByteArray& record) const;

    QString fileName_;
    QString path_;
    int recordLength_;
    std::unique_ptr<storage::ArchiveEngine> engine_;
};
