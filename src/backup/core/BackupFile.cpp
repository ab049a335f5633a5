/*
 * Writes, checks and unpacks backups: each is a zip holding the program's data files plus a
 * manifest of their sizes and SHA-256 digests. createBackup lists the data, either from the
 * program folder or from the archive server, and streams each file into a zip under a hidden
 * partial name. It then reads that zip back with verifyBackup and renames it into place only when
 * the files listed match. verifyBackup and BackupReader both decode the manifest first and then
 * hash every entry against it; extractBackup drives a BackupReader to rebuild the data in a
 * folder. While a DiskFullAfter lives, the shared g_diskBudget makes backup writes fail past a
 * byte count.
 */
#include "backup/core/BackupFile.h"

#include "backup/core/Sha256.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveServer.h"
#include "storage/RecordArchive.h"
#include "storage/StoredFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace backup {
namespace {

// 1 MiB: the size of readEntry's buffer and of the slices in which a stored file is written into
// its entry.
constexpr qint64 kBlockBytes = qint64(1) << 20;
// A manifest lists a few thousand files at most: anything far larger is not one.
constexpr qint64 kMaxManifestBytes = qint64(16) << 20;
// Deflate's quickest level: the records are mostly zero padding and pack well anyway.
constexpr int kDeflated = 8;
constexpr int kQuickest = 1;

// Bytes a BackupDevice may write before it fails as on a full disk; -1 means no limit. Only
// DiskFullAfter changes it, and every BackupDevice reads the same value.
qint64 g_diskBudget = -1;

// Turns bytes done out of a total into the fractions a Progress takes.
class Meter {
public:
    // total is raised to 1 so an empty backup does not divide by zero. For example, with a total
    // of 4 MiB, adds of 1 MiB and then 1 MiB report 0.25 and then 0.5; anything past the total
    // reports 1.0. progress_ is a reference, so the Progress must outlive the Meter, as it does in
    // every function of this file.
    Meter(const Progress& progress, qint64 total) : progress_(progress), total_(std::max<qint64>(total, 1)) { }
    void add(qint64 bytes)
    {
        done_ += bytes;
        // A null Progress is allowed; the count still advances.
        if (progress_)
            progress_(std::min(1.0, double(done_) / double(total_)));
    }

private:
    const Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

Outcome failed(Status status, const QString& message)
{
    return Outcome{status, message};
}

Outcome damaged(const QString& why)
{
    return failed(Status::CheckFailed, QStringLiteral("La copia di sicurezza è danneggiata: %1.").arg(why));
}

// Flushes Qt's buffer, then asks the system to put the file on disk (_commit on Windows, fsync
// elsewhere). It returns false if either step fails.
bool syncToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// The backup file as QuaZip writes it: a plain file whose writes can be made
// to fail as on a full disk (DiskFullAfter), and which remembers any failure,
// since QuaZip does not always pass one on.
class BackupDevice : public QIODevice {
public:
    explicit BackupDevice(const QString& path) : file_(path) { }

