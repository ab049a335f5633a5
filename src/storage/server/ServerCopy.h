#pragma once

#include "storage/ArchiveError.h"

#include <QString>
#include <QStringList>

#include <functional>

// Moving an office's archives and the files beside them between its folder
// and the server, each way in one go: all of them, or nothing.
namespace storage::server {

enum class CopyOutcome {
    Done,
    TargetNotEmpty, // the database already holds records or files, or the folder archives or files: nothing
                    // was touched
    Failed,         // the server or a file refused (see the error): nothing changed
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

} // namespace storage::server
