/*
 * Draws an SVG or bitmap resource scaled to fit the widget, proportions kept and centred, and
 * turns mouse and key presses into pressed, released and clicked signals. The hover and down flags
 * set by the mouse handlers only change the drawing; clickable_ gates clicks and the hand cursor,
 * and the focus policy decides whether Enter or Space click.
 */
#include "shared/PictureButton.h"

#include "platform/Look.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

PictureButton::PictureButton(const QString& objectName, const QString& resource, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    setPicture(resource);
    setClickable(true);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setPicture(const QString& resource)
{
    // Both pictures are dropped first, so a new resource replaces either kind; an empty name
    // leaves no picture but keeps the previous natural_ size.
    delete svg_;
    svg_ = nullptr;
    delete bitmap_;
    bitmap_ = nullptr;
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        svg_ = new QSvgRenderer(resource, this);
        natural_ = svg_->defaultSize();
    } else if (!resource.isEmpty()) {
        bitmap_ = new QPixmap(resource);
        natural_ = bitmap_->size();
    }
    updateGeometry();
    update();
}

void PictureButton::setClickable(bool clickable)
{
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize PictureButton::sizeHint() const
{
    // With no picture size known the hint falls back to 32 by 32.
    return natural_.isValid() ? natural_ : QSize(32, 32);
}

void PictureButton::click()
{
    // Shortcuts and keys come through here, emitting all three signals in press order, but only
    // when a mouse click could also happen.
    if (!clickable_ || !isEnabled())
        return;
    Q_EMIT pressed();
    Q_EMIT released();
    Q_EMIT clicked();
}

void PictureButton::setKeyboardFocusable(bool focusable)
{
    setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Keypad Enter carries KeypadModifier, so that bit is masked off; any other modifier, or a
    // widget that cannot take focus, passes the key on.
    if (activates && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focusPolicy() != Qt::NoFocus) {
        event->accept();
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With no picture size the whole widget is the target; a 64x32 picture in a 100x100 widget
    // scales to 100x50, drawn at y 25.
    QSizeF size = natural_.isValid() ? QSizeF(natural_) : QSizeF(this->size());
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    if (down_)
        target.translate(1, 1);
    if (!isEnabled())
        p.setOpacity(0.4);
    if (svg_)
        svg_->render(&p, target);
    else if (bitmap_)
        p.drawPixmap(target, *bitmap_, QRectF(bitmap_->rect()));
    if (clickable_ && hover_ && isEnabled()) {
        p.setOpacity(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(target, 4, 4);
    }
    if (hasFocus()) {
        // The focus frame: a blue rounded border just inside the picture's area.
        p.setOpacity(1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(look::colour(u"pressed"), 3));
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !clickable_)
        return QWidget::mousePressEvent(event);
    down_ = true;
    update();
    Q_EMIT pressed();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after this widget saw the press, and clicked fires only with the
    // pointer still inside, so dragging off cancels it.
    if (event->button() != Qt::LeftButton || !down_)
        return QWidget::mouseReleaseEvent(event);
    down_ = false;
    update();
    Q_EMIT released();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    Q_EMIT hovered();
    QWidget::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QWidget::leaveEvent(event);
}
