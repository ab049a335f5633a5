#pragma once

#include "shared/RecordList.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The trips in progress: built when the window is shown from every trip whose
// InCorso is "Sì"; a double click loads the chosen trip into the trip card.
class TfrmInCorso : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInCorso(QWidget* parent = nullptr);

    RecordList* lstRecords;
    QLabel* lblRigo03;
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    QPushButton* btnStampa;
    QPushButton* btnChiudi;

    void FormShow();
    void FormClose();
    void btnChiudiClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListFinder finder_;
};
