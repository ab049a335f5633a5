// Backup: the backup window (TfrmBackup): the backups taken, a new one, its check and its restore.
#pragma once

#include "backup/core/BackupSchedule.h"
#include "shared/ListDialog.h"

#include <QList>

class QLabel;
class QPushButton;
class RecordList;

// The backups of the backup folder, newest first, each with its date, its
// size and whether it checks out; a backup taken now, the check of the one
// selected and its restore. A restore that is done closes the window with
// restored() true: the program then closes, since its windows hold the data
// of before.
class TfrmBackup : public ListDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget* parent = nullptr);

    QLabel* lblCartella;
    RecordList* lstRecords;
    QLabel* lblRigo03;
    QPushButton* btnBackup;
    QPushButton* btnVerifica;
    QPushButton* btnRipristina;
    QPushButton* btnChiudi;

    void FormShow() override;
    void FormClose() override;

protected:
    // The backups listed again, the one selected staying selected.
    void refreshList() override;

public:
    void btnBackupClick();
    void btnVerificaClick();
    void btnRipristinaClick();

    bool restored() const { return restored_; }

    // What the list shows of one backup.
    struct Shown {
        backup::BackupListing file;
        backup::Outcome check;
        backup::Manifest manifest;
    };
    const QList<Shown>& shown() const { return shown_; }

private:
    // Lists the backups again, checking those not checked yet; `select` is
    // the path of the one to select.
    void fill(const QString& select = {});
    // The selected backup; nullptr (and a warning naming `what`) when none is.
    const Shown* selected(const QString& what);
    // Checks the backup at `index` again, with its progress shown.
    void check(int index);

    QList<Shown> shown_;
    bool restored_ = false;
};
