#pragma once

#include "backup/core/BackupFile.h"

// Putting a backup back into the program folder.
namespace backup {

// Restores the backup at `path` into the program folder. The backup is
// checked first; nothing happens while another copy of the program is open on
// the folder (InUse) or working on one of the archives (Busy). The current data are saved first as a backup
// of their own in the backup folder (its path goes to `savedCurrent`). Then
// the folder holds either the data it had or the backup's, never a mix, even
// when the program stops half way: see Restore.cpp.
Outcome restoreBackup(const QString& path, QString* savedCurrent = nullptr, const Progress& progress = {});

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
// program had been killed there: nothing is undone nor cleaned.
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
