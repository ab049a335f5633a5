// MenuRiepCosti: the fuel and distance summary request (TfrmMenuRiepCosti), working area 4.
#pragma once

#include "shared/WorkingWindow.h"
#include "summary/core/SummaryRules.h"

#include <array>

class PictureButton;
class QComboBox;
class QGroupBox;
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

    QGroupBox* grpDataInizio;
    QLabel* titGiornoInizio;
    QComboBox* txtGiornoInizio;
    QLabel* titMeseInizio;
    QComboBox* txtMeseInizio;
    QLabel* lblAnnoInizio;
    QLabel* lblDataInizio; // hidden: the composed start date

    QGroupBox* grpDataFine;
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
    QGroupBox* buildInterval(const char* group, const QString& title, const char* dayCaption, QComboBox*& day,
                             const char* monthCaption, QComboBox*& month, QLabel*& year, const char* yearLabel);
    // The four day and month boxes, in Enter order, and the control after each.
    std::array<QComboBox*, 4> pickBoxes() const;
    QWidget* nextAfter(QComboBox* box) const;
    // Leaving a day or month box: a text that is not a day (a month) is emptied.
    void pickBoxLeft(QComboBox* box);
    QWidget* focusTarget(RequestField field) const;
    // Opens the summary of the composed interval; an archive that cannot be
    // read is reported and nothing opens.
    void openSummary();
};
