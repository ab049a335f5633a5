#pragma once

#include "backup/core/BackupManifest.h"

#include <QString>

#include <functional>
#include <memory>

// A backup: one .zip file holding the archives, the photos, the attached
// documents, the settings, the password store and the manifest. Every result
// is an Outcome whose message speaks to the user, in Italian.
namespace backup {

// How far a long operation is, 0 to 1; called on the thread doing the work.
using Progress = std::function<void(double fraction)>;

enum class Status {
    Done,
    CheckFailed, // the backup is damaged, changed or not one of ours
    Busy,        // another copy of the program is working on the folder
    Failed,      // a file or folder could not be read or written
};

struct Outcome {
    Status status = Status::Done;
    QString message;
    bool ok() const { return status == Status::Done; }
};

// Takes a backup of the program's data into `target` (a .zip path). The data
// are those the program works with: the program folder's archives and files,
// or, with an archive server set (storage/ArchiveServer.h), the server's
// archives, photos, documents and password store, with the settings as the
// program reads them (settings::settingsInUse); a backup holds the same either
// way, and restores into a folder or onto a server alike. It is written
// beside `target` under a temporary name, read back and checked against its
// manifest, then renamed: a file at `target` is always a whole, checked
// backup, and on failure nothing is left. Each archive is copied whole
// records only, as RecordArchive::copyRecords hands them (other copies of the
// program wait at most the copy of one block). Files inside the folder of
// `target` are never taken, so a backup never holds another one. `manifest`
// receives what was written.
Outcome createBackup(const QString& target, Manifest* manifest = nullptr, const Progress& progress = {});

// Checks the backup at `path`: a readable zip, a well-formed manifest of ours,
// every listed file present with its size and SHA-256, nothing unlisted, every
// archive a whole number of its records. Never changes anything.
Outcome verifyBackup(const QString& path, Manifest* manifest = nullptr, const Progress& progress = {});

// Writes every file of the backup at `path` (checked before) into `folder`,
// creating the listed folders; each file is on the disk before this returns.
Outcome extractBackup(const QString& path, const QString& folder, const Progress& progress = {});

// Reads the files of a backup (checked before) one at a time, each checked
// again against its manifest as it is read: the file may have changed since.
class BackupReader {
public:
    explicit BackupReader(const QString& path);
    ~BackupReader();
    BackupReader(const BackupReader&) = delete;
    BackupReader& operator=(const BackupReader&) = delete;

    // Opens the zip and reads its manifest.
    Outcome open();
    const Manifest& manifest() const { return manifest_; }
    // Hands the bytes of `file`, one of the manifest's, to `sink` in blocks.
    // When `sink` returns false the result is Failed with no message (the
    // caller tells why); bytes that are not the listed ones are CheckFailed.
    Outcome read(const ManifestFile& file, const std::function<bool(const char* data, qint64 bytes)>& sink);

private:
    struct Zip;
    QString path_;
    std::unique_ptr<Zip> zip_;
    Manifest manifest_;
};

// The files and folders of the program folder a backup takes, relative to it,
// sorted; the files of `skipFolder` (a backup folder inside it) are left out.
// The folder's own, whatever the archive server.
void listData(const QString& programFolder, const QString& skipFolder, QStringList& folders, QStringList& files);

// Makes the writes of a backup file fail as on a full disk once `bytes` bytes
// have been written, while it lives (one at a time).
class DiskFullAfter {
public:
    explicit DiskFullAfter(qint64 bytes);
    ~DiskFullAfter();
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;
};

} // namespace backup
