#pragma once

#include "backup/core/BackupFile.h"

// Putting a backup back into the program folder.
namespace backup {

// Restores the backup at `path` into the program folder, or onto the archive
// server when one is set. The backup is checked first; nothing happens while
// another copy of the program is open on the folder (InUse) or working on one
// of the archives (Busy). The current data are saved first as a backup of
// their own in the backup folder (its path goes to `savedCurrent`). Then the
// folder holds either the data it had or the backup's, never a mix, even when
// the program stops half way: see Restore.cpp.
//
// On a server the archives and files of the server become the backup's in
// one transaction (storage::server::replaceOnServer), the tables locked from
// before the current data are saved to the end: a failure or a stop anywhere
// leaves the server as it was. Of the settings the server takes the shared
// part; the sections each workstation keeps stay in its rotamondo.ini, and
// nothing is written into the program folder but the backup of before. The
// server keeps only the files the program puts there: files of the backup in
// sub-folders of the photos or documents are left out, and the message of
// the outcome, done as it is, says how many.
Outcome restoreBackup(const QString& path, QString* savedCurrent = nullptr, const Progress& progress = {});

// Whether a restore puts the data on the archive server rather than into the
// program folder: the other workstations then work on the restored data too.
bool restoresOnServer();

// Finishes a restore that stopped half way in the program folder, or clears
// what it left when it stopped before the swap began. Called at start-up and
// before every restore. False when a file could not be moved (the marker then
// stays, and the next start tries again).
bool settleInterruptedRestore();

// True while a restore that stopped half way waits to be completed (at the
// next start of the program).
bool restorePending();

// Tells whether another copy of the program is working on an archive of the
// program folder right now; `holder` receives that archive's name.
bool folderBusy(QString* holder = nullptr);

// Stops every restore after `steps` of its steps while it lives, as if the
// program had been killed there: nothing is undone nor cleaned (on a server,
// its transaction ends uncommitted, as with the program killed).
// `stepsTaken()` counts the steps the last restore took.
class StopRestoreAfter {
public:
    explicit StopRestoreAfter(int steps);
    ~StopRestoreAfter();
    StopRestoreAfter(const StopRestoreAfter&) = delete;
    StopRestoreAfter& operator=(const StopRestoreAfter&) = delete;
    static int stepsTaken();
};

} // namespace backup
