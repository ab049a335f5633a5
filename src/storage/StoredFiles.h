#pragma once

#include "storage/ArchiveError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The files the program keeps beside its archives: the photos (Autoparco),
// the attached documents (Documenti_Allegati), the password store and the
// settings the workstations share. Each is read and written whole.
//
// A file is named by its path inside the program folder ("Autoparco/
// Scheda_Veicolo_12.jpg"); an absolute path inside the program folder counts as
// that name. With an archive server set (storage/ArchiveServer.h) those files
// are rows of the server's table of files, so that every workstation sees the
// same ones; otherwise, and for an absolute path outside the program folder,
// they are the files of the folder.
namespace storage {

struct StoredFile {
    QString name;          // inside its folder, for list(); the whole name for stat()
    qint64 size = 0;       // bytes
    qint64 modifiedMs = 0; // the last write, milliseconds since 1970 (UTC)
    bool operator==(const StoredFile&) const = default;
};

// One place the files live in. Every call stands alone: nothing stays open
// between them.
class FileStore {
public:
    virtual ~FileStore() = default;

    // The bytes of `name`; NotFound when there is no such file.
    virtual ArchiveError read(const QString& name, QByteArray& bytes) = 0;
    // Makes `bytes` the file `name`, all or nothing: a write that fails half
    // way leaves the file as it was. The folders on the way are made.
    virtual ArchiveError write(const QString& name, const QByteArray& bytes) = 0;
    // As write(), only while there is no file `name`: when one is there (put
    // there meanwhile by another workstation), nothing is written and the
    // result is Changed.
    virtual ArchiveError create(const QString& name, const QByteArray& bytes) = 0;
    // What there is at `name`: nothing (an empty `file`) or a file. Anything
    // there that is not a plain file (a folder, a link) is there, with size 0.
    virtual ArchiveError stat(const QString& name, std::optional<StoredFile>& file) = 0;
    // Takes `name` away; fine when there was none.
    virtual ArchiveError remove(const QString& name) = 0;
    // The plain files right inside `folder` ("" for the program folder itself),
    // by name; a missing folder holds none.
    virtual ArchiveError list(const QString& folder, std::vector<StoredFile>& files) = 0;
};

namespace files {

// The engine of `name`: the server's table when a server is set and the name
// is inside the program folder, the folder's files otherwise. `name` becomes
// the name that engine knows the file by.
std::unique_ptr<FileStore> storeFor(QString& name);

// The calls of FileStore on the engine of `name`.
ArchiveError read(const QString& name, QByteArray& bytes);
ArchiveError write(const QString& name, const QByteArray& bytes);
ArchiveError create(const QString& name, const QByteArray& bytes);
ArchiveError stat(const QString& name, std::optional<StoredFile>& file);
ArchiveError remove(const QString& name);
ArchiveError list(const QString& folder, std::vector<StoredFile>& files);

// Whether `name` lives on the server rather than in a folder.
bool onServer(const QString& name);

// Whether something is at `name`; true when that cannot be told, so that the
// caller never takes a file it cannot see for a free name.
bool exists(const QString& name);

// A path the desktop can open for `name`: its own file in the program folder,
// or, when the file is on the server, a copy of it written to the folder of
// local copies (kLocalCopies in the program folder). NotFound when the server
// has no such file; a copy left from before is taken away then.
inline constexpr const char* kLocalCopies = "Copie_dal_server";
ArchiveError localPath(const QString& name, QString& path);

// Takes away the local copies last written before `writtenBefore`, and the
// folders of copies they leave empty; a copy that will not go (still open
// elsewhere) stays for another time. Nothing outside the folder of local
// copies is touched.
void removeLocalCopies(const QDateTime& writtenBefore);

// The files of the program folder alone, whatever the server: the engine of
// before, for the tests and the copies to and from the server.
std::unique_ptr<FileStore> folderStore(const QString& folder);

} // namespace files

// The server's engine (storage/server/ServerFiles.h).
std::unique_ptr<FileStore> makeServerFiles(const QString& connection);

} // namespace storage
