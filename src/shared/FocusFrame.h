#pragma once

#include <QFrame>

class QWidget;

// The yellow rectangle behind a field that shows while the field has the
// focus (the `eff...` frames of the password and search windows).
class FocusFrame : public QFrame {
    Q_OBJECT
public:
    // Wraps `field`: the frame becomes its parent-side container.
    FocusFrame(const QString& objectName, QWidget* field, QWidget* parent = nullptr);
    bool isLit() const { return lit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool lit_ = false;
};
