// MenuRiepCosti: the fuel and distance summary request (TfrmMenuRiepCosti), working area 4.
#pragma once

#include "shared/WorkingWindow.h"
#include "summary/DayMonthPicker.h"
#include "summary/core/SummaryRules.h"

class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The fuel and distance summary request: working area 4. The user gives a
// year, optionally a plate and a destination, and an interval of days and
// months of that year; "Visualizza riepilogo" checks them, composes the two
// dates and opens the summary, which reads its input from this window.
class TfrmMenuRiepCosti : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmMenuRiepCosti(QWidget* parent = nullptr);

    QLabel* titAnno;
    QLineEdit* txtAnno;
    QLabel* titEsecutore;
    QLineEdit* txtCliente; // plate filter
    PictureButton* impCliente;
    QLabel* lblCodFisc;
    QLineEdit* txtTarga; // destination filter

    DayMonthPicker* grpDataInizio;
    QLabel* titGiornoInizio;
    QComboBox* txtGiornoInizio;
    QLabel* titMeseInizio;
    QComboBox* txtMeseInizio;
    QLabel* lblAnnoInizio;
    QLabel* lblDataInizio; // hidden: the composed start date

    DayMonthPicker* grpDataFine;
    QLabel* titGiornoFine;
    QComboBox* txtGiornoFine;
    QLabel* titMeseFine;
    QComboBox* txtMeseFine;
    QLabel* lblAnnoFine;
    QLabel* lblDataFine; // hidden: the composed end date

    QLabel* lblCampo01;
    QLabel* lblCampo02;
    QLabel* lblCampo03;
    QPushButton* btnVisualizza;
    QLabel* lblAttendere; // hidden: the wait notice
    QPushButton* btnEsci;

    void FormShow();
    void btnEsciClick();
    void txtAnnoChange(); // the year labels follow the year box
    void txtClienteKeyUp();
    void impClienteClick();
    void btnVisualizzaMouseDown();
    void btnVisualizzaClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilters();
    QWidget* focusTarget(RequestField field) const;
    // Opens the summary of the composed interval; an archive that cannot be
    // read is reported and nothing opens.
    void openSummary();
};
