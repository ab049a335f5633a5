// How a restore swaps the data of the program folder, so that a stop at any
// moment (a crash, a power cut) leaves either the old data or the restored
// data, never a mix. The data are the top-level items a backup takes: the
// archives (with their journals), rotamondo.ini, unins000.dll and the folders
// Autoparco and Documenti_Allegati. Beside them, in the program folder (one
// file system, so every move is a rename):
//
//   .ripristino-nuovo/     the backup's files, extracted and on the disk
//   .ripristino-vecchio/   the old items, moved out of the way
//   ripristino-in-corso    the marker: the names of the old and of the new items
//
// 1. The backup is extracted into .ripristino-nuovo. A stop here leaves the
//    old data in place; the next start deletes the staging folder.
// 2. The marker is written under a temporary name, put on the disk and renamed
//    into place: from this moment the restore is decided.
// 3. For each item: if it still waits in .ripristino-nuovo, whatever holds its
//    name in the program folder is old and goes into .ripristino-vecchio, then
//    the new one is moved in; an old item with no new one goes into
//    .ripristino-vecchio. Each step is a rename, and each can be done again
//    from wherever the previous run stopped: the next start, finding the
//    marker, runs this step again and so completes the restore.
// 4. The marker is removed, then .ripristino-vecchio (the old data are in
//    the backup taken before step 1).
//
// With an archive server none of this: the server's tables are locked, the
// current data saved in a backup, and the backup's archives and files written
// in the same transaction, committed at the end or not at all.
#include "backup/core/Restore.h"

#include "backup/core/BackupSchedule.h"
#include "backup/core/InUse.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "storage/ArchiveFile.h"
#include "storage/ArchiveServer.h"
#include "storage/server/ServerCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <list>
#include <memory>

