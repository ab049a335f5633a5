#pragma once

#include <QString>
#include <QWidget>

class QSvgRenderer;

// A picture that acts as a command: drawn from an SVG or a bitmap, scaled with
// its proportions kept, with a hand cursor, a pressed look and a `clicked`
// signal. With `setClickable(false)` it is a plain picture.
class PictureButton : public QWidget {
    Q_OBJECT
public:
    explicit PictureButton(const QString& objectName, const QString& resource, QWidget* parent = nullptr);

    void setPicture(const QString& resource);
    void setClickable(bool clickable);
    bool isClickable() const { return clickable_; }
    QSize sizeHint() const override;

    // Simulates a click (keyboard shortcuts, tests).
    void click();

    // Lets the picture take the focus with Tab: it then shows a focus frame and
    // Enter or Space click it (the launcher and the deadline menu).
    void setKeyboardFocusable(bool focusable);

Q_SIGNALS:
    void clicked();
    void pressed();
    void released();
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSvgRenderer* svg_ = nullptr;
    QPixmap* bitmap_ = nullptr;
    QSize natural_;
    bool clickable_ = true;
    bool down_ = false;
    bool hover_ = false;
};
