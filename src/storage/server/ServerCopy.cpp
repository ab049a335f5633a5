/*
 * Copies the archives and the files kept beside them between a program folder and a PostgreSQL
 * database, in three directions: folder to an empty server, a CopySource replacing what the server
 * holds, and server to a folder with none of it yet. Both server-bound paths list the source
 * before the transaction, check or lock the target inside it, and hand the writing to writeSource,
 * which empties and refills each archive table with one COPY and then upserts each file; settle
 * then rolls back anything not Done and zeroes the counts. The folder-bound path reads everything
 * on one read-only snapshot, checks every name before writing, writes archives through QSaveFile
 * and then the files, and removes what it wrote if a step fails. Progress in every direction is
 * the fraction of bytes done, where the total is records times record length plus file sizes.
 */
#include "storage/server/ServerCopy.h"

#include "storage/ArchiveNames.h"
#include "storage/FileArchive.h"
#include "storage/StoredFiles.h"
#include "storage/server/RowStreams.h"
#include "storage/server/ServerSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QSet>

#include <algorithm>
#include <climits>
#include <map>

namespace storage::server {
namespace {

// A failure before any transaction: the error with every count at zero.
CopyResult failed(const ArchiveError& error)
{
    return {CopyOutcome::Failed, error, 0, 0, 0};
}

// Whether `name`, a file the server holds, is one the copy writes into a
// folder: nothing outside the program folder, nothing the program never keeps.
bool isCopiedName(const QString& name, const CopiedFiles& files)
{
    // Accepts only the settings name, a listed single file, or exactly one level under a listed
    // folder; for example, with folder "Dati", "Dati/a" passes while "Dati/sub/a", "Dati/" and
    // "Dati/.." fail, and "Dati/../x" fails because the part after the slash still holds a slash.
    if (name == files.settings || files.files.contains(name))
        return true;
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0 || !files.folders.contains(name.left(slash)))
        return false;
    const QString inside = name.mid(slash + 1);
    return !inside.isEmpty() && inside != QLatin1String(".") && inside != QLatin1String("..")
        && !inside.contains(QLatin1Char('/')) && !inside.contains(QLatin1Char('\\'));
}

// The files of `files` the folder holds, with their sizes.
ArchiveError filesIn(FileStore& folder, const CopiedFiles& files, std::vector<StoredFile>& found)
{
    // Folder entries come back prefixed with the folder name and a slash, the form isCopiedName
    // accepts; a single file or settings that stat does not find is skipped rather than treated as
    // an error.
    found.clear();
    for (const QString& name : files.folders) {
        std::vector<StoredFile> inside;
        if (auto error = folder.list(name, inside); error.failed())
            return error;
        for (StoredFile& file : inside) {
            file.name = name + QLatin1Char('/') + file.name;
            found.push_back(std::move(file));
        }
    }
    QStringList single = files.files;
    if (!files.settings.isEmpty())
        single << files.settings;
    for (const QString& name : single) {
        std::optional<StoredFile> file;
        if (auto error = folder.stat(name, file); error.failed())
            return error;
        if (file)
            found.push_back(*file);
    }
    return {};
}

// Whether the database holds a file a copy to it would mix with the folder's:
// any but those a workstation's first start puts there.
ArchiveError holdsFiles(Connection& db, const QString& what, const CopiedFiles& files, bool& any)
{
    // Stops at the first name not in `seeded`; an empty table or one holding only seeded names
    // leaves `any` false.
    Result result;
    if (auto error = db.exec(what, "SELECT nome FROM rotamondo_file", {}, result); error.failed())
        return error;
    any = false;
    for (int row = 0; row < PQntuples(result.get()) && !any; ++row)
        any = !files.seeded.contains(textAt(result.get(), row, 0));
    return {};
}

// Whether any archive of the database holds a record.
ArchiveError holdsRecords(Connection& db, bool& any)
{
    // Relies on the record counts storedArchives reports, without counting the tables themselves.
    std::vector<StoredArchive> archives;
    if (auto error = storedArchives(db, archives); error.failed())
        return error;
    any = std::any_of(archives.begin(), archives.end(), [](const StoredArchive& a) { return a.records > 0; });
    return {};
}

// The program folder as a source: its archives, and its files among `copied`.
class FolderSource final : public CopySource {
public:
    // `copied` is kept by reference, so the CopiedFiles must outlive the source.
    FolderSource(QString folder, const CopiedFiles& copied)
        : folder_(std::move(folder)),
          copied_(copied),
          local_(files::folderStore(folder_))
    { }

