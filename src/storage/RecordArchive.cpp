#include "storage/RecordArchive.h"

#include "shared/Environment.h"
#include "storage/ArchiveFile.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <optional>

using platform::ArchiveFile;
using platform::ArchiveLock;
using Mode = platform::ArchiveFile::LockMode;

namespace {

// A scan reads about this many bytes per system call.
constexpr qint64 kScanBlockBytes = qint64(1) << 20;

QString resolve(const QString& fileName)
{
    return QDir::isAbsolutePath(fileName) ? fileName : env::programPath(fileName);
}

QString notOpen(const char* operation)
{
    return QLatin1String(operation) + QStringLiteral(": the archive is not open");
}

// Whole records in the file; call it with the lock held.
ArchiveError wholeRecords(const ArchiveFile& file, int recordLength, qint64& records)
{
    qint64 bytes = 0;
    if (auto error = file.size(bytes))
        return error;
    records = bytes / recordLength;
    if (records >= INT_MAX)
        return ArchiveError(ArchiveError::Corrupt, file.path(),
                            QStringLiteral("%1 bytes: too many records").arg(bytes));
    return {};
}

// The start of every operation: the archive must be open, the lock for the
// operation is taken (held by `lock` until the caller returns) and the whole
// records are counted under it.
ArchiveError lockAndCount(ArchiveFile* file, const QString& path, int recordLength, const char* operation, Mode mode,
                          std::optional<ArchiveLock>& lock, qint64& records)
{
    if (!file)
        return ArchiveError(ArchiveError::IO, path, notOpen(operation));
    lock.emplace(*file, mode);
    if (lock->error())
        return lock->error();
    return wholeRecords(*file, recordLength, records);
}

} // namespace

RecordArchive::RecordArchive(QString fileName, int recordLength)
    : path_(resolve(fileName)), recordLength_(recordLength)
{
}

RecordArchive::~RecordArchive() { close(); }

ArchiveError RecordArchive::fail(ArchiveError::Kind kind, const QString& detail) const
{
    return ArchiveError(kind, path_, detail);
}

ArchiveError RecordArchive::open()
{
    close();
    if (recordLength_ <= 0)
        return fail(ArchiveError::IO, QStringLiteral("open: record length %1").arg(recordLength_));
    auto file = std::make_unique<ArchiveFile>(path_);
    if (auto error = file->open())
        return error;
    file_ = std::move(file);
    return {};
}

void RecordArchive::close() { file_.reset(); }

ArchiveError RecordArchive::count(int& n)
{
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "count", Mode::Shared, lock, records))
        return error;
    n = static_cast<int>(records);
    return {};
}

ArchiveError RecordArchive::read(int p, QByteArray& record)
{
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "read", Mode::Shared, lock, records))
        return error;
    if (p < 1 || p > records)
        return fail(ArchiveError::NotFound, QStringLiteral("read: no record %1 of %2").arg(p).arg(records));
    QByteArray data(recordLength_, Qt::Uninitialized);
    if (auto error = file_->readAt(qint64(p - 1) * recordLength_, data.data(), recordLength_))
        return error;
    record = data;
    return {};
}

ArchiveError RecordArchive::write(int p, const QByteArray& record)
{
    if (record.size() != recordLength_)
        return fail(ArchiveError::IO, QStringLiteral("write: a record of %1 bytes").arg(record.size()));
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "write", Mode::Exclusive, lock, records))
        return error;
    // Only stored records are rewritten: a write never leaves a hole in the file.
    if (p < 1 || p > records)
        return fail(ArchiveError::NotFound, QStringLiteral("write: no record %1 of %2").arg(p).arg(records));
    if (auto error = file_->writeAt(qint64(p - 1) * recordLength_, record.constData(), recordLength_))
        return error;
    return file_->sync();
}

ArchiveError RecordArchive::append(const QByteArray& record, int& position)
{
    if (record.size() != recordLength_)
        return fail(ArchiveError::IO, QStringLiteral("append: a record of %1 bytes").arg(record.size()));
    // Counted inside the lock, so two copies of the program never append at
    // the same place; an incomplete tail is overwritten.
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "append", Mode::Exclusive, lock, records))
        return error;
    if (auto error = file_->writeAt(records * recordLength_, record.constData(), recordLength_))
        return error;
    if (auto error = file_->sync())
        return error;
    position = static_cast<int>(records + 1);
    return {};
}

ArchiveError RecordArchive::scan(const std::function<bool(int position, const char* data)>& visit)
{
    // Shared for the whole scan: a writer waits until the scan is over.
    std::optional<ArchiveLock> lock;
    qint64 records = 0;
    if (auto error = lockAndCount(file_.get(), path_, recordLength_, "scan", Mode::Shared, lock, records))
        return error;
    const qint64 perBlock = std::max<qint64>(1, kScanBlockBytes / recordLength_);
    QByteArray block(static_cast<qsizetype>(std::min(perBlock, records) * recordLength_), Qt::Uninitialized);
    for (qint64 first = 0; first < records; first += perBlock) {
        const qint64 n = std::min(perBlock, records - first);
        if (auto error = file_->readAt(first * recordLength_, block.data(), n * recordLength_))
            return error;
        for (qint64 i = 0; i < n; ++i)
            if (!visit(static_cast<int>(first + i + 1), block.constData() + i * recordLength_))
                return {};
    }
    return {};
}
