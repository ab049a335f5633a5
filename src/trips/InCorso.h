// InCorso: the list of trips in progress (TfrmInCorso).
#pragma once

#include "shared/ListDialog.h"

// The trips in progress: built when the window is shown from every trip whose
// InCorso is "Sì"; a double click loads the chosen trip into the trip card.
class TfrmInCorso : public ListDialog {
    Q_OBJECT
public:
    explicit TfrmInCorso(QWidget* parent = nullptr);

    RecordList* lstRecords;
    QLabel* lblRigo03;
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    QPushButton* btnStampa;
    QPushButton* btnChiudi;

    void FormShow() override;
    void FormClose() override;

protected:
    void refreshList() override;

public:
    void lstRecordsDblClick();
};