    // Opens each archive file and keeps it in open_, because records() streams from that open file
    // later; list must therefore run before records, or open_.at throws for an unknown name.
    ArchiveError list(std::vector<Archive>& archives, std::vector<File>& files) override
    {
        archives.clear();
        files.clear();
        for (const QString& name : archivesIn(folder_)) {
            Archive archive{name, archiveRecordLength(name), 0};
            auto file = std::make_unique<FileArchive>(QDir(folder_).filePath(name), archive.recordLength);
            if (auto error = file->open(); error.failed())
                return error;
            if (auto error = file->count(archive.records); error.failed())
                return error;
            open_[name] = std::move(file);
            archives.push_back(archive);
        }
        std::vector<StoredFile> stored;
        if (auto error = filesIn(*local_, copied_, stored); error.failed())
            return error;
        for (const StoredFile& file : stored)
            files.push_back({file.name, file.size, file.modifiedMs});
        return {};
    }

    ArchiveError records(const Archive& archive, const std::function<bool(const char*, qint64)>& sink,
                         qint64& copied) override
    {
        // The sink sees the file's bytes in chunks of whole records as copyRecords produces them;
        // `copied` receives the count it reports.
        return open_.at(archive.name)->copyRecords(sink, copied);
    }

    ArchiveError bytes(const File& file, QByteArray& bytes) override
    {
        // Only the settings file is passed through sharedPart, and only when one is set; every
        // other file goes as read.
        if (auto error = local_->read(file.name, bytes); error.failed())
            return error;
        // A password store or settings a workstation put there take the folder's.
        if (file.name == copied_.settings && copied_.sharedPart)
            bytes = copied_.sharedPart(bytes);
        return {};
    }

private:
    QString folder_;
    const CopiedFiles& copied_;
    std::unique_ptr<FileStore> local_;
    std::map<QString, std::unique_ptr<FileArchive>> open_;
};

// Writes the archives and files of `source` into the database, in the
// transaction open: each archive's table emptied, then filled by one COPY;
// each file put in place of the one of its name. `going` is asked after each.
ArchiveError writeSource(Connection& db, const QString& what, CopySource& source,
                         const std::vector<CopySource::Archive>& archives, const std::vector<CopySource::File>& files,
                         const std::function<bool()>& going, const CopyProgress& progress, CopyResult& result)
{
    // Total bytes for the progress fraction; for example, two archives of 100 records of 64 bytes
    // and one file of 1000 bytes give 13800.
    qint64 total = 0;
    for (const CopySource::Archive& archive : archives)
        total += archive.records * archive.recordLength;
    for (const CopySource::File& file : files)
        total += file.size;
    // Returns true, and marks the result Stopped, only when `going` is set and says no; it is
    // checked after each whole archive or file, so a stop never splits one, and the caller rolls
    // back because the outcome is no longer Done.
    const auto stop = [&]() {
        if (!going || going())
            return false;
        result.outcome = CopyOutcome::Stopped;
        return true;
    };
    qint64 done = 0;
    for (const CopySource::Archive& archive : archives) {
        const QString copying = what + QStringLiteral(" (%1)").arg(archive.name);
        ArchiveTable table;
        if (auto error = archiveTable(db, archive.name, archive.recordLength, table); error.failed())
            return error;
        // The table is emptied first so that afterwards it holds exactly the source's records,
        // whatever it held before.
        if (auto error = db.exec(copying, "DELETE FROM " + table.identifier); error.failed())
            return error;
        CopyIn copy(db, archive.recordLength, copying);
        if (auto error = copy.begin(table.identifier); error.failed())
            return error;
        ArchiveError sent;
        qint64 position = 0;
        qint64 copied = 0;
        const ArchiveError read = source.records(
            archive,
            [&](const char* data, qint64 bytes) {
                // A chunk must hold whole records and keep positions within int; otherwise the
                // copy fails as Corrupt and the sink returns false to stop the source.
                if (bytes % archive.recordLength != 0 || position + bytes / archive.recordLength > INT_MAX) {
                    sent = db.failure(ArchiveError::Corrupt, copying + QStringLiteral(": una scheda non è intera"));
                    return false;
                }
                // Positions start at 1 and follow the source's order: a 192-byte chunk with
                // 64-byte records sends positions 1, 2 and 3.
                for (qint64 at = 0; at < bytes && sent.ok(); at += archive.recordLength)
                    sent = copy.put(qint32(++position), data + at);
                if (progress && total > 0)
                    progress(archive.name, double(done + position * archive.recordLength) / double(total));
                return sent.ok();
            },
            copied);
        // The sink's own error is returned before the source's, since a refused chunk also ends
        // the source's read.
        if (sent.failed())
            return sent;
        if (read.failed())
            return read;
        if (auto error = copy.end(); error.failed())
            return error;
        // Advances by the count the source reports, not by the listed count, so a source that
        // changed size keeps the fraction honest for what follows.
        done += copied * archive.recordLength;
        result.records += copied;
        ++result.archives;
        if (stop())
            return {};
    }
    for (const CopySource::File& file : files) {
        QByteArray bytes;
        if (auto error = source.bytes(file, bytes); error.failed())
            return error;
        // Upsert on the name: a file already stored under it is replaced; modifiedMs is
        // milliseconds, turned into a timestamp by dividing by 1000.0.
        if (auto error
            = db.exec(what + QStringLiteral(" (%1)").arg(file.name),
                      "INSERT INTO rotamondo_file (nome, dati, modificato) "
                      "VALUES ($1, $2, to_timestamp($3::bigint / 1000.0)) ON CONFLICT (nome) "
                      "DO UPDATE SET dati = excluded.dati, modificato = excluded.modificato",
                      Params().text(file.name).bytes(bytes.constData(), int(bytes.size())).bigint(file.modifiedMs));
            error.failed())
            return error;
        done += file.size;
        ++result.files;
        if (progress && total > 0)
            progress(file.name, double(done) / double(total));
        if (stop())
            return {};
    }
    return {};
}

// Ends the transaction of `run`: committed when it went through, taken back otherwise.
CopyResult settle(Connection& db, CopyResult result, const ArchiveError& error)
{
    // Any error, or any outcome other than Done, means nothing is kept: the transaction is rolled
    // back and the counts go to zero; an outcome already set (Stopped, TargetNotEmpty, Busy) is
    // kept, and only Done with an error becomes Failed.
    result.error = error;
    if (result.error.failed() || result.outcome != CopyOutcome::Done) {
        db.rollback();
        if (result.outcome == CopyOutcome::Done)
            result.outcome = CopyOutcome::Failed;
        result.archives = 0;
        result.records = 0;
        result.files = 0;
    }
    return result;
}

} // namespace