    // The file is opened first so its error text can be passed on. The device is opened Unbuffered
    // so that every write reaches writeData at once, where the budget and failures are checked.
    bool open(OpenMode mode) override
    {
        if (!file_.open(mode)) {
            setErrorString(file_.errorString());
            return false;
        }
        return QIODevice::open(mode | Unbuffered);
    }
    // QuaZip closes the device when it closes the zip: the file itself stays
    // open for finish().
    void close() override { QIODevice::close(); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.size(); }
    // The device says it is not sequential, so QuaZip may seek. The device position and the file's
    // position move together because readData and writeData act at the file's own position.
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && file_.seek(pos); }
    bool failed() const { return failed_; }
    // Puts the file on the disk and closes it; false when anything failed.
    bool finish()
    {
        // A failure remembered from writeData makes finish false and skips the sync; the file is
        // closed either way.
        const bool ok = !failed_ && syncToDisk(file_);
        file_.close();
        return ok;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return file_.read(data, maxSize); }
    qint64 writeData(const char* data, qint64 length) override
    {
        // The write is refused whole, so the file holds only accepted bytes. For example, with a
        // budget of 1000 and 900 written, a 200-byte write gives 1100 > 1000 and fails. A budget
        // of 0 fails the first write.
        if (g_diskBudget >= 0 && written_ + length > g_diskBudget) {
            failed_ = true;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = file_.write(data, length);
        // A short write also counts as a failure; written_ grows only by accepted writes.
        if (n != length) {
            failed_ = true;
            setErrorString(file_.errorString());
            return -1;
        }
        written_ += n;
        return n;
    }

private:
    QFile file_;
    qint64 written_ = 0;
    bool failed_ = false;
};

// One entry being written: its bytes go into the zip and into the SHA-256.
class EntryWriter {
public:
    // The entry is opened at once, deflated at the quickest level. An invalid time leaves
    // QuaZipNewInfo's own time. ok_ records whether the open worked, and write refuses everything
    // when it did not.
    EntryWriter(QuaZip& zip, const QString& name, const QDateTime& modified) : file_(&zip), name_(name)
    {
        QuaZipNewInfo info(name);
        if (modified.isValid())
            info.dateTime = modified;
        ok_ = file_.open(QIODevice::WriteOnly, info, nullptr, 0, kDeflated, kQuickest);
    }
    bool write(const char* data, qint64 bytes)
    {
        // After one failed write, ok_ stays false, so later writes and close() fail too. The hash
        // and size count only bytes the zip accepted.
        if (!ok_ || file_.write(data, bytes) != bytes)
            return ok_ = false;
        hash_.addData(QByteArrayView(data, bytes));
        size_ += bytes;
        return true;
    }
    bool close()
    {
        // Returns false for an entry that never opened. Otherwise it closes the entry, and fails
        // if any write failed or QuaZip reports an error.
        if (!file_.isOpen())
            return false;
        file_.close();
        return ok_ && file_.getZipError() == 0;
    }
    qint64 size() const { return size_; }
    // The hex digest of every byte written; verifyBackup and BackupReader::read compare the bytes
    // they read back against it.
    QByteArray sha256() { return hash_.hex(); }

private:
    QuaZipFile file_;
    QString name_;
    Sha256 hash_;
    qint64 size_ = 0;
    bool ok_ = false;
};

QString cannotWrite(const QString& target)
{
    return QStringLiteral("Impossibile scrivere la copia di sicurezza %1: spazio su disco esaurito o cartella "
                          "non scrivibile.")
        .arg(native(target));
}

QString cannotWriteFolder(const QString& folder)
{
    return QStringLiteral("Impossibile scrivere nella cartella %1: spazio su disco esaurito o cartella non "
                          "scrivibile.")
        .arg(native(folder));
}

QString cannotRead(const QString& path)
{
    return QStringLiteral("Impossibile leggere %1.").arg(native(path));
}

// A file of the data a backup takes, named as in the program folder.
struct Item {
    QString path;
    qint64 size = 0;      // as listed: for the progress only
    QDateTime modified;   // its time in the zip
    int recordLength = 0; // an archive
};

// Why `name` (an archive or a file of the data) could not be read: with a
// server, what the server answered when it answered.
QString cannotReadData(const QString& name, const ArchiveError& error)
{
    // With no server, the message names the full local path. With a server, it names the file as
    // the server knows it, adding the server's answer on a new line when there is one.
    if (!storage::archiveServer())
        return cannotRead(env::programPath(name));
    QString text = QStringLiteral("Impossibile leggere %1 dal server degli archivi.").arg(name);
    if (const QString answer = error.serverAnswer(); !answer.isEmpty())
        text += QLatin1Char('\n') + answer;
    return text;
}

// The data a backup takes, by path: the files of the program folder, or with
// an archive server the server's archives and files and the settings as the
// program reads them (the files of `skipFolder` are left out of a folder).
Outcome listItems(const QString& skipFolder, QStringList& folders, QList<Item>& items)
{
    const QString folder = env::programFolder();
    // Here listData does the walking and already sorts both lists, so no sort follows on this
    // path.
    if (!storage::archiveServer()) {
        QStringList files;
        listData(folder, skipFolder, folders, files);
        for (const QString& path : files) {
            const QFileInfo info(folder + QLatin1Char('/') + path);
            items.append({path, info.size(), info.lastModified(), archiveRecordLength(path)});
        }
        return {};
    }
    // The server keeps the files the program puts there: those right inside
    // each folder, the password store and the shared settings.
    const QDateTime now = env::now();
    QStringList archives;
    // A failure to list, open or count any archive aborts the whole backup.
    if (auto error = RecordArchive::stored(archives); error.failed())
        return failed(Status::Failed, cannotReadData(QStringLiteral("l'elenco degli archivi"), error));
    for (const QString& name : archives) {
        const int length = archiveRecordLength(name);
        // A name with no record length, or one that is not a data path, is skipped.
        if (length == 0 || !isDataPath(name))
            continue;
        RecordArchive archive(name, length);
        int records = 0;
        ArchiveError error = archive.open();
        if (error.ok())
            error = archive.count(records);
        if (error.failed())
            return failed(Status::Failed, cannotReadData(name, error));
        // Size is records × record length: for example, 250 records of 512 bytes give 128000. It
        // only weights the progress. The time is the current one.
        items.append({name, qint64(records) * length, now, length});
    }
    // Each top folder goes into folders whether or not it holds any files.
    for (const char* top : {kPhotoFolder, kDocumentFolder}) {
        const QString name = QLatin1String(top);
        folders.append(name);
        std::vector<storage::StoredFile> inside;
        if (auto error = storage::files::list(name, inside); error.failed())
            return failed(Status::Failed, cannotReadData(name, error));
        for (const storage::StoredFile& file : inside) {
            const QString path = name + QLatin1Char('/') + file.name;
            if (isDataPath(path))
                items.append({path, file.size, QDateTime::fromMSecsSinceEpoch(file.modifiedMs), 0});
        }
    }
    const QString password = QLatin1String(kPasswordFile);
    std::optional<storage::StoredFile> stored;
    if (auto error = storage::files::stat(password, stored); error.failed())
        return failed(Status::Failed, cannotReadData(password, error));
    // A password store that is absent is left out rather than failing the backup.
    if (stored)
        items.append({password, stored->size, QDateTime::fromMSecsSinceEpoch(stored->modifiedMs), 0});
    // The settings entry is always added. Its size of 0 adds nothing to the progress total; its
    // bytes are fetched when it is written.
    items.append({QLatin1String(kSettingsFile), 0, now, 0});
    // Sorting by path gives the zip and its manifest a fixed order.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.path < b.path; });
    folders.sort();
    return {};
}

// The bytes of the file `item` of the data, as the program reads it.
ArchiveError readItem(const Item& item, QByteArray& bytes)
{
    // The settings come from what the program has in use; every other file comes through
    // storage::files::read.
    if (item.path == QLatin1String(kSettingsFile))
        return settings::readSettingsInUse(bytes);
    return storage::files::read(item.path, bytes);
}

// Writes every file of the program's data and the manifest into `zip`.
Outcome writeEntries(QuaZip& zip, const QString& target, Manifest& manifest, const Progress& progress)
{
    QList<Item> items;
    // The target's folder is passed as the folder to skip, so a backup written into a data folder
    // never includes itself or backups stored beside it.
    if (Outcome listed = listItems(QFileInfo(target).absolutePath(), manifest.folders, items); !listed.ok())
        return listed;
    qint64 total = 0;
    for (const Item& item : items)
        total += item.size;
    // The total is the sum of the listed sizes, so the bytes actually copied may differ from it;
    // Meter clamps the fraction at 1.
    Meter meter(progress, total);
    for (const Item& item : items) {
        // Each failure path below closes the entry before returning, so QuaZip is never left with
        // an entry open.
        EntryWriter entry(zip, item.path, item.modified);
        // The size, digest and record count start empty and are filled in from the copy.
        ManifestFile listed{item.path, 0, {}, item.recordLength, 0};
        if (listed.recordLength > 0) {
            RecordArchive archive(item.path, listed.recordLength);
            // When the copy fails, this flag tells a block the zip refused apart from an error
            // reading the archive, and the two get different messages.
            bool sinkFailed = false;
            ArchiveError error = archive.open();
            if (error.ok())
                error = archive.copyRecords(
                    [&](const char* data, qint64 bytes) {
                        meter.add(bytes);
                        // Records the refusal and returns false, which stops copyRecords.
                        return !(sinkFailed = !entry.write(data, bytes));
                    },
                    listed.records);
            if (error.failed()) {
                entry.close();
                if (sinkFailed)
                    return failed(Status::Failed, cannotWrite(target));
                // An archive locked by another copy of the program is reported as Busy rather than
                // Failed.
                if (error.kind() == ArchiveError::Locked)
                    return failed(Status::Busy,
                                  QStringLiteral("L'archivio %1 è occupato da troppo tempo da un'altra "
                                                 "copia del programma: riprovare più tardi.")
                                      .arg(item.path));
                return failed(Status::Failed, cannotReadData(item.path, error));
            }
        } else {
            // Through the stored files: the folder's, or the server's.
            QByteArray bytes;
            if (auto error = readItem(item, bytes); error.failed()) {
                entry.close();
                return failed(Status::Failed, cannotReadData(item.path, error));
            }
            // For example, a 2.5 MiB file is written as slices of 1 MiB, 1 MiB and 0.5 MiB. An
            // empty file writes nothing but still gets an entry.
            for (qint64 at = 0; at < bytes.size(); at += kBlockBytes) {
                const qint64 n = std::min<qint64>(kBlockBytes, bytes.size() - at);
                meter.add(n);
                if (!entry.write(bytes.constData() + at, n)) {
                    entry.close();
                    return failed(Status::Failed, cannotWrite(target));
                }
            }
        }
        if (!entry.close())
            return failed(Status::Failed, cannotWrite(target));
        // The size and digest are taken after the close, from the bytes the entry accepted.
        listed.size = entry.size();
        listed.sha256 = entry.sha256();
        manifest.files.append(listed);
    }
    // The manifest is written last, so it describes every entry before it; it does not list
    // itself.
    const QByteArray list = encodeManifest(manifest);
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(QLatin1String(kManifestName)), nullptr, 0, kDeflated, kQuickest)
        || out.write(list) != list.size())
        return failed(Status::Failed, cannotWrite(target));
    out.close();
    // An error at close means the manifest entry may be incomplete.
    if (out.getZipError() != 0)
        return failed(Status::Failed, cannotWrite(target));
    return {};
}

