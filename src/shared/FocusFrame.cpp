/*
 * Shows a coloured backdrop behind one wrapped field while that field has the focus. The
 * constructor sets the field in a 4-pixel margin and filters its events; the filter sets lit_ on
 * FocusIn and clears it on FocusOut, then repaints.
 */
#include "shared/FocusFrame.h"

#include "platform/Look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

FocusFrame::FocusFrame(const QString& objectName, QWidget* field, QWidget* parent) : QFrame(parent)
{
    setObjectName(objectName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(field);
    field->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        lit_ = event->type() == QEvent::FocusIn;
        update();
    }
    return QFrame::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    // Unlit frames paint nothing, so the parent's background shows through; a lit frame fills its
    // whole rectangle, which shows as a ring around the field.
    if (!lit_)
        return;
    QPainter p(this);
    p.fillRect(rect(), look::colour(u"focus"));
}