CopyResult copyFolderToServer(const QString& folder, const QString& connection, const CopiedFiles& files,
                              const CopyProgress& progress)
{
    const QString what = QStringLiteral("copia degli archivi sul server");
    Connection db(folder);
    if (auto error = db.connect(connection); error.failed())
        return failed(error);
    // What to copy, counted before anything is sent.
    FolderSource source(folder, files);
    std::vector<CopySource::Archive> archives;
    std::vector<CopySource::File> stored;
    if (auto error = source.list(archives, stored); error.failed())
        return failed(error);
    CopyResult result;
    const auto run = [&]() -> ArchiveError {
        if (auto error = db.begin(what); error.failed())
            return error;
        // The schema is made inside the transaction, so a rollback also takes it back.
        if (auto error = createSchema(db); error.failed())
            return error;
        bool any = false;
        // A failed check is Failed; records already there give TargetNotEmpty with no error, and
        // settle then rolls back because the outcome is not Done.
        if (auto error = holdsRecords(db, any); error.failed() || any) {
            result.outcome = any ? CopyOutcome::TargetNotEmpty : CopyOutcome::Failed;
            return error;
        }
        if (auto error = holdsFiles(db, what, files, any); error.failed() || any) {
            result.outcome = any ? CopyOutcome::TargetNotEmpty : CopyOutcome::Failed;
            return error;
        }
        // No `going` is passed: this copy runs to the end or fails, but cannot be stopped partway.
        if (auto error = writeSource(db, what, source, archives, stored, {}, progress, result);
            error.failed() || result.outcome != CopyOutcome::Done)
            return error;
        return db.commit(what);
    };
    const ArchiveError error = run();
    return settle(db, result, error);
}

