#include "storage/FileArchive.h"

#include "storage/ArchiveFile.h"
#include "storage/Journal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

using platform::ArchiveFile;
using platform::ArchiveLock;
using Mode = platform::ArchiveFile::LockMode;

namespace {

// A scan reads about this many bytes per system call.
constexpr qint64 kScanBlockBytes = qint64(1) << 20;
// A scan in parts reads about this many bytes per call in each part: as
// quick, and the parts together hold less than one plain scan.
constexpr qint64 kPartBlockBytes = qint64(1) << 18;
// Positions are ints: an archive holds at most this many records.
constexpr qint64 kMaxRecords = INT_MAX;

QString notOpen(const char* operation)
{
    return QLatin1String(operation) + QStringLiteral(": the archive is not open");
}

// Whole records in the file; call it with the lock held.
ArchiveError wholeRecords(const ArchiveFile& file, int recordLength, qint64& records)
{
    qint64 bytes = 0;
    if (auto error = file.size(bytes); error.failed())
        return error;
    records = bytes / recordLength;
    if (records > kMaxRecords)
        return ArchiveError(ArchiveError::Corrupt, file.path(),
                            QStringLiteral("%1 bytes: too many records").arg(bytes));
    return {};
}

// The rewrite journal of one archive (see storage/Journal.h). Its failures
// are failures of the archive: the error names the archive, its detail the journal.
class JournalFile {
public:
    explicit JournalFile(const ArchiveFile& archive)
        : archivePath_(archive.path()),
          file_(journal::pathFor(archive.path()))
    { }

    // The bytes in the journal without creating it: 0 when there is none.
    ArchiveError size(qint64& bytes) const
    {
        const ArchiveError error = ArchiveFile::sizeOf(file_.path(), bytes);
        bytes = std::max<qint64>(bytes, 0);
        return relabel(error);
    }

    // The journal's bytes, when they can be an entry for records of `recordLength`.
    ArchiveError read(int recordLength, QByteArray& bytes)
    {
        bytes.clear();
        qint64 length = 0;
        if (auto error = relabel(openAndSize(length)); error.failed())
            return error;
        // An entry is one record and a few bytes, or an undo entry of a batch:
        // anything else much larger is not one.
        bool whole = length > 0 && length <= qint64(recordLength) + 64;
        if (!whole && length > 0 && length <= journal::kMaxEntryBytes) {
            char magic[4] = {};
            if (auto error = relabel(file_.readAt(0, magic, 4)); error.failed())
                return error;
            whole = std::memcmp(magic, "RMU1", 4) == 0;
        }
        if (whole) {
            bytes.resize(static_cast<qsizetype>(length));
            return relabel(file_.readAt(0, bytes.data(), length));
        }
        return {};
    }

    // Puts `entry` into the journal and on the disk.
    ArchiveError put(const QByteArray& entry)
    {
        qint64 before = 0;
        if (auto error = relabel(ArchiveFile::sizeOf(file_.path(), before)); error.failed())
            return error;
        if (!file_.isOpen())
            if (auto error = relabel(file_.open()); error.failed())
                return error;
        if (auto error = relabel(file_.writeAt(0, entry.constData(), entry.size())); error.failed())
            return error;
        if (auto error = relabel(file_.sync()); error.failed())
            return error;
        // A journal just created must be found after a crash too.
        return before < 0 ? relabel(ArchiveFile::syncFolderOf(file_.path())) : ArchiveError();
    }

    ArchiveError empty()
    {
        if (!file_.isOpen())
            if (auto error = relabel(file_.open()); error.failed())
                return error;
        if (auto error = relabel(file_.truncate(0)); error.failed())
            return error;
        return relabel(file_.sync());
    }

private:
    ArchiveError openAndSize(qint64& length)
    {
        if (auto error = file_.open(); error.failed())
            return error;
        return file_.size(length);
    }
    ArchiveError relabel(const ArchiveError& error) const
    {
        if (error.ok())
            return error;
        return ArchiveError(error.kind(), archivePath_, QStringLiteral("journal ") + error.detail());
    }

