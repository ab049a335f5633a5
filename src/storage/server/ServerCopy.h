#pragma once

#include "storage/ArchiveError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Moving an office's archives and the files beside them between its folder
// and the server, each way in one go: all of them, or nothing; and putting a
// backup's in place of the server's, in one go as well.
namespace storage::server {

enum class CopyOutcome {
    Done,
    TargetNotEmpty, // the database already holds records or files, or the folder archives or files: nothing
                    // was touched
    Failed,         // the server or a file refused (see the error): nothing changed
    Busy,           // another workstation was writing on the server: nothing changed
    Stopped,        // the caller stopped it half way: nothing changed
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Done;
    ArchiveError error;
    int archives = 0;
    qint64 records = 0;
    int files = 0;
};

// The files beside the archives that a copy carries (storage/StoredFiles.h),
// named as in the program folder.
struct CopiedFiles {
    QStringList folders; // every plain file right inside each, as the program keeps its photos and documents
    QStringList files;   // these, when there
    // The settings the workstations share: what of the folder's file the
    // server keeps, and what of the server's the folder gets back, goes
    // through `sharedPart`.
    QString settings;
    std::function<QByteArray(const QByteArray&)> sharedPart;
    // The files a workstation's first start puts on a server by itself (its
    // password store, its settings): a database holding these and no record
    // takes the folder's in their place.
    QStringList seeded;
};

// Called now and then with the archive or file being copied and the fraction done of the whole copy.
using CopyProgress = std::function<void(const QString& archive, double fraction)>;

// Where the archives and files written to a server come from: the program
// folder (copyFolderToServer), a backup (the restore on a server).
class CopySource {
public:
    struct Archive {
        QString name;
        int recordLength = 0;
        qint64 records = 0; // as counted before the copy: for the progress only
    };
    struct File {
        QString name;          // as in the program folder
        qint64 size = 0;       // for the progress only
        qint64 modifiedMs = 0; // its last write, milliseconds since 1970 (UTC)
    };

    virtual ~CopySource() = default;
    // What there is to copy, counted before anything is written.
    virtual ArchiveError list(std::vector<Archive>& archives, std::vector<File>& files) = 0;
    // Hands the records of `archive` in order to `sink`, in blocks of whole
    // records; `sink` returns false to give up. `copied` receives how many.
    virtual ArchiveError records(const Archive& archive,
                                 const std::function<bool(const char* data, qint64 bytes)>& sink, qint64& copied)
        = 0;
    // The bytes of `file` as the server is to keep them.
    virtual ArchiveError bytes(const File& file, QByteArray& bytes) = 0;
};

// Copies every archive of `folder`, and its files among `files`, into the
// database of `connection`, in one transaction; refuses a database that holds
// any record already, or any file but those of `files.seeded`.
CopyResult copyFolderToServer(const QString& folder, const QString& connection, const CopiedFiles& files,
                              const CopyProgress& progress = {});

// Writes every archive and every file of the database of `connection` into
// `folder` (made when missing), as the program folder keeps them, all from
// one snapshot; refuses a folder that holds an archive already, or a file
// where one of the server's would go. A failure half way takes the files
// already written away again.
CopyResult copyServerToFolder(const QString& connection, const QString& folder, const CopiedFiles& files,
                              const CopyProgress& progress = {});

// What a replacement asks its caller on the way.
struct ReplaceSteps {
    // Once every table of the program is locked, before anything is written:
    // the server's data stay as they are until the end, so that what is read
    // now (the data about to be replaced, saved elsewhere) is what goes.
    // False stops the replacement: result Stopped, nothing changed.
    std::function<bool()> locked;
    // After each archive and file written, still in the transaction: false
    // stops there (as a program killed there would), result Stopped, and the
    // server takes everything back.
    std::function<bool()> going;
};

// Makes the archives and files of the database of `connection` those of
// `source`, in one transaction: the archives and files the source does not
// hold are taken away, those it holds are written whole. First the program's
// tables (the list of archives, every archive, the files) are locked, without
// waiting for them: while another workstation is writing the result is Busy
// and nothing happens. While they are locked the other workstations read the
// data of before and their writes wait, at most the archive's lock time, and
// then fail as on an archive in use: no save is lost unsaid. The archives
// that go are dropped last, once their readers are done (Busy when one is
// not, within the lock time). A failure or a stop anywhere, the program
// killed included, leaves the server as it was.
CopyResult replaceOnServer(const QString& connection, CopySource& source, const ReplaceSteps& steps = {},
                           const CopyProgress& progress = {});

} // namespace storage::server
