/*
 * Fronts an archive of fixed-length records: the constructor fixes the path, open picks an engine,
 * and the other methods check their input and that an engine is open before forwarding to it. A
 * bare name, or an absolute path in the program folder, goes to the archive server when one is
 * configured; any other path opens as a local file. On a closed archive every operation fails with
 * an IO error naming it, but length checks come first, so a wrong-size record is reported even
 * then.
 */
#include "storage/RecordArchive.h"

#include "storage/ArchiveNames.h"
#include "storage/ArchiveServer.h"
#include "storage/FileArchive.h"
#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString resolve(const QString& fileName)
{
    // Relative names are joined to the program folder at the time of the call; since the
    // constructor stores the result, a later setProgramFolder does not move an archive already
    // constructed.
    return QDir::isAbsolutePath(fileName) ? fileName : storage::programFolder() + QLatin1Char('/') + fileName;
}

// The name of the archive inside the program folder, when it is there.
std::optional<QString> nameInProgramFolder(const QString& fileName, const QString& path)
{
    // A relative name with a slash names a subfolder, so only a bare name counts as being in the
    // program folder.
    if (!QDir::isAbsolutePath(fileName))
        return fileName.contains(QLatin1Char('/')) ? std::nullopt : std::optional<QString>(fileName);
    const QFileInfo info(path);
    // Both sides are cleaned so that trailing slashes or dot segments do not make the same folder
    // compare different.
    if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(storage::programFolder()))
        return std::nullopt;
    return info.fileName();
}

} // namespace

RecordArchive::RecordArchive(QString fileName, int recordLength)
    : fileName_(std::move(fileName)),
      path_(resolve(fileName_)),
      recordLength_(recordLength)
{ }

RecordArchive::~RecordArchive()
{
    close();
}

ArchiveError RecordArchive::fail(ArchiveError::Kind kind, const QString& detail) const
{
    return ArchiveError(kind, path_, detail);
}

ArchiveError RecordArchive::opened(const char* operation) const
{
    if (engine_)
        return {};
    return fail(ArchiveError::IO, QLatin1String(operation) + QStringLiteral(": the archive is not open"));
}

ArchiveError RecordArchive::checkRecord(const char* operation, const char* what, const QByteArray& record) const
{
    if (record.size() == recordLength_)
        return {};
    return fail(
        ArchiveError::IO,
        QStringLiteral("%1: %2 of %3 bytes").arg(QLatin1String(operation), QLatin1String(what)).arg(record.size()));
}

bool RecordArchive::exists(const QString& fileName)
{
    const QString path = resolve(fileName);
    const std::optional<QString> server = storage::archiveServer();
    // The server is asked only about archives it can hold by name; any other path is looked up on
    // disk.
    if (const std::optional<QString> name = server ? nameInProgramFolder(fileName, path) : std::nullopt)
        return storage::serverArchiveExists(*server, *name);
    return QFileInfo::exists(path);
}

ArchiveError RecordArchive::stored(QStringList& names)
{
    // Cleared first so names from an earlier call never mix with the new list.
    names.clear();
    if (const std::optional<QString> server = storage::archiveServer())
        return storage::serverArchiveNames(*server, names);
    names = storage::archivesIn(storage::programFolder());
    return {};
}

ArchiveError RecordArchive::open()
{
    // Closing first means a failed open leaves the archive closed, and engine_ is set only once
    // the new engine has opened.
    close();
    if (recordLength_ <= 0)
        return fail(ArchiveError::IO, QStringLiteral("open: record length %1").arg(recordLength_));
    std::unique_ptr<storage::ArchiveEngine> engine;
    const std::optional<QString> server = storage::archiveServer();
    const std::optional<QString> name = server ? nameInProgramFolder(fileName_, path_) : std::nullopt;
    if (name)
        engine = storage::makeServerArchive(*server, *name, path_, recordLength_);
    else
        engine = std::make_unique<storage::FileArchive>(path_, recordLength_);
    if (auto error = engine->open(); error.failed())
        return error;
    engine_ = std::move(engine);
    return {};
}

void RecordArchive::close()
{
    engine_.reset();
}

ArchiveError RecordArchive::count(int& n)
{
    if (auto error = opened("count"); error.failed())
        return error;
    qint64 records = 0;
    if (auto error = engine_->count(records); error.failed())
        return error;
    n = static_cast<int>(records);
    return {};
}