    QString archivePath_;
    ArchiveFile file_;
};

// Cuts the archive back to `records` whole records, on the disk before returning.
ArchiveError cutBack(ArchiveFile& file, int recordLength, qint64 records)
{
    qint64 bytes = 0;
    if (auto error = file.size(bytes); error.failed())
        return error;
    if (bytes <= records * recordLength)
        return {};
    if (auto error = file.truncate(records * recordLength); error.failed())
        return error;
    return file.sync();
}

// Puts back the old bytes of the records a batch rewrote, then cuts the
// archive back to its end before the batch; on the disk before returning.
ArchiveError undoBatch(ArchiveFile& file, int recordLength, const journal::Undo& undo)
{
    qint64 records = 0;
    if (auto error = wholeRecords(file, recordLength, records); error.failed())
        return error;
    for (const journal::Entry& entry : undo.records) {
        if (entry.position > records)
            continue;
        if (auto error = file.writeAt((entry.position - 1) * recordLength, entry.record.constData(), recordLength);
            error.failed())
            return error;
    }
    if (!undo.records.empty())
        if (auto error = file.sync(); error.failed())
            return error;
    return cutBack(file, recordLength, undo.recordsBefore);
}

// Finishes a rewrite that a writer left half done; call it with the exclusive
// lock held. A whole entry of the journal is written again in place; a torn
// or foreign one is dropped (the record in place is then the old one, whole).
// A batch of appends left unfinished is taken back whole.
ArchiveError settleJournal(ArchiveFile& file, int recordLength)
{
    JournalFile log(file);
    QByteArray bytes;
    if (auto error = log.read(recordLength, bytes); error.failed())
        return error;
    if (const auto before = journal::decodeBatch(bytes, recordLength)) {
        if (auto error = cutBack(file, recordLength, *before); error.failed())
            return error;
    } else if (const auto undo = journal::decodeUndo(bytes, recordLength)) {
        if (auto error = undoBatch(file, recordLength, *undo); error.failed())
            return error;
    } else if (const auto entry = journal::decodeEntry(bytes, recordLength)) {
        qint64 records = 0;
        if (auto error = wholeRecords(file, recordLength, records); error.failed())
            return error;
        if (entry->position <= records) {
            if (auto error
                = file.writeAt((entry->position - 1) * recordLength, entry->record.constData(), recordLength);
                error.failed())
                return error;
            if (auto error = file.sync(); error.failed())
                return error;
        }
    }
    return log.empty();
}

// The start of every operation: the archive must be open, the lock for the
// operation is taken (held by `lock` until the caller returns), a rewrite left
// half done is finished, and the whole records are counted under the lock.
ArchiveError lockAndCount(ArchiveFile* file, const QString& path, int recordLength, const char* operation, Mode mode,
                          std::optional<ArchiveLock>& lock, qint64& records)
{
    if (!file)
        return ArchiveError(ArchiveError::IO, path, notOpen(operation));
    for (;;) {
        lock.emplace(*file, mode);
        if (lock->error().failed())
            return lock->error();
        // While any lock is held no writer is at work: a journal that is not
        // empty now was left by a writer that stopped half way.
        qint64 journalBytes = 0;
        if (auto error = JournalFile(*file).size(journalBytes); error.failed())
            return error;
        if (journalBytes == 0)
            break;
        if (mode == Mode::Exclusive) {
            if (auto error = settleJournal(*file, recordLength); error.failed())
                return error;
            break;
        }
        // A reader settles it under the exclusive lock, then comes back as a reader.
        lock.reset();
        lock.emplace(*file, Mode::Exclusive);
        if (lock->error().failed())
            return lock->error();
        if (auto error = settleJournal(*file, recordLength); error.failed())
            return error;
        lock.reset();
    }
    return wholeRecords(*file, recordLength, records);
}

} // namespace

namespace {

// The start of a batch of `count` records after the last: the exclusive lock,
// the records counted under it (`before`), and room for the batch.
ArchiveError lockForBatch(ArchiveFile* file, const QString& path, int recordLength, const char* operation, qint64 count,
                          std::optional<ArchiveLock>& lock, qint64& before)
{
    if (auto error = lockAndCount(file, path, recordLength, operation, Mode::Exclusive, lock, before); error.failed())
        return error;
    if (before + count > kMaxRecords)
        return ArchiveError(ArchiveError::IO, path,
                            QStringLiteral("%1: %2 records after %3 are more than the archive holds")
                                .arg(QLatin1String(operation))
                                .arg(count)
                                .arg(before));
    return {};
}

} // namespace