// Reads the current entry of `zip` to its end, handing its bytes to `sink`.
// False, with the reason in `why`, when it cannot be read whole.
bool readEntry(QuaZip& zip, const std::function<bool(const char*, qint64)>& sink, QString& why, qint64 limit = -1)
{
    // A limit of -1 means no limit. For example, with the 16 MiB manifest limit, a 17 MiB entry
    // fails on the block that crosses the limit, before the sink sees that block.
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("il file %1 non si può estrarre").arg(zip.getCurrentFileName());
        return false;
    }
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = in.read(block.data(), kBlockBytes);
        if (n < 0) {
            why = QStringLiteral("il file %1 è illeggibile").arg(zip.getCurrentFileName());
            return false;
        }
        if (n == 0)
            break;
        total += n;
        if (limit >= 0 && total > limit) {
            why = QStringLiteral("il file %1 è troppo grande").arg(zip.getCurrentFileName());
            return false;
        }
        // An empty why tells callers that the sink stopped the read, not the zip, so the caller
        // picks its own message.
        if (!sink(block.constData(), n)) {
            why = QString();
            return false;
        }
    }
    in.close();
    // Closing the entry is where QuaZip reports a CRC mismatch, after all the bytes have already
    // reached the sink.
    if (in.getZipError() != 0) {
        why = QStringLiteral("il file %1 non corrisponde al suo codice di controllo").arg(zip.getCurrentFileName());
        return false;
    }
    return true;
}

