// MenuScadenze: the deadline menu (TfrmMenuScadenze), working area 2: the four deadline lists.
#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "shared/WorkingWindow.h"

class PictureButton;
class QLabel;

// The deadline menu: working area 2. Four picture buttons, one per kind of
// deadline, each opening its list window.
class TfrmMenuScadenze : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmMenuScadenze(QWidget* parent = nullptr);

    QLabel* lblIstruzioni;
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

private:
    // Creates the list window of `kind`, shows it modally and destroys it.
    void openList(DeadlineKind kind);
};