namespace storage {

FileArchive::FileArchive(QString path, int recordLength) : path_(std::move(path)), recordLength_(recordLength) { }

FileArchive::~FileArchive() = default;

ArchiveError FileArchive::fail(ArchiveError::Kind kind, const QString& detail) const
{
    return ArchiveError(kind, path_, detail);
}

ArchiveError FileArchive::open()
{
    file_.reset();
    auto file = std::make_unique<ArchiveFile>(path_);
    if (auto error = file->open(); error.failed())
        return error;
    file_ = std::move(file);
    return {};
}

ArchiveError FileArchive::count(qint64& n)
{
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "count", Mode::Shared, lock, records);
        error.failed())
        return error;
    n = records;
    return {};
}

ArchiveError FileArchive::read(int p, QByteArray& record)
{
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "read", Mode::Shared, lock, records);
        error.failed())
        return error;
    if (p < 1 || p > records)
        return fail(ArchiveError::NotFound, QStringLiteral("read: no record %1 of %2").arg(p).arg(records));
    QByteArray data(recordLength_, Qt::Uninitialized);
    if (auto error = file_->readAt(qint64(p - 1) * recordLength_, data.data(), recordLength_); error.failed())
        return error;
    record = data;
    return {};
}

ArchiveError FileArchive::readRecords(int first, int n, QByteArray& records)
{
    records.clear();
    std::optional<ArchiveLock> lock;
    qint64 stored = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "read", Mode::Shared, lock, stored);
        error.failed())
        return error;
    if (first < 1 || n <= 0 || first > stored)
        return {};
    const qint64 count = std::min<qint64>(n, stored - first + 1);
    QByteArray data(static_cast<qsizetype>(count * recordLength_), Qt::Uninitialized);
    if (auto error = file_->readAt(qint64(first - 1) * recordLength_, data.data(), data.size()); error.failed())
        return error;
    records = std::move(data);
    return {};
}

ArchiveError FileArchive::rewrite(int p, const QByteArray& record, const QByteArray* loaded)
{
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "write", Mode::Exclusive, lock, records);
        error.failed())
        return error;
    // Only stored records are rewritten: a write never leaves a hole in the file.
    if (p < 1 || p > records)
        return fail(ArchiveError::NotFound, QStringLiteral("write: no record %1 of %2").arg(p).arg(records));
    if (loaded) {
        // Read under the same lock the write holds: nobody can slip in between.
        QByteArray stored(recordLength_, Qt::Uninitialized);
        if (auto error = file_->readAt(qint64(p - 1) * recordLength_, stored.data(), recordLength_); error.failed())
            return error;
        if (stored != *loaded)
            return fail(ArchiveError::Changed, QStringLiteral("write: record %1 changed since it was read").arg(p));
    }
    // Journal first, so that a crash half way through never leaves a record half old, half new.
    JournalFile log(*file_);
    if (auto error = log.put(journal::encodeEntry(p, record)); error.failed()) {
        log.empty(); // the record was not touched: nothing to finish later
        return error;
    }
    if (auto error = file_->writeAt(qint64(p - 1) * recordLength_, record.constData(), recordLength_); error.failed())
        return error;
    if (auto error = file_->sync(); error.failed())
        return error;
    // Should emptying fail, the next open applies the same record once more.
    log.empty();
    return {};
}