namespace backup {
namespace {

const QString kStaging = QStringLiteral(".ripristino-nuovo");
const QString kOld = QStringLiteral(".ripristino-vecchio");
const QString kMarker = QStringLiteral("ripristino-in-corso");

int g_stopAfter = -1;
int g_steps = 0;

// One step of a restore done: true when the test seam stops the restore here.
bool stopHere()
{
    ++g_steps;
    return g_stopAfter >= 0 && g_steps >= g_stopAfter;
}

Outcome stopped()
{
    return Outcome{Status::Failed, QStringLiteral("Ripristino interrotto.")};
}

QString folderPath(const QString& name)
{
    return env::programPath(name);
}

// The top-level names of the data now in `folder`.
QStringList dataItems(const QString& folder)
{
    QStringList items;
    const QDir root(folder);
    for (const QFileInfo& entry :
         root.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = entry.fileName();
        const bool journal = name.endsWith(QLatin1String("-journal"))
            && archiveRecordLength(name.chopped(int(qstrlen("-journal")))) > 0;
        const bool folderItem = name == QLatin1String(kPhotoFolder) || name == QLatin1String(kDocumentFolder);
        if (entry.isDir() ? folderItem : (journal || (!folderItem && isDataPath(name))))
            items.append(name);
    }
    return items;
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool move(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

struct Marker {
    QStringList oldItems;
    QStringList newItems;
};

QByteArray encodeMarker(const Marker& marker)
{
    QByteArray bytes("ROTAMONDO-RIPRISTINO 1\n");
    for (const QString& name : marker.oldItems)
        bytes += "vecchio " + name.toUtf8() + '\n';
    for (const QString& name : marker.newItems)
        bytes += "nuovo " + name.toUtf8() + '\n';
    return bytes + "fine\n";
}

std::optional<Marker> decodeMarker(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3 || lines.first() != "ROTAMONDO-RIPRISTINO 1" || lines.value(lines.size() - 2) != "fine")
        return std::nullopt;
    Marker marker;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QByteArray& line = lines[i];
        const QString name = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
        if (!isDataPath(name) && !name.endsWith(QLatin1String("-journal")))
            return std::nullopt;
        if (line.startsWith("vecchio "))
            marker.oldItems.append(name);
        else if (line.startsWith("nuovo "))
            marker.newItems.append(name);
        else
            return std::nullopt;
    }
    return marker;
}

// Step 3 for one item; safe to run again after a stop anywhere in it.
bool swapItem(const QString& name, bool isNew)
{
    const QString current = folderPath(name);
    const QString staged = folderPath(kStaging + QLatin1Char('/') + name);
    const QString old = folderPath(kOld + QLatin1Char('/') + name);
    if (isNew && exists(staged)) {
        if (exists(current)) {
            if (!move(current, old))
                return false;
            if (stopHere())
                return false;
        }
        return move(staged, current);
    }
    if (!isNew && exists(current))
        return move(current, old);
    return true;
}

bool swapAll(const Marker& marker)
{
    if (!QDir().mkpath(folderPath(kOld)))
        return false;
    for (const QString& name : marker.newItems) {
        if (!swapItem(name, true) || stopHere())
            return false;
    }
    for (const QString& name : marker.oldItems) {
        if (marker.newItems.contains(name))
            continue;
        if (!swapItem(name, false) || stopHere())
            return false;
    }
    return platform::ArchiveFile::syncFolderOf(folderPath(kMarker)).ok();
}

bool finish()
{
    if (!QFile::remove(folderPath(kMarker)) || stopHere())
        return false;
    platform::ArchiveFile::syncFolderOf(folderPath(kMarker));
    QDir(folderPath(kStaging)).removeRecursively();
    QDir(folderPath(kOld)).removeRecursively();
    return true;
}

// Holds the exclusive lock of every archive in the program folder without
// waiting, so that no other copy writes while the files are swapped.
class FolderHold {
public:
    // False when another copy holds one of them; its name goes to `holder`.
    bool take(QString* holder)
    {
        for (const QString& name : dataItems(env::programFolder())) {
            if (archiveRecordLength(name) == 0)
                continue;
            auto& file = files_.emplace_back(std::make_unique<platform::ArchiveFile>(folderPath(name)));
            if (file->open().failed())
                continue; // unreadable: the swap will tell
            if (file->lockNow(platform::ArchiveFile::LockMode::Exclusive).failed()) {
                if (holder)
                    *holder = name;
                files_.pop_back();
                return false;
            }
        }
        return true;
    }

private:
    std::list<std::unique_ptr<platform::ArchiveFile>> files_;
};

QString copiesMessage(const QStringList& copies)
{
    return QStringLiteral("Il programma è aperto anche su %1: chiuderlo su %2 e riprovare.")
        .arg(copies.join(QStringLiteral(", ")),
             copies.size() == 1 ? QStringLiteral("quella postazione") : QStringLiteral("quelle postazioni"));
}

QString busyMessage(const QString& holder)
{
    return QStringLiteral("Un'altra copia del programma sta usando l'archivio %1: chiudere il programma sulle altre "
                          "postazioni e riprovare.")
        .arg(holder);
}

QString busyOnServerMessage()
{
    return QStringLiteral("Un'altra postazione sta usando gli archivi del server: chiudere il programma sulle "
                          "altre postazioni e riprovare.");
}

QString refusedOnServerMessage(const ArchiveError& error)
{
    QString text = QStringLiteral("Impossibile ripristinare la copia sul server degli archivi: i dati del server "
                                  "sono rimasti come erano.");
    if (const QString answer = error.serverAnswer(); !answer.isEmpty())
        text += QLatin1Char('\n') + answer;
    return text;
}

// The path of the backup of the data as they are before a restore of `path`:
// never over an existing file, which may be the very backup being restored.
QString beforeRestorePath(const QString& path)
{
    const QString stem = backupFolder() + QLatin1Char('/') + backupName(BackupKind::BeforeRestore, env::now());
    QString before = stem;
    for (int n = 2; exists(before) || QFileInfo(before) == QFileInfo(path); ++n)
        before = stem.chopped(4) + QStringLiteral("_%1.zip").arg(n);
    return before;
}

// Whether the server keeps the file `path` of a backup: the photos and
// documents right inside their folders, the password store, the settings.
bool keptOnServer(const QString& path)
{
    if (path == QLatin1String(kSettingsFile) || path == QLatin1String(kPasswordFile))
        return true;
    for (const char* top : {kPhotoFolder, kDocumentFolder}) {
        const QString prefix = QLatin1String(top) + QLatin1Char('/');
        if (path.startsWith(prefix) && path.size() > prefix.size()
            && !path.mid(prefix.size()).contains(QLatin1Char('/')))
            return true;
    }
    return false;
}

// A backup as what a server is to hold: its archives, the files the server
// keeps, the shared part of its settings.
class BackupSource final : public storage::server::CopySource {
public:
    explicit BackupSource(BackupReader& reader) : reader_(reader) { }