CopyResult replaceOnServer(const QString& connection, CopySource& source, const ReplaceSteps& steps,
                           const CopyProgress& progress)
{
    const QString what = QStringLiteral("ripristino degli archivi sul server");
    Connection db(connection);
    if (auto error = db.connect(connection); error.failed())
        return failed(error);
    // The program's tables, at this version, before the transaction: the
    // readers of the data about to go find them as they are.
    if (auto error = prepareSchema(db); error.failed())
        return failed(error);
    std::vector<CopySource::Archive> archives;
    std::vector<CopySource::File> files;
    if (auto error = source.list(archives, files); error.failed())
        return failed(error);
    CopyResult result;
    const auto run = [&]() -> ArchiveError {
        if (auto error = db.begin(what); error.failed())
            return error;
        // The list of archives first, so that none is made meanwhile; then
        // every archive and the files. Reading stays free; writing waits.
        std::vector<StoredArchive> stored;
        // NOWAIT makes a lock held by another session fail at once instead of waiting; that error
        // is turned into Busy after run.
        ArchiveError locked = db.exec(what, "LOCK TABLE rotamondo_archivi, rotamondo_file IN EXCLUSIVE MODE NOWAIT");
        if (locked.ok())
            locked = storedArchives(db, stored);
        if (locked.ok() && !stored.empty()) {
            QByteArray tables;
            // A comma-separated list of the quoted table names, so every archive table is locked
            // in one statement.
            for (const StoredArchive& archive : stored)
                tables += (tables.isEmpty() ? "" : ", ") + db.identifier(archive.table);
            locked = db.exec(what, "LOCK TABLE " + tables + " IN EXCLUSIVE MODE NOWAIT");
        }
        if (locked.failed())
            return locked;
        // The caller's last chance to back out once every lock is held: a false answer gives
        // Stopped, and settle rolls back.
        if (steps.locked && !steps.locked()) {
            result.outcome = CopyOutcome::Stopped;
            return {};
        }
        // The archives the source does not hold go, as their files would
        // from a folder: last, since their readers wait from then to the end.
        // One it holds with records of another length goes first.
        std::vector<StoredArchive> gone;
        // Removes both the table and its row in the list of archives, so the list never names a
        // table that is gone.
        const auto drop = [&](const StoredArchive& archive) -> ArchiveError {
            const QString dropping = what + QStringLiteral(" (%1)").arg(archive.name);
            if (auto error = db.exec(dropping, "DROP TABLE " + db.identifier(archive.table)); error.failed())
                return error;
            return db.exec(dropping, "DELETE FROM rotamondo_archivi WHERE nome = $1", Params().text(archive.name));
        };
        // An archive whose record length differs is dropped before writing, so writeSource does
        // not refill the table of the old length; archives the source lacks wait in `gone`.
        for (const StoredArchive& archive : stored) {
            const auto held = std::find_if(archives.begin(), archives.end(),
                                           [&](const CopySource::Archive& a) { return a.name == archive.name; });
            if (held == archives.end())
                gone.push_back(archive);
            else if (held->recordLength != archive.recordLength)
                if (auto error = drop(archive); error.failed())
                    return error;
        }
        // Every stored file goes, so only the source's files are there after writeSource.
        if (auto error = db.exec(what, "DELETE FROM rotamondo_file"); error.failed())
            return error;
        if (auto error = writeSource(db, what, source, archives, files, steps.going, progress, result);
            error.failed() || result.outcome != CopyOutcome::Done)
            return error;
        // Dropped last, after all writing, as the comment above explains; a failure here still
        // rolls everything back.
        for (const StoredArchive& archive : gone)
            if (auto error = drop(archive); error.failed())
                return error;
        return db.commit(what);
    };
    const ArchiveError error = run();
    // A lock not had in time, at the start or at the end: another workstation is at work.
    if (error.kind() == ArchiveError::Locked && result.outcome == CopyOutcome::Done)
        result.outcome = CopyOutcome::Busy;
    return settle(db, result, error);
}