ArchiveError FileArchive::appendAll(qint64 count, const Fill& fill, int& firstPosition, const Progress& progress)
{
    std::optional<ArchiveLock> lock;
    qint64 before = 0;
    if (auto error = lockForBatch(file_.get(), path_, recordLength_, "appendAll", count, lock, before); error.failed())
        return error;
    // The journal says where the archive ended before the batch: whatever stops
    // the batch half way, now or by a crash, the archive goes back there.
    JournalFile log(*file_);
    if (auto error = log.put(journal::encodeBatch(before, recordLength_)); error.failed()) {
        log.empty();
        return error;
    }
    const auto undo = [&](const ArchiveError& error) {
        // Should taking it back fail too, the journal stays and the next
        // writer or reader takes it back.
        if (cutBack(*file_, recordLength_, before).ok())
            log.empty();
        return error;
    };
    constexpr qint64 kChunkRecords = 256;
    QByteArray chunk(static_cast<qsizetype>(std::min(count, kChunkRecords) * recordLength_), '\0');
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min(kChunkRecords, count - done);
        char* data = chunk.data();
        std::memset(data, 0, static_cast<std::size_t>(n * recordLength_));
        for (qint64 i = 0; i < n; ++i)
            fill(done + i, data + i * recordLength_);
        if (auto error = file_->writeAt((before + done) * recordLength_, data, n * recordLength_); error.failed())
            return undo(error);
        done += n;
        if (progress)
            progress(double(done) / double(count));
    }
    if (auto error = file_->sync(); error.failed())
        return undo(error);
    // Every record is on the disk: from here on the batch stands.
    log.empty();
    firstPosition = static_cast<int>(before + 1);
    return {};
}

ArchiveError FileArchive::writeAll(const std::vector<int>& positions, const Fill& change, qint64 count,
                                   const Fill& fill, int& firstPosition, const Progress& progress)
{
    std::optional<ArchiveLock> lock;
    qint64 before = 0;
    if (auto error = lockForBatch(file_.get(), path_, recordLength_, "writeAll", count, lock, before); error.failed())
        return error;
    // The old bytes of every record to rewrite, read under the lock.
    journal::Undo undo;
    undo.recordsBefore = before;
    undo.records.reserve(positions.size());
    for (const int p : positions) {
        if (p < 1 || p > before)
            return fail(ArchiveError::NotFound, QStringLiteral("writeAll: no record %1 of %2").arg(p).arg(before));
        journal::Entry entry;
        entry.position = p;
        entry.record.resize(recordLength_);
        if (auto error = file_->readAt(qint64(p - 1) * recordLength_, entry.record.data(), recordLength_);
            error.failed())
            return error;
        undo.records.push_back(std::move(entry));
    }
    // The journal keeps them: whatever stops the batch half way, now or by a
    // crash, they go back and the archive is cut back to its old end.
    JournalFile log(*file_);
    if (auto error = log.put(journal::encodeUndo(undo, recordLength_)); error.failed()) {
        log.empty();
        return error;
    }
    const auto takeBack = [&](const ArchiveError& error) {
        // Should taking it back fail too, the journal stays for the next open.
        if (undoBatch(*file_, recordLength_, undo).ok())
            log.empty();
        return error;
    };
    const double steps = double(positions.size()) + double(count);
    QByteArray record(recordLength_, Qt::Uninitialized);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        std::memcpy(record.data(), undo.records[i].record.constData(), static_cast<std::size_t>(recordLength_));
        change(qint64(i), record.data());
        if (auto error = file_->writeAt(qint64(positions[i] - 1) * recordLength_, record.constData(), recordLength_);
            error.failed())
            return takeBack(error);
        if (progress && (i % 256 == 255 || i + 1 == positions.size()))
            progress(double(i + 1) / steps);
    }
    constexpr qint64 kChunkRecords = 256;
    QByteArray chunk(static_cast<qsizetype>(std::clamp<qint64>(count, 1, kChunkRecords) * recordLength_), '\0');
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min(kChunkRecords, count - done);
        char* data = chunk.data();
        std::memset(data, 0, static_cast<std::size_t>(n * recordLength_));
        for (qint64 i = 0; i < n; ++i)
            fill(done + i, data + i * recordLength_);
        if (auto error = file_->writeAt((before + done) * recordLength_, data, n * recordLength_); error.failed())
            return takeBack(error);
        done += n;
        if (progress)
            progress((double(positions.size()) + double(done)) / steps);
    }
    if (auto error = file_->sync(); error.failed())
        return takeBack(error);
    // Every record is on the disk: from here on the batch stands.
    log.empty();
    firstPosition = static_cast<int>(before + 1);
    return {};
}

ArchiveError FileArchive::append(const QByteArray& record, int& position)
{
    // Counted inside the lock, so two copies of the program never append at
    // the same place; an incomplete tail is overwritten.
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "append", Mode::Exclusive, lock, records);
        error.failed())
        return error;
    if (records >= kMaxRecords)
        return fail(ArchiveError::IO,
                    QStringLiteral("append: the archive holds %1 records, the most it can").arg(records));
    if (auto error = file_->writeAt(records * recordLength_, record.constData(), recordLength_); error.failed())
        return error;
    if (auto error = file_->sync(); error.failed())
        return error;
    position = static_cast<int>(records + 1);
    return {};
}

