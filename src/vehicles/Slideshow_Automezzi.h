#pragma once

#include <QDialog>

class PhotoBox;
class PictureButton;
class QFrame;
class QLabel;
class QTimer;

// Shows the photos of every vehicle card in turn, one every six seconds,
// starting again from the first card after the last; a click closes it.
class TfrmSlideshow_Automezzi : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSlideshow_Automezzi(QWidget* parent = nullptr);

    QFrame* panContainer;
    PhotoBox* imgFoto;
    QLabel* lblPosizione;    // hidden: the position shown, empty before the first step
    PictureButton* cmdAvanti; // hidden: one step
    PhotoBox* imgBianco;     // hidden: the start picture
    QTimer* Timer;

    void FormShow();
    void TimerTimer();
    void cmdAvantiClick();
    void subApriFoto();
    void imgFotoClick();
    void panContainerClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool stepping_ = false;
};