ArchiveError RecordArchive::read(int p, QByteArray& record)
{
    if (auto error = opened("read"); error.failed())
        return error;
    return engine_->read(p, record);
}

ArchiveError RecordArchive::readRecords(int first, int n, QByteArray& records)
{
    // Cleared before the open check, so a caller sees no stale bytes when the read fails early.
    records.clear();
    if (auto error = opened("read"); error.failed())
        return error;
    return engine_->readRecords(first, n, records);
}

ArchiveError RecordArchive::write(int p, const QByteArray& record)
{
    if (auto error = checkRecord("write", "a record", record); error.failed())
        return error;
    if (auto error = opened("write"); error.failed())
        return error;
    return engine_->rewrite(p, record, nullptr);
}

ArchiveError RecordArchive::writeIfUnchanged(int p, const QByteArray& loaded, const QByteArray& record)
{
    if (auto error = checkRecord("write", "a record", record); error.failed())
        return error;
    if (auto error = checkRecord("write", "a loaded record", loaded); error.failed())
        return error;
    if (auto error = opened("write"); error.failed())
        return error;
    // Unlike write, which passes nullptr, this hands the engine the bytes the caller loaded
    // earlier along with the new record.
    return engine_->rewrite(p, record, &loaded);
}

ArchiveError RecordArchive::appendAll(qint64 count, const std::function<void(qint64 i, char* data)>& fill,
                                      int& firstPosition, const std::function<void(double fraction)>& progress)
{
    if (count <= 0)
        return fail(ArchiveError::IO, QStringLiteral("appendAll: %1 records").arg(count));
    if (auto error = opened("appendAll"); error.failed())
        return error;
    return engine_->appendAll(count, fill, firstPosition, progress);
}

ArchiveError RecordArchive::writeAll(const std::vector<int>& positions,
                                     const std::function<void(qint64 i, char* data)>& change, qint64 count,
                                     const std::function<void(qint64 i, char* data)>& fill, int& firstPosition,
                                     const std::function<void(double fraction)>& progress)
{
    // With no records to rewrite the call is a plain append; with nothing to append either it
    // succeeds at once without touching firstPosition or needing an open archive.
    if (positions.empty()) {
        if (count <= 0)
            return {};
        return appendAll(count, fill, firstPosition, progress);
    }
    // Here a count of zero is allowed: the batch then only rewrites the given positions.
    if (count < 0)
        return fail(ArchiveError::IO, QStringLiteral("writeAll: %1 records").arg(count));
    if (auto error = opened("writeAll"); error.failed())
        return error;
    return engine_->writeAll(positions, change, count, fill, firstPosition, progress);
}

ArchiveError RecordArchive::append(const QByteArray& record, int& position)
{
    if (auto error = checkRecord("append", "a record", record); error.failed())
        return error;
    if (auto error = opened("append"); error.failed())
        return error;
    return engine_->append(record, position);
}

ArchiveError RecordArchive::copyRecords(const std::function<bool(const char* data, qint64 bytes)>& sink,
                                        qint64& records)
{
    // Zeroed first so a failure before the engine runs reports no records copied.
    records = 0;
    if (auto error = opened("copy"); error.failed())
        return error;
    return engine_->copyRecords(sink, records);
}

ArchiveError RecordArchive::scan(const std::function<bool(int position, const char* data)>& visit)
{
    if (auto error = opened("scan"); error.failed())
        return error;
    return engine_->scan(visit);
}

int RecordArchive::partsOf(qint64 records, int maxParts, qint64 minPartRecords)
{
    // 1000 records with minPartRecords 300 and maxParts 8 give 1000 / 300 = 3 parts; 100 records
    // give 0, raised to 1; a minPartRecords or maxParts below 1 counts as 1, which also avoids
    // dividing by zero.
    return static_cast<int>(
        std::clamp<qint64>(records / std::max<qint64>(1, minPartRecords), 1, std::max(1, maxParts)));
}

ArchiveError RecordArchive::scanInParts(const ScanParts& scan, int* failedPart)
{
    // -1 means no part failed; it is set before the open check so it holds even when the archive
    // is closed.
    if (failedPart)
        *failedPart = -1;
    if (auto error = opened("scan"); error.failed())
        return error;
    return engine_->scanInParts(scan, failedPart);
}
