// Slideshow_Automezzi: the slideshow of the vehicles' photos (TfrmSlideshow_Automezzi).
#pragma once

#include "vehicles/Zoom.h"

class PictureButton;
class QLabel;
class QTimer;

// Shows the photos of every vehicle card in turn, one every six seconds,
// starting again from the first card after the last; a click closes it.
class TfrmSlideshow_Automezzi : public PictureScreen {
    Q_OBJECT
public:
    explicit TfrmSlideshow_Automezzi(QWidget* parent = nullptr);

    QLabel* lblPosizione;     // hidden: the position shown, empty before the first step
    PictureButton* cmdAvanti; // hidden: one step
    PhotoBox* imgBianco;      // hidden: the start picture
    QTimer* Timer;

    void FormShow() override;
    void TimerTimer();
    void cmdAvantiClick();
    void subApriFoto();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool stepping_ = false;
};
