// MenuScadenze: the deadline menu (TfrmMenuScadenze), working area 2: the four deadline lists.
#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "shared/WorkingWindow.h"

class PictureButton;
class QLabel;
class QPushButton;
class QSpinBox;

// The deadline menu: working area 2. Four picture buttons, one per kind of
// deadline, each opening its list window.
class TfrmMenuScadenze : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmMenuScadenze(QWidget* parent = nullptr);

    QLabel* lblIstruzioni;
    // The lead time of the lists, the badge and the command line, in days
    // ([Scadenze] Preavviso of rotamondo.ini), stored as soon as it changes.
    QLabel* lblPreavviso;
    QSpinBox* spnPreavviso;
    // Writes the deadlines of the coming year into an iCalendar file (.ics)
    // chosen by the user, each with a reminder at the lead time.
    QPushButton* btnCalendario;
    PictureButton* btnRevisione;
    PictureButton* btnTagliando;
    PictureButton* btnAssicurazione;
    PictureButton* btnBollo;
    PictureButton* imgGuida;
    PictureButton* imgEsci;

    void btnRevisioneClick();
    void btnTagliandoClick();
    void btnAssicurazioneClick();
    void btnBolloClick();
    void imgGuidaClick();
    void imgEsciClick();
    void spnPreavvisoChange(int days);
    void btnCalendarioClick();

protected:
    // Reads the lead time again: another workstation may have changed it.
    void showEvent(QShowEvent* event) override;

private:
    // Creates the list window of `kind`, shows it modally and destroys it.
    void openList(DeadlineKind kind);
};
