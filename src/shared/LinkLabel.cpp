/*
 * An underlined bold label that works as a link. A left press turns it orange; a left release
 * turns it dark blue and emits clicked only when the release falls inside the label. bindPicture
 * gives a PictureButton's press, release and click the same effects.
 */
#include "shared/LinkLabel.h"

#include "shared/PictureButton.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& objectName, const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    f.setBold(true);
    setFont(f);
    // Sets the starting dark blue through the style sheet.
    setHeld(false);
}

void LinkLabel::bindPicture(PictureButton* picture)
{
    connect(picture, &PictureButton::pressed, this, [this] { setHeld(true); });
    connect(picture, &PictureButton::released, this, [this] { setHeld(false); });
    connect(picture, &PictureButton::clicked, this, &LinkLabel::clicked);
}

void LinkLabel::setHeld(bool held)
{
    colour_ = held ? pressedColour() : normalColour();
    setStyleSheet(QStringLiteral("color: %1;").arg(colour_.name()));
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    down_ = true;
    setHeld(true);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no left press before it goes to QLabel, so it cannot emit clicked.
    if (event->button() != Qt::LeftButton || !down_)
        return QLabel::mouseReleaseEvent(event);
    down_ = false;
    setHeld(false);
    // Dragging off the label before releasing cancels the click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
