#pragma once

#include "backup/core/BackupFile.h"

#include <QDateTime>
#include <QList>

#include <QString>
#include <optional>

// Where backups go, what they are called, and the automatic backup the
// program takes when it closes. The settings are in rotamondo.ini:
//
//   [CopiaSicurezza]
//   Cartella=Backup        the backup folder; relative to the program folder
//   Frequenza=giornaliera  giornaliera, settimanale, mensile, mai, or a number of days
//   Conserva=7             how many automatic backups are kept
namespace backup {

enum class BackupKind {
    Manual,        // Rotamondo_2025-03-10_09-30-00.zip
    Automatic,     // Automatica_2025-03-10_09-30-00.zip
    BeforeRestore, // Prima_del_ripristino_2025-03-10_09-30-00.zip
};

struct Schedule {
    QString folder;    // absolute
    int everyDays = 1; // 0: never
    int keep = 7;
};

// The settings, with the defaults for what is missing or unreadable.
Schedule schedule();
QString backupFolder();
QString backupName(BackupKind kind, const QDateTime& time);

// A backup file found in the backup folder.
struct BackupListing {
    QString path;    // absolute
    qint64 size = 0; // bytes
    QDateTime taken; // from the stamp in its name, else the file's time
    BackupKind kind = BackupKind::Manual;
    bool named = false; // its name is one the program gives
};

// The .zip files of the backup folder, newest first.
QList<BackupListing> listBackups();

// What the last check of a backup found, kept in the file ".verifiche" of the
// backup folder, so that the list of backups checks each file once and not at
// every opening: a record counts only while the file keeps its size and time.
struct KnownCheck {
    Status status = Status::Done;
    QDateTime created; // the time the backup tells, when it checks out
};
std::optional<KnownCheck> knownCheck(const BackupListing& file);
// Keeps what a check of the backup at `path` (in the backup folder) found;
// a folder that cannot be written only costs a check at the next opening.
void noteCheck(const QString& path, const Outcome& check, const Manifest& manifest);

// Takes an automatic backup when the newest one in the backup folder is at
// least the set number of days old (by date) or there is none, then deletes
// the oldest automatic backups beyond the number to keep. Other files of the
// folder are never touched. `taken` tells whether a backup was written.
Outcome automaticBackup(bool* taken = nullptr, const Progress& progress = {});

} // namespace backup