Outcome openZip(QuaZip& zip, const QString& path)
{
    // Existence and readability are checked separately so the message says which one failed. The
    // probe is closed at the end of its block, before QuaZip opens the file; a failure there means
    // the file is not a readable zip.
    QFileInfo info(path);
    if (!info.isFile())
        return failed(Status::Failed, QStringLiteral("La copia di sicurezza %1 non esiste.").arg(native(path)));
    {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return failed(Status::Failed, cannotRead(path));
    }
    if (!zip.open(QuaZip::mdUnzip))
        return damaged(QStringLiteral("il file non è un archivio zip leggibile"));
    return {};
}

// Reads and decodes the manifest of an open zip.
Outcome readManifest(QuaZip& zip, Manifest& manifest)
{
    // A zip without the manifest is not taken as a backup and is reported as CheckFailed.
    if (!zip.setCurrentFile(QLatin1String(kManifestName)))
        return failed(Status::CheckFailed,
                      QStringLiteral("Il file non è una copia di sicurezza di Rotamondo: "
                                     "manca l'elenco del contenuto."));
    QByteArray bytes;
    QString why;
    // The size limit keeps a huge entry with the manifest's name from being gathered into memory.
    if (!readEntry(
            zip,
            [&](const char* data, qint64 n) {
                bytes.append(data, n);
                return true;
            },
            why, kMaxManifestBytes))
        return damaged(why);
    // On failure, decodeManifest puts its reason in why.
    const auto decoded = decodeManifest(bytes, &why);
    if (!decoded)
        return failed(Status::CheckFailed, QStringLiteral("Il file non è una copia di sicurezza valida: %1.").arg(why));
    manifest = *decoded;
    return {};
}

} // namespace