CopyResult copyServerToFolder(const QString& connection, const QString& folder, const CopiedFiles& files,
                              const CopyProgress& progress)
{
    const QString what = QStringLiteral("copia degli archivi dal server");
    // The folder may already exist; mkpath succeeds then too.
    if (!QDir().mkpath(folder))
        return failed(
            ArchiveError(ArchiveError::IO, folder, what + QStringLiteral(": la cartella non si lascia creare")));
    // Any archive already in the folder refuses the copy before the server is contacted.
    if (!archivesIn(folder).isEmpty())
        return {CopyOutcome::TargetNotEmpty, {}, 0, 0, 0};
    Connection db(folder);
    if (auto error = db.connect(connection); error.failed())
        return failed(error);
    // One snapshot for all the archives and files: the office's data as it was at one moment.
    if (auto error = db.begin(what, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); error.failed())
        return failed(error);
    // A database the program never used holds nothing to copy.
    Result found;
    if (auto error = db.exec(what, "SELECT to_regclass('rotamondo_schema') IS NOT NULL", {}, found); error.failed())
        return failed(error);
    // A database without the program's schema table gives a default result with nothing copied.
    if (PQgetvalue(found.get(), 0, 0)[0] == 0)
        return {};
    if (auto error = prepareSchema(db); error.failed())
        return failed(error);
    std::vector<StoredArchive> archives;
    if (auto error = storedArchives(db, archives); error.failed())
        return failed(error);
    // A database of the first layout, read as it is, has no table of files.
    if (auto error = db.exec(what, "SELECT to_regclass('rotamondo_file') IS NOT NULL", {}, found); error.failed())
        return failed(error);
    const bool withFiles = PQgetvalue(found.get(), 0, 0)[0] != 0;
    Result stored;
    // Without a files table, the query returns no rows, so the loops over `stored` see none.
    if (auto error = db.exec(what,
                             withFiles ? "SELECT nome, octet_length(dati)::bigint FROM rotamondo_file ORDER BY nome"
                                       : "SELECT ''::text, 0::bigint WHERE false",
                             {}, stored);
        error.failed())
        return failed(error);
    qint64 total = 0;
    for (const StoredArchive& archive : archives)
        total += archive.records * archive.recordLength;
    const std::unique_ptr<FileStore> local = files::folderStore(folder);
    // Every name is checked before anything is written: a name outside the copied set is Corrupt,
    // and a file already in the folder gives TargetNotEmpty, so nothing in the folder is ever
    // overwritten.
    for (int row = 0; row < PQntuples(stored.get()); ++row) {
        const QString name = textAt(stored.get(), row, 0);
        if (!isCopiedName(name, files))
            return failed(
                db.failure(ArchiveError::Corrupt, what + QStringLiteral(": %1 non è un file del programma").arg(name)));
        // A file of the folder is never replaced by the server's.
        std::optional<StoredFile> there;
        if (auto error = local->stat(name, there); error.failed())
            return failed(error);
        if (there)
            return {CopyOutcome::TargetNotEmpty, {}, 0, 0, 0};
        total += int8At(stored.get(), row, 1);
    }

    CopyResult result;
    QStringList written;
    QStringList madeFolders;
    // Only folders that do not exist yet are noted, so cleanup removes just the ones this copy
    // made; rmdir also leaves any folder that is not empty.
    for (const QString& name : files.folders) {
        if (!QFileInfo::exists(QDir(folder).filePath(name)))
            madeFolders << name;
    }
    qint64 done = 0;
    for (const StoredArchive& archive : archives) {
        // The stored length must match the one this program expects for the name, and a slash
        // would place the file outside the folder; either stops the copy as Corrupt.
        if (archiveRecordLength(archive.name) != archive.recordLength || archive.name.contains(QLatin1Char('/'))) {
            result.error = db.failure(ArchiveError::Corrupt,
                                      what + QStringLiteral(": %1 non è un archivio del programma").arg(archive.name));
            break;
        }
        const QString path = QDir(folder).filePath(archive.name);
        // QSaveFile writes to a temporary file and puts it in place only at commit(), so a break
        // before commit leaves no partial archive under the name.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            result.error = ArchiveError(ArchiveError::IO, path, what + QStringLiteral(": ") + file.errorString());
            break;
        }
        bool writeFailed = false;
        result.error = copyRowsOut(
            db, db.identifier(archive.table), archive.recordLength, 0, archive.records, what,
            [&](int position, const char* data) {
                // Each record is checked as written; progress is reported once every 1024
                // positions to keep the calls few.
                writeFailed = file.write(data, archive.recordLength) != archive.recordLength;
                if (progress && total > 0 && position % 1024 == 0)
                    progress(archive.name, double(done + qint64(position) * archive.recordLength) / double(total));
                return !writeFailed;
            });
        // A write failure replaces copyRowsOut's error, which only says that the visitor stopped,
        // with the file's own reason.
        if (writeFailed)
            result.error = ArchiveError(ArchiveError::IO, path, what + QStringLiteral(": ") + file.errorString());
        if (result.error.ok() && !file.commit())
            result.error = ArchiveError(ArchiveError::IO, path, what + QStringLiteral(": ") + file.errorString());
        if (result.error.failed())
            break;
        written << archive.name;
        done += archive.records * archive.recordLength;
        result.records += archive.records;
        ++result.archives;
    }
    for (int row = 0; row < PQntuples(stored.get()) && result.error.ok(); ++row) {
        const QString name = textAt(stored.get(), row, 0);
        Result bytes;
        result.error = db.exec(what + QStringLiteral(" (%1)").arg(name),
                               "SELECT dati FROM rotamondo_file WHERE nome = $1", Params().text(name), bytes);
        // A row gone since the names were read is NotFound rather than an empty file.
        if (result.error.ok() && PQntuples(bytes.get()) == 0)
            result.error = db.failure(ArchiveError::NotFound, what + QStringLiteral(": %1 non c'è più").arg(name));
        if (result.error.failed())
            break;
        // The value is taken with its length, so bytes containing zeros are kept whole.
        QByteArray data(PQgetvalue(bytes.get(), 0, 0), PQgetlength(bytes.get(), 0, 0));
        if (name == files.settings && files.sharedPart)
            data = files.sharedPart(data);
        result.error = local->write(name, data);
        if (result.error.failed())
            break;
        written << name;
        done += int8At(stored.get(), row, 1);
        ++result.files;
        if (progress && total > 0)
            progress(name, double(done) / double(total));
    }
    // Cleanup removes every archive and file this run wrote through the folder store, then the
    // folders it made, and reports Failed with the counts at zero.
    if (result.error.failed()) {
        for (const QString& name : written)
            (void)local->remove(name);
        for (const QString& name : madeFolders)
            QDir(folder).rmdir(name);
        result.outcome = CopyOutcome::Failed;
        result.archives = 0;
        result.records = 0;
        result.files = 0;
    }
    return result;
}

} // namespace storage::server
