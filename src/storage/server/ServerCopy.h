#pragma once

#include "storage/ArchiveError.h"

#include <QString>

#include <functional>

// Moving an office's archives between its folder and the server, each way in
// one go: all of them, or nothing.
namespace storage::server {

enum class CopyOutcome {
    Done,
    TargetNotEmpty, // the database already holds records, or the folder archives: nothing was touched
    Failed,         // the server or a file refused (see the error): nothing changed
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Done;
    ArchiveError error;
    int archives = 0;
    qint64 records = 0;
};

// Called now and then with the archive being copied and the fraction done of the whole copy.
using CopyProgress = std::function<void(const QString& archive, double fraction)>;

// Copies every archive of `folder` into the database of `connection`, in one
// transaction; refuses a database that holds any record already.
CopyResult copyFolderToServer(const QString& folder, const QString& connection, const CopyProgress& progress = {});

// Writes every archive of the database of `connection` into `folder` (made
// when missing), as the program folder keeps them, all from one snapshot;
// refuses a folder that holds an archive already. A failure half way takes
// the files already written away again.
CopyResult copyServerToFolder(const QString& connection, const QString& folder, const CopyProgress& progress = {});

} // namespace storage::server