DiskFullAfter::DiskFullAfter(qint64 bytes)
{
    // While this object lives, every BackupDevice write that would pass `bytes` in total fails;
    // the destructor sets the limit back to -1.
    g_diskBudget = bytes;
}

DiskFullAfter::~DiskFullAfter()
{
    g_diskBudget = -1;
}

void listData(const QString& programFolder, const QString& skipFolder, QStringList& folders, QStringList& files)
{
    // Names are made relative to programFolder. Files right inside it and everything under the two
    // top folders (kPhotoFolder and kDocumentFolder) that passes isDataPath are taken; both lists
    // come back sorted.
    const QDir root(programFolder);
    // Only a folder inside the program folder can hold data files: a backup
    // written into the program folder itself or beside it skips nothing.
    QString skip = QDir::cleanPath(QFileInfo(skipFolder).absoluteFilePath());
    // For example, with program folder /p, a skip of /p/x/copie is kept, while /p itself or
    // /q/copie is cleared. The appended '/' stops /p2 from passing as inside /p.
    if (!skip.startsWith(QDir::cleanPath(root.absolutePath()) + QLatin1Char('/')))
        skip.clear();
    const auto relative = [&](const QString& path) { return root.relativeFilePath(path); };
    // Other subfolders of the program folder are never walked; only its files are taken.
    for (const QFileInfo& entry : root.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = entry.fileName();
        if (isDataPath(name))
            files.append(name);
    }
    for (const char* folder : {kPhotoFolder, kDocumentFolder}) {
        const QString top = root.filePath(QLatin1String(folder));
        // A top folder that is itself the skip folder is left out with everything inside it, and
        // is not put in folders either.
        if (!QFileInfo(top).isDir() || QDir::cleanPath(top) == skip)
            continue;
        folders.append(QLatin1String(folder));
        QDirIterator it(top, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString path = QDir::cleanPath(info.absoluteFilePath());
            // Entries skipped here are the skip folder, anything under it, and any symbolic link.
            if ((!skip.isEmpty() && (path == skip || path.startsWith(skip + QLatin1Char('/')))) || info.isSymLink())
                continue;
            const QString name = relative(info.absoluteFilePath());
            if (!isDataPath(name))
                continue;
            (info.isDir() ? folders : files).append(name);
        }
    }
    folders.sort();
    files.sort();
}

