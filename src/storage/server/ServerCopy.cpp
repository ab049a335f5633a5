#include "storage/server/ServerCopy.h"

#include "storage/ArchiveNames.h"
#include "storage/FileArchive.h"
#include "storage/server/RowStreams.h"
#include "storage/server/ServerSchema.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace storage::server {
namespace {

CopyResult failed(const ArchiveError& error)
{
    return {CopyOutcome::Failed, error, 0, 0};
}

// Whether any archive of the database holds a record.
ArchiveError holdsRecords(Connection& db, bool& any)
{
    std::vector<StoredArchive> archives;
    if (auto error = storedArchives(db, archives); error.failed())
        return error;
    any = std::any_of(archives.begin(), archives.end(), [](const StoredArchive& a) { return a.records > 0; });
    return {};
}

} // namespace

CopyResult copyFolderToServer(const QString& folder, const QString& connection, const CopyProgress& progress)
{
    const QString what = QStringLiteral("copia degli archivi sul server");
    Connection db(folder);
    if (auto error = db.connect(connection); error.failed())
        return failed(error);
    // The records to copy, archive by archive, counted before anything is sent.
    struct Source {
        QString name;
        int recordLength;
        std::unique_ptr<FileArchive> file;
        qint64 records = 0;
    };
    std::vector<Source> sources;
    qint64 total = 0;
    for (const QString& name : archivesIn(folder)) {
        Source source{name, archiveRecordLength(name), nullptr, 0};
        source.file = std::make_unique<FileArchive>(QDir(folder).filePath(name), source.recordLength);
        if (auto error = source.file->open(); error.failed())
            return failed(error);
        if (auto error = source.file->count(source.records); error.failed())
            return failed(error);
        total += source.records;
        sources.push_back(std::move(source));
    }
    const auto run = [&](CopyResult& result) -> ArchiveError {
        if (auto error = db.begin(what); error.failed())
            return error;
        if (auto error = createSchema(db); error.failed())
            return error;
        bool any = false;
        if (auto error = holdsRecords(db, any); error.failed() || any) {
            result.outcome = any ? CopyOutcome::TargetNotEmpty : CopyOutcome::Failed;
            return error;
        }
        qint64 done = 0;
        for (Source& source : sources) {
            ArchiveTable table;
            if (auto error = archiveTable(db, source.name, source.recordLength, table); error.failed())
                return error;
            CopyIn copy(db, source.recordLength, what + QStringLiteral(" (%1)").arg(source.name));
            if (auto error = copy.begin(table.identifier); error.failed())
                return error;
            ArchiveError sent;
            qint64 position = 0;
            qint64 copied = 0;
            const ArchiveError read = source.file->copyRecords(
                [&](const char* data, qint64 bytes) {
                    for (qint64 at = 0; at < bytes && sent.ok(); at += source.recordLength)
                        sent = copy.put(qint32(++position), data + at);
                    if (progress && total > 0)
                        progress(source.name, double(done + position) / double(total));
                    return sent.ok();
                },
                copied);
            if (sent.failed())
                return sent;
            if (read.failed())
                return read;
            if (auto error = copy.end(); error.failed())
                return error;
            done += copied;
            result.records += copied;
            ++result.archives;
        }
        return db.commit(what);
    };
    CopyResult result;
    result.error = run(result);
    if (result.error.failed() || result.outcome != CopyOutcome::Done) {
        db.rollback();
        if (result.outcome == CopyOutcome::Done)
            result.outcome = CopyOutcome::Failed;
        result.archives = 0;
        result.records = 0;
    }
    return result;
}

CopyResult copyServerToFolder(const QString& connection, const QString& folder, const CopyProgress& progress)
{
    const QString what = QStringLiteral("copia degli archivi dal server");
    if (!QDir().mkpath(folder))
        return failed(
            ArchiveError(ArchiveError::IO, folder, what + QStringLiteral(": la cartella non si lascia creare")));
    if (!archivesIn(folder).isEmpty())
        return {CopyOutcome::TargetNotEmpty, {}, 0, 0};
    Connection db(folder);
    if (auto error = db.connect(connection); error.failed())
        return failed(error);
    // One snapshot for all the archives: the office's data as it was at one moment.
    if (auto error = db.begin(what, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); error.failed())
        return failed(error);
    // A database the program never used holds no archive to copy.
    Result found;
    if (auto error = db.exec(what, "SELECT to_regclass('rotamondo_schema') IS NOT NULL", {}, found); error.failed())
        return failed(error);
    if (PQgetvalue(found.get(), 0, 0)[0] == 0)
        return {};
    if (auto error = prepareSchema(db); error.failed())
        return failed(error);
    std::vector<StoredArchive> archives;
    if (auto error = storedArchives(db, archives); error.failed())
        return failed(error);
    qint64 total = 0;
    for (const StoredArchive& archive : archives)
        total += archive.records;

    CopyResult result;
    QStringList written;
    qint64 done = 0;
    for (const StoredArchive& archive : archives) {
        if (archiveRecordLength(archive.name) != archive.recordLength || archive.name.contains(QLatin1Char('/'))) {
            result.error = db.failure(ArchiveError::Corrupt,
                                      what + QStringLiteral(": %1 non è un archivio del programma").arg(archive.name));
            break;
        }
        const QString path = QDir(folder).filePath(archive.name);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            result.error = ArchiveError(ArchiveError::IO, path, what + QStringLiteral(": ") + file.errorString());
            break;
        }
        bool writeFailed = false;
        result.error = copyRowsOut(db, db.identifier(archive.table), archive.recordLength, 0, archive.records, what,
                                   [&](int position, const char* data) {
                                       writeFailed = file.write(data, archive.recordLength) != archive.recordLength;
                                       if (progress && total > 0 && position % 1024 == 0)
                                           progress(archive.name, double(done + position) / double(total));
                                       return !writeFailed;
                                   });
        if (writeFailed)
            result.error = ArchiveError(ArchiveError::IO, path, what + QStringLiteral(": ") + file.errorString());
        if (result.error.ok() && !file.commit())
            result.error = ArchiveError(ArchiveError::IO, path, what + QStringLiteral(": ") + file.errorString());
        if (result.error.failed())
            break;
        written << path;
        done += archive.records;
        result.records += archive.records;
        ++result.archives;
    }
    if (result.error.failed()) {
        for (const QString& path : written)
            QFile::remove(path);
        result.outcome = CopyOutcome::Failed;
        result.archives = 0;
        result.records = 0;
    }
    return result;
}

} // namespace storage::server
