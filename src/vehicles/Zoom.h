#pragma once

#include <QDialog>

class PhotoBox;
class QFrame;

// The card's photo as large as the screen allows; a click closes it.
class TfrmZoom : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZoom(QWidget* parent = nullptr);

    QFrame* panContainer;
    PhotoBox* imgFoto;

    void FormShow();
    void imgFotoClick();
    void panContainerClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The area the zoom and the slideshow give their picture: the screen of
// `window` less 60 across and 90 down.
QSize screenPictureArea(const QWidget* window);