Outcome createBackup(const QString& target, Manifest* written, const Progress& progress)
{
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath()))
        return failed(Status::Failed, cannotWrite(target));
    // For example, the target /b/copia.zip is written as /b/.copia.zip.parziale. The rename below
    // is what makes the target appear, only once it is complete.
    const QString partial
        = targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".parziale");
    Manifest manifest;
    manifest.programVersion = QStringLiteral(ROTAMONDO_VERSION);
    manifest.created = env::now();
    Outcome outcome;
    {
        BackupDevice device(partial);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failed(Status::Failed, cannotWrite(target));
        QuaZip zip(&device);
        // Zip64 lets entries and the archive pass 4 GiB.
        zip.setZip64Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            // finish closes the file so it can be removed.
            device.finish();
            QFile::remove(partial);
            return failed(Status::Failed, cannotWrite(target));
        }
        // Writing takes the first 60% of the progress and the read-back the rest. For example,
        // halfway through writing reports 0.3, and halfway through reading reports 0.8.
        outcome = writeEntries(zip, target, manifest, [&](double f) {
            if (progress)
                progress(f * 0.6);
        });
        zip.close();
        const bool finished = device.finish();
        // A failure from writeEntries keeps its own message; otherwise a zip error at close or a
        // failed sync becomes a write failure.
        if (outcome.ok() && (zip.getZipError() != 0 || !finished))
            outcome = failed(Status::Failed, cannotWrite(target));
    }
    if (outcome.ok()) {
        Manifest check;
        const Progress reading = [&](double f) {
            if (progress)
                progress(0.6 + f * 0.4);
        };
        // The files read back must equal those written entry by entry, order included, not only
        // pass their own check.
        if (!verifyBackup(partial, &check, reading).ok() || check.files != manifest.files)
            outcome = failed(Status::Failed, cannotWrite(target));
    }
    if (outcome.ok()) {
        // Failing either the rename or the folder sync counts as a failed write.
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0
            || platform::ArchiveFile::syncFolderOf(target).failed())
            outcome = failed(Status::Failed, cannotWrite(target));
    }
    // On any failure only the partial file is removed; the target is never opened or changed.
    if (!outcome.ok()) {
        QFile::remove(partial);
        return outcome;
    }
    // `written` is filled in only on success.
    if (written)
        *written = manifest;
    return outcome;
}

Outcome verifyBackup(const QString& path, Manifest* out, const Progress& progress)
{
    QuaZip zip(path);
    if (Outcome opened = openZip(zip, path); !opened.ok())
        return opened;
    Manifest manifest;
    if (Outcome read = readManifest(zip, manifest); !read.ok())
        return read;
    qint64 total = 0;
    for (const ManifestFile& file : manifest.files)
        total += file.size;
    Meter meter(progress, total);
    QSet<QString> found;
    QString why;
    // goToNextFile returns false at the end and on an error alike; the zip error checked after the
    // loop tells them apart.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (name == QLatin1String(kManifestName))
            continue;
        const ManifestFile* listed = manifest.find(name);
        if (!listed)
            return damaged(QStringLiteral("contiene il file %1, che il suo elenco non riporta").arg(name));
        if (found.contains(name))
            return damaged(QStringLiteral("contiene due volte il file %1").arg(name));
        found.insert(name);
        Sha256 hash;
        qint64 size = 0;
        if (!readEntry(
                zip,
                [&](const char* data, qint64 n) {
                    hash.addData(QByteArrayView(data, n));
                    size += n;
                    meter.add(n);
                    // Stops the read once more bytes arrive than are listed. For example, with a
                    // listed size of 100, a 150-byte entry gives 150 > 100 on its first block; the
                    // sink returns false, why stays empty, and the message says the file is longer
                    // than expected.
                    return size <= listed->size;
                },
                why))
            return damaged(why.isEmpty() ? QStringLiteral("il file %1 è più lungo del previsto").arg(name) : why);
        if (size != listed->size || hash.hex() != listed->sha256)
            return damaged(QStringLiteral("il file %1 è stato modificato dopo la copia").arg(name));
    }
    if (zip.getZipError() != 0)
        return damaged(QStringLiteral("l'indice dell'archivio zip è illeggibile"));
    for (const ManifestFile& file : manifest.files)
        if (!found.contains(file.path))
            return damaged(QStringLiteral("manca il file %1").arg(file.path));
    if (out)
        *out = manifest;
    return {};
}

