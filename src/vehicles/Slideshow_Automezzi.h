// Slideshow_Automezzi: the slideshow of the vehicles' photos (TfrmSlideshow_Automezzi).
#pragma once

#include "vehicles/Zoom.h"

class PictureButton;
class QLabel;
class QTimer;

// Shows the photos of the vehicle cards that have one, in turn, one every six
// seconds, each with its plate, make and model, starting again from the first
// after the last; a click closes it. Cards without a photo are skipped: the
// default drawing is no photo of a vehicle.
class TfrmSlideshow_Automezzi : public PictureScreen {
    Q_OBJECT
public:
    explicit TfrmSlideshow_Automezzi(QWidget* parent = nullptr);

    QLabel* lblPosizione;     // hidden: the position shown, empty before the first step
    QLabel* lblDidascalia;    // under the photo: plate, make and model of the card shown
    PictureButton* cmdAvanti; // hidden: one step
    PhotoBox* imgBianco;      // hidden: the start picture
    QTimer* Timer;

    void FormShow() override;
    void TimerTimer();
    void cmdAvantiClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool stepping_ = false;
};
