/*
 * Gives the program one way to read and write whole files, whether they sit in a folder on disk or
 * on an archive server. storeFor turns the caller's name into the name a FileStore knows and picks
 * the engine: a FolderStore rooted at the program folder, the server's engine, or a FolderStore
 * with no root for absolute paths outside the program folder. The free functions in files copy the
 * name, call storeFor and forward one call, so each call builds a fresh engine. localPath and
 * removeLocalCopies keep the folder of local copies that the desktop opens in place of server
 * files.
 */
#include "storage/StoredFiles.h"

#include "storage/ArchiveServer.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeWrite.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace storage {
namespace {

// The files of a folder: the program folder, or none for absolute paths.
class FolderStore final : public FileStore {
public:
    // An empty root makes path() hand names through unchanged, which is how absolute paths outside
    // the program folder are served.
    explicit FolderStore(QString root) : root_(std::move(root)) { }

    ArchiveError read(const QString& name, QByteArray& bytes) override
    {
        bytes.clear();
        const QString file = path(name);
        if (!QFileInfo::exists(file)) // a link to nothing holds nothing to read
            return ArchiveError(ArchiveError::NotFound, file);
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return ArchiveError(ArchiveError::IO, file, QStringLiteral("lettura: ") + in.errorString());
        bytes = in.readAll();
        if (in.error() != QFileDevice::NoError) {
            // A failed readAll may already have delivered part of the file; clearing it keeps
            // callers from working on a truncated copy.
            bytes.clear();
            return ArchiveError(ArchiveError::IO, file, QStringLiteral("lettura: ") + in.errorString());
        }
        return {};
    }

    ArchiveError write(const QString& name, const QByteArray& bytes) override
    {
        const QString file = path(name);
        // The parent folders are made first, since the save file cannot be opened inside a folder
        // that is missing.
        if (auto error = makeFolderOf(file); error.failed())
            return error;
        return writeWhole(file, file, bytes);
    }

    // The bytes go to a file of a passing name first and take `name` only once
    // they all reached the disk; rename never replaces a file that is there.
    ArchiveError create(const QString& name, const QByteArray& bytes) override
    {
        const QString file = path(name);
        if (auto error = makeFolderOf(file); error.failed())
            return error;
        // The temporary file sits beside the target, so the rename below only changes its name;
        // the random part keeps two creates of the same name, here or on another workstation, from
        // sharing one temporary file.
        const QString part = QFileInfo(file).absolutePath() + QStringLiteral("/.nuovo-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
        if (auto error = writeWhole(part, file, bytes); error.failed())
            return error;
        if (QFile::rename(part, file))
            return {};
        // The rename failed, so the temporary file is dropped and the cause is read from what is
        // at the target: a name taken meanwhile, a dangling link included, gives Changed, and
        // anything else gives IO.
        QFile::remove(part);
        const QFileInfo there(file);
        if (there.exists() || there.isSymLink())
            return ArchiveError(ArchiveError::Changed, file, QStringLiteral("il file c'è già"));
        return ArchiveError(ArchiveError::IO, file, QStringLiteral("il file non prende il suo nome"));
    }

    ArchiveError stat(const QString& name, std::optional<StoredFile>& file) override
    {
        file.reset();
        const QFileInfo info(path(name));
        // A link to nothing is not found by exists() yet still holds the name, so it is reported
        // as being there.
        if (!info.exists() && !info.isSymLink())
            return {};
        const bool plain = info.isFile() && !info.isSymLink();
        file = StoredFile{name, plain ? info.size() : 0, info.lastModified().toMSecsSinceEpoch()};
        return {};
    }

    ArchiveError remove(const QString& name) override
    {
        const QString file = path(name);
        // The result of QFile::remove is not relied on; success means nothing is left at the name,
        // which also makes removing an absent file succeed.
        QFile::remove(file);
        const QFileInfo left(file);
        if (left.exists() || left.isSymLink())
            return ArchiveError(ArchiveError::IO, file, QStringLiteral("il file non si lascia togliere"));
        return {};
    }

    ArchiveError list(const QString& folder, std::vector<StoredFile>& files) override
    {
        files.clear();
        // QDir::Files keeps only files, a missing folder yields an empty list rather than an
        // error, and QDir::Name sorts the entries by name.
        const QFileInfoList entries = QDir(path(folder)).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& info : entries)
            files.push_back({info.fileName(), info.size(), info.lastModified().toMSecsSinceEpoch()});
        return {};
    }

private:
    // With root /p, "a/b.jpg" gives /p/a/b.jpg and "" gives /p itself, which list() uses for the
    // program folder; with no root the name is already the whole path.
    QString path(const QString& name) const
    {
        if (root_.isEmpty())
            return name;
        return name.isEmpty() ? root_ : root_ + QLatin1Char('/') + name;
    }

    // Writes `bytes` as the file `target`, all of them or none; the errors name `file`.
    static ArchiveError writeWhole(const QString& target, const QString& file, const QByteArray& bytes)
    {
        // QSaveFile writes to a temporary file, and commitWhole puts it in place only when all of
        // `bytes` reached it, so `target` never holds a partial write.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return ArchiveError(ArchiveError::IO, file, QStringLiteral("scrittura: ") + out.errorString());
        out.write(bytes);
        if (!commitWhole(out))
            return ArchiveError(ArchiveError::IO, file, QStringLiteral("scrittura: ") + out.errorString());
        return {};
    }

