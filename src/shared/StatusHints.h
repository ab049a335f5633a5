#pragma once

// The hints of a window's status line: a control shows its hint there while
// the mouse is over it, and the bare areas of the window empty the line.

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

class StatusHints : public QObject {
    Q_OBJECT
public:
    // `parent` owns the helper (the window whose status line it fills).
    explicit StatusHints(QObject* parent);

    // The label the hints are written on.
    void setStatusLine(QLabel* line);
    // Entering `control` with the mouse writes `hint` on the status line.
    void setHint(QWidget* control, const QString& hint);
    // Moving the mouse over `area` itself, or over a child that empties the
    // line too, empties the status line; over any other control it stays.
    void clearsHint(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLabel> line_;
};
