#pragma once

#include "platform/Look.h"

#include <QColor>
#include <QLabel>

class PictureButton;

// The underlined link text of the information, credits and help windows: dark
// blue, orange while the mouse button is held on it or on its picture, dark
// blue again on release. A click (on the text or on the picture) emits
// `clicked`.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    static QColor normalColour() { return look::colour(u"link"); }         // dark blue
    static QColor pressedColour() { return look::colour(u"linkPressed"); } // orange

    LinkLabel(const QString& objectName, const QString& text, QWidget* parent = nullptr);

    // The picture beside the link: pressing it colours the link, clicking it clicks the link.
    void bindPicture(PictureButton* picture);
    // Dark blue (false) or orange (true).
    void setHeld(bool held);
    QColor colour() const { return colour_; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool down_ = false;
    QColor colour_;
};