    static ArchiveError makeFolderOf(const QString& file)
    {
        const QString folder = QFileInfo(file).absolutePath();
        // mkpath succeeds as well when the folder is already there.
        if (QDir().mkpath(folder))
            return {};
        return ArchiveError(ArchiveError::IO, file, QStringLiteral("la cartella %1 non si lascia creare").arg(folder));
    }

    QString root_;
};

} // namespace

namespace files {

std::unique_ptr<FileStore> folderStore(const QString& folder)
{
    return std::make_unique<FolderStore>(folder);
}

namespace {

// Makes `name` a name inside the program folder; false for an absolute path outside it.
bool insideProgramFolder(QString& name, const QString& folder)
{
    if (!QDir::isAbsolutePath(name)) {
        // A relative name counts as inside and is only tidied: "Autoparco//x.jpg" becomes
        // "Autoparco/x.jpg".
        name = QDir::cleanPath(name);
        return true;
    }
    // With folder /p, /p/Autoparco/x.jpg gives "Autoparco/x.jpg", while /q/x gives "../q/x" and is
    // outside; a result that is still absolute, as on another drive, is outside as well.
    const QString inside = QDir(folder).relativeFilePath(QDir::cleanPath(name));
    if (inside.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(inside))
        return false;
    name = inside;
    return true;
}

} // namespace

std::unique_ptr<FileStore> storeFor(QString& name)
{
    const QString folder = programFolder();
    // The place is settled before the server is asked, so an absolute path outside the program
    // folder stays a file even with a server set.
    if (!insideProgramFolder(name, folder))
        return folderStore(QString()); // outside the program folder: always a file
    if (const std::optional<QString> server = archiveServer())
        return makeServerFiles(*server);
    return folderStore(folder);
}

ArchiveError read(const QString& name, QByteArray& bytes)
{
    // storeFor rewrites the name it is given, so each call works on a copy and leaves the caller's
    // name alone.
    QString inside = name;
    return storeFor(inside)->read(inside, bytes);
}

ArchiveError write(const QString& name, const QByteArray& bytes)
{
    QString inside = name;
    return storeFor(inside)->write(inside, bytes);
}

ArchiveError create(const QString& name, const QByteArray& bytes)
{
    QString inside = name;
    return storeFor(inside)->create(inside, bytes);
}

ArchiveError stat(const QString& name, std::optional<StoredFile>& file)
{
    QString inside = name;
    return storeFor(inside)->stat(inside, file);
}

ArchiveError remove(const QString& name)
{
    QString inside = name;
    return storeFor(inside)->remove(inside);
}

ArchiveError list(const QString& folder, std::vector<StoredFile>& files)
{
    QString inside = folder;
    // cleanPath keeps "." as ".", which is turned into the empty name: the program folder itself,
    // as list() expects.
    return storeFor(inside)->list(inside == QLatin1String(".") ? QString() : inside, files);
}

bool onServer(const QString& name)
{
    QString inside = name;
    // Answers without building an engine: a server is set and the name falls inside the program
    // folder.
    return archiveServer() && insideProgramFolder(inside, programFolder());
}

bool exists(const QString& name)
{
    std::optional<StoredFile> file;
    return stat(name, file).failed() || file.has_value();
}

ArchiveError localPath(const QString& name, QString& path)
{
    QString inside = name;
    const std::unique_ptr<FileStore> store = storeFor(inside);
    // Nothing is copied for a file on disk; `inside` is already relative for a name within the
    // program folder, so /p/Autoparco/x.jpg comes back as the program folder joined with
    // Autoparco/x.jpg.
    if (!onServer(name)) {
        path = QDir::isAbsolutePath(inside) ? inside : programFolder() + QLatin1Char('/') + inside;
        return {};
    }
    // The copy mirrors the server name under the folder of local copies, so Autoparco/x.jpg goes
    // to Copie_dal_server/Autoparco/x.jpg; `path` is set even when the copy then fails.
    const QString copies = programFolder() + QLatin1Char('/') + QLatin1String(kLocalCopies);
    path = copies + QLatin1Char('/') + inside;
    QByteArray bytes;
    const ArchiveError error = store->read(inside, bytes);
    // A FolderStore rooted at the copies folder gives the copy the all-or-nothing write and makes
    // any subfolder it needs.
    FolderStore local(copies);
    if (error.kind() == ArchiveError::NotFound) {
        (void)local.remove(inside); // no stale copy stands in for a file that is gone
        return error;
    }
    if (error.failed())
        return error;
    return local.write(inside, bytes);
}

void removeLocalCopies(const QDateTime& writtenBefore)
{
    const QString copies = programFolder() + QLatin1Char('/') + QLatin1String(kLocalCopies);
    QStringList folders;
    // Hidden and system entries are included so that nothing under the copies folder is passed
    // over; subfolders are walked, but links to folders are not followed.
    QDirIterator it(copies, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A link to a folder is handled like a copy: removed by its age, never entered or emptied.
        if (info.isDir() && !info.isSymLink())
            folders << info.filePath();
        else if (info.lastModified() < writtenBefore)
            QFile::remove(info.filePath());
    }
    // The deepest first, so that a folder emptied of its folders goes as well;
    // rmdir leaves alone a folder that still holds a copy.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString& folder : folders)
        QDir().rmdir(folder);
}

} // namespace files
} // namespace storage