    ArchiveError list(std::vector<Archive>& archives, std::vector<File>& files) override
    {
        archives.clear();
        files.clear();
        leftOut_ = 0;
        const qint64 now = env::now().toMSecsSinceEpoch();
        for (const ManifestFile& file : reader_.manifest().files) {
            if (file.recordLength > 0)
                archives.push_back({file.path, file.recordLength, file.records});
            else if (keptOnServer(file.path))
                files.push_back({file.path, file.size, now});
            else
                ++leftOut_;
        }
        // A backup without settings gives the server empty ones: the
        // defaults, as in a folder restored without rotamondo.ini.
        const QString settingsFile = QLatin1String(kSettingsFile);
        if (!reader_.manifest().find(settingsFile))
            files.push_back({settingsFile, 0, now});
        return {};
    }

    ArchiveError records(const Archive& archive, const std::function<bool(const char*, qint64)>& sink,
                         qint64& copied) override
    {
        copied = 0;
        const ManifestFile* file = reader_.manifest().find(archive.name);
        // Whole records only go on: the blocks of the zip fall anywhere.
        QByteArray pending;
        bool refused = false;
        const Outcome read = reader_.read(*file, [&](const char* data, qint64 n) {
            pending.append(data, n);
            const qint64 whole = pending.size() - pending.size() % archive.recordLength;
            if (whole == 0)
                return true;
            if (!sink(pending.constData(), whole))
                return !(refused = true);
            copied += whole / archive.recordLength;
            pending.remove(0, whole);
            return true;
        });
        return settle(archive.name, read, refused);
    }

    ArchiveError bytes(const File& file, QByteArray& bytes) override
    {
        bytes.clear();
        if (const ManifestFile* listed = reader_.manifest().find(file.name)) {
            const Outcome read = reader_.read(*listed, [&](const char* data, qint64 n) {
                bytes.append(data, n);
                return true;
            });
            if (auto error = settle(file.name, read, false); error.failed())
                return error;
        }
        if (file.name == QLatin1String(kSettingsFile))
            bytes = settings::sharedPart(bytes);
        return {};
    }

    // Why the backup could not be read, when it could not.
    const Outcome& failure() const { return failure_; }
    // The files of the backup the server does not keep.
    int leftOut() const { return leftOut_; }

private:
    ArchiveError settle(const QString& name, const Outcome& read, bool refused)
    {
        if (read.ok() || refused)
            return {};
        failure_ = read;
        return ArchiveError(ArchiveError::Corrupt, name, read.message);
    }

