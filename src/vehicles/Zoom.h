// Zoom: the full-screen view of a card's photo (TfrmZoom).
#pragma once

#include <QDialog>

class PhotoBox;
class QFrame;

// A maximised window that shows one picture as large as the screen allows,
// centred; a click on the picture or around it closes the window. The zoom
// and the slideshow are both one.
class PictureScreen : public QDialog {
    Q_OBJECT
public:
    PictureScreen(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    QFrame* panContainer;
    PhotoBox* imgFoto;

    // Sizes the picture to the screen.
    virtual void FormShow();
    void imgFotoClick();
    void panContainerClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The card's photo as large as the screen allows; a click closes it.
class TfrmZoom : public PictureScreen {
    Q_OBJECT
public:
    explicit TfrmZoom(QWidget* parent = nullptr);
};

// The area the zoom and the slideshow give their picture: the screen of
// `window` less 60 across and 90 down.
QSize screenPictureArea(const QWidget* window);