ArchiveError FileArchive::scan(const std::function<bool(int position, const char* data)>& visit)
{
    // Shared for the whole scan: a writer waits until the scan is over.
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "scan", Mode::Shared, lock, records);
        error.failed())
        return error;
    return scanRange(0, records, kScanBlockBytes, visit, {});
}

ArchiveError FileArchive::copyRecords(const std::function<bool(const char* data, qint64 bytes)>& sink, qint64& records)
{
    records = 0;
    qint64 whole = 0;
    const qint64 perBlock = std::max<qint64>(1, kScanBlockBytes / recordLength_);
    QByteArray block;
    for (qint64 from = 0;; from += perBlock) {
        qint64 n = 0;
        {
            // The lock of one block: a writer of another copy waits for one read at most.
            std::optional<ArchiveLock> lock;
            qint64 now = 0;
            if (auto error = lockAndCount(file_.get(), path_, recordLength_, "copy", Mode::Shared, lock, now);
                error.failed())
                return error;
            if (from == 0)
                whole = now; // the records there are when the copy begins
            // An archive that got shorter meanwhile (an import taken back) ends the copy where it ends now.
            n = std::min({perBlock, whole - from, now - from});
            if (n <= 0)
                break;
            block.resize(static_cast<qsizetype>(n * recordLength_));
            if (auto error = file_->readAt(from * recordLength_, block.data(), n * recordLength_); error.failed())
                return error;
        }
        if (!sink(block.constData(), n * recordLength_))
            return fail(ArchiveError::IO, QStringLiteral("copy: the copy stopped after %1 records").arg(from));
        records = from + n;
    }
    return {};
}

ArchiveError FileArchive::scanRange(qint64 first, qint64 last, qint64 blockBytes,
                                    const std::function<bool(int position, const char* data)>& visit,
                                    const std::function<void(double fraction)>& blockDone) const
{
    const qint64 perBlock = std::max<qint64>(1, blockBytes / recordLength_);
    QByteArray block(static_cast<qsizetype>(std::min(perBlock, last - first) * recordLength_), Qt::Uninitialized);
    for (qint64 from = first; from < last; from += perBlock) {
        const qint64 n = std::min(perBlock, last - from);
        char* const data = block.data();
        if (auto error = file_->readAt(from * recordLength_, data, n * recordLength_); error.failed())
            return error;
        for (qint64 i = 0; i < n; ++i)
            if (!visit(static_cast<int>(from + i + 1), data + i * recordLength_))
                return {};
        if (blockDone)
            blockDone(double(from + n - first) / double(last - first));
    }
    return {};
}

ArchiveError FileArchive::scanInParts(const RecordArchive::ScanParts& scan, int* failedPart)
{
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "scan", Mode::Shared, lock, records);
        error.failed())
        return error;
    const int parts = RecordArchive::partsOf(records, scan.maxParts, scan.minPartRecords);
    // The reads are positioned, so the parts share the file and its lock.
    std::vector<ArchiveError> errors(static_cast<std::size_t>(parts));
    const auto runPart = [&](int part) {
        const qint64 first = records * part / parts;
        const qint64 last = records * (part + 1) / parts;
        if (scan.partBegin)
            scan.partBegin(part, last - first);
        errors[static_cast<std::size_t>(part)] = scanRange(
            first, last, parts == 1 ? kScanBlockBytes : kPartBlockBytes,
            [&](int position, const char* data) { return scan.visit(part, position, data); },
            part == 0 ? scan.blockDone : std::function<void(double)>());
        if (scan.partDone)
            scan.partDone(part);
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(parts - 1));
    for (int part = 1; part < parts; ++part)
        threads.emplace_back(runPart, part);
    runPart(0);
    for (std::thread& thread : threads)
        thread.join();
    for (int part = 0; part < parts; ++part) {
        if (errors[static_cast<std::size_t>(part)].failed()) {
            if (failedPart)
                *failedPart = part;
            return errors[static_cast<std::size_t>(part)];
        }
    }
    return {};
}

} // namespace storage