struct BackupReader::Zip {
    // The zip a BackupReader holds: opened by open() and reused by every read.
    explicit Zip(const QString& path) : zip(path) { }
    QuaZip zip;
};

BackupReader::BackupReader(const QString& path) : path_(path), zip_(std::make_unique<Zip>(path)) { }

BackupReader::~BackupReader() = default;

Outcome BackupReader::open()
{
    // open must succeed before read or manifest() are used, since it fills manifest_.
    if (Outcome opened = openZip(zip_->zip, path_); !opened.ok())
        return opened;
    return readManifest(zip_->zip, manifest_);
}

Outcome BackupReader::read(const ManifestFile& file, const std::function<bool(const char*, qint64)>& sink)
{
    // The entry is found by name, so files may be read in any order. A sink never receives the
    // block that would pass the listed size. The digest is checked only at the end, after the sink
    // already has the bytes. A refusal from the sink returns Failed with an empty message.
    if (!zip_->zip.setCurrentFile(file.path))
        return damaged(QStringLiteral("manca il file %1").arg(file.path));
    Sha256 hash;
    qint64 size = 0;
    bool refused = false;
    QString why;
    if (!readEntry(
            zip_->zip,
            [&](const char* data, qint64 n) {
                hash.addData(QByteArrayView(data, n));
                size += n;
                if (size > file.size)
                    return false;
                refused = !sink(data, n);
                return !refused;
            },
            why)) {
        if (refused)
            return failed(Status::Failed, QString());
        return damaged(why.isEmpty() ? QStringLiteral("il file %1 è più lungo del previsto").arg(file.path) : why);
    }
    if (size != file.size || hash.hex() != file.sha256)
        return damaged(QStringLiteral("il file %1 è stato modificato dopo la copia").arg(file.path));
    return {};
}

Outcome extractBackup(const QString& path, const QString& folder, const Progress& progress)
{
    BackupReader reader(path);
    if (Outcome opened = reader.open(); !opened.ok())
        return opened;
    const Manifest& manifest = reader.manifest();
    // Folders, empty ones included, are made first, then each file in manifest order. A failure
    // leaves the files already written in place, each of them synced to disk.
    const QDir root(folder);
    for (const QString& sub : manifest.folders)
        if (!root.mkpath(sub))
            return failed(Status::Failed, cannotWriteFolder(folder));
    qint64 total = 0;
    for (const ManifestFile& file : manifest.files)
        total += file.size;
    Meter meter(progress, total);
    for (const ManifestFile& file : manifest.files) {
        if (!root.mkpath(QFileInfo(file.path).path()))
            return failed(Status::Failed, cannotWriteFolder(folder));
        QFile sink(root.filePath(file.path));
        if (!sink.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failed(Status::Failed, cannotWriteFolder(folder));
        const Outcome read = reader.read(file, [&](const char* data, qint64 n) {
            meter.add(n);
            return sink.write(data, n) == n;
        });
        // A Failed with an empty message is the sink's refusal, meaning a local write failed; it
        // is reported as a folder that cannot be written.
        if (read.status == Status::Failed && read.message.isEmpty())
            return failed(Status::Failed, cannotWriteFolder(folder));
        if (!read.ok())
            return read;
        if (!syncToDisk(sink))
            return failed(Status::Failed, cannotWriteFolder(folder));
    }
    return {};
}

} // namespace backup