    BackupReader& reader_;
    Outcome failure_;
    int leftOut_ = 0;
};

Outcome restoreOnServer(const QString& path, const QString& connection, QString* savedCurrent,
                        const std::function<Progress(double, double)>& part)
{
    using storage::server::CopyOutcome;
    if (const QStringList copies = otherCopies(); !copies.isEmpty())
        return Outcome{Status::Busy, copiesMessage(copies)};
    BackupReader reader(path);
    if (Outcome opened = reader.open(); !opened.ok())
        return opened;
    BackupSource source(reader);
    const QString before = beforeRestorePath(path);
    Outcome saved{Status::Failed, {}};
    storage::server::ReplaceSteps steps;
    // The data as they are now, in a backup of their own, while nobody can change them.
    steps.locked = [&]() {
        saved = createBackup(before, nullptr, part(0.3, 0.4));
        if (saved.ok() && savedCurrent)
            *savedCurrent = before;
        return saved.ok() && !stopHere();
    };
    steps.going = []() { return !stopHere(); };
    const Progress writing = part(0.7, 0.3);
    const storage::server::CopyResult result
        = storage::server::replaceOnServer(connection, source, steps, [&](const QString&, double fraction) {
              if (writing)
                  writing(fraction);
          });
    switch (result.outcome) {
    case CopyOutcome::Done: break;
    case CopyOutcome::Busy: return Outcome{Status::Busy, busyOnServerMessage()};
    case CopyOutcome::Stopped: return saved.ok() ? stopped() : saved;
    case CopyOutcome::TargetNotEmpty:
    case CopyOutcome::Failed:
        if (!source.failure().ok())
            return source.failure();
        return Outcome{Status::Failed, refusedOnServerMessage(result.error)};
    }
    Outcome done;
    if (source.leftOut() > 0)
        done.message = QStringLiteral("%1 file delle sottocartelle di %2 o %3 non %4 sul server, che tiene "
                                      "soltanto le foto e i documenti che il programma usa: restano nella copia.")
                           .arg(source.leftOut())
                           .arg(QLatin1String(kPhotoFolder), QLatin1String(kDocumentFolder),
                                source.leftOut() == 1 ? QStringLiteral("è stato ripristinato")
                                                      : QStringLiteral("sono stati ripristinati"));
    return done;
}

} // namespace

bool restoresOnServer()
{
    return storage::archiveServer().has_value();
}

StopRestoreAfter::StopRestoreAfter(int steps)
{
    g_stopAfter = steps;
}

StopRestoreAfter::~StopRestoreAfter()
{
    g_stopAfter = -1;
}

int StopRestoreAfter::stepsTaken()
{
    return g_steps;
}

bool folderBusy(QString* holder)
{
    FolderHold hold;
    return !hold.take(holder);
}

bool restorePending()
{
    return QFileInfo::exists(folderPath(kMarker));
}

bool settleInterruptedRestore()
{
    QFile file(folderPath(kMarker));
    if (!file.exists()) {
        // Stopped before the swap was decided, or after it was done.
        QDir(folderPath(kStaging)).removeRecursively();
        QDir(folderPath(kOld)).removeRecursively();
        QFile::remove(folderPath(kMarker + QStringLiteral(".nuovo")));
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto marker = decodeMarker(file.readAll());
    file.close();
    if (!marker)
        return false;
    return swapAll(*marker) && finish();
}

Outcome restoreBackup(const QString& path, QString* savedCurrent, const Progress& progress)
{
    g_steps = 0;
    const auto part = [&](double from, double span) {
        return Progress([&progress, from, span](double f) {
            if (progress)
                progress(from + f * span);
        });
    };
    if (Outcome checked = verifyBackup(path, nullptr, part(0, 0.3)); !checked.ok())
        return checked;
    if (const std::optional<QString> server = storage::archiveServer())
        return restoreOnServer(path, *server, savedCurrent, part);
    if (!settleInterruptedRestore())
        return Outcome{Status::Failed,
                       QStringLiteral("Un ripristino precedente non si può completare: controllare i "
                                      "permessi della cartella %1.")
                           .arg(QDir::toNativeSeparators(env::programFolder()))};
    if (const QStringList copies = otherCopies(); !copies.isEmpty())
        return Outcome{Status::Busy, copiesMessage(copies)};
    if (QString holder; folderBusy(&holder))
        return Outcome{Status::Busy, busyMessage(holder)};

    // The data as they are now, in a backup of their own.
    const QString before = beforeRestorePath(path);
    if (Outcome saved = createBackup(before, nullptr, part(0.3, 0.4)); !saved.ok())
        return saved;
    if (savedCurrent)
        *savedCurrent = before;
    if (stopHere())
        return stopped();

    // 1. Staging.
    const QString staging = folderPath(kStaging);
    if (Outcome extracted = extractBackup(path, staging, part(0.7, 0.3)); !extracted.ok()) {
        QDir(staging).removeRecursively();
        return extracted;
    }
    if (stopHere())
        return stopped();

    FolderHold hold;
    if (QString holder; !hold.take(&holder)) {
        QDir(staging).removeRecursively();
        return Outcome{Status::Busy, busyMessage(holder)};
    }
    if (const QStringList copies = otherCopies(); !copies.isEmpty()) {
        QDir(staging).removeRecursively();
        return Outcome{Status::Busy, copiesMessage(copies)};
    }

    // 2. The marker, whole or not at all.
    const Marker marker{dataItems(env::programFolder()), dataItems(staging)};
    {
        QSaveFile out(folderPath(kMarker));
        if (!out.open(QIODevice::WriteOnly) || out.write(encodeMarker(marker)) < 0 || !out.commit()
            || platform::ArchiveFile::syncFolderOf(folderPath(kMarker)).failed()) {
            QDir(staging).removeRecursively();
            return Outcome{Status::Failed,
                           QStringLiteral("Impossibile scrivere nella cartella %1: il ripristino non è stato fatto.")
                               .arg(QDir::toNativeSeparators(env::programFolder()))};
        }
    }
    if (stopHere())
        return stopped();

    // 3 and 4.
    if (!swapAll(marker) || !finish())
        return g_stopAfter >= 0 && g_steps >= g_stopAfter
            ? stopped()
            : Outcome{Status::Failed,
                      QStringLiteral("Il ripristino non è stato completato: sarà completato al "
                                     "prossimo avvio del programma.")};
    return {};
}

} // namespace backup
