/*
 * Keeps a status label in step with the mouse. setHint and clearsHint tag widgets with dynamic
 * properties and route their events to one event filter. The filter writes a control's hint when
 * the mouse enters the control and empties the line on moves over tagged areas. Until
 * setStatusLine is called, or after the label is destroyed, the filter changes nothing.
 */
#include "shared/StatusHints.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace {

const char* const kHint = "hint";
const char* const kClearsHint = "clearsHint";

} // namespace

StatusHints::StatusHints(QObject* parent) : QObject(parent) { }

void StatusHints::setStatusLine(QLabel* line)
{
    line_ = line;
}

void StatusHints::setHint(QWidget* control, const QString& hint)
{
    control->setProperty(kHint, hint);
    control->installEventFilter(this);
}

void StatusHints::clearsHint(QWidget* area)
{
    area->setMouseTracking(true);
    area->setProperty(kClearsHint, true);
    area->installEventFilter(this);
}

bool StatusHints::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !line_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Enter && widget->property(kHint).isValid()) {
        line_->setText(widget->property(kHint).toString());
    } else if (event->type() == QEvent::MouseMove && widget->property(kClearsHint).toBool()) {
        // A move over a control without tracking reaches its parent too:
        // only an area actually under the mouse empties the line.
        QWidget* under = widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // childAt returns null when the point lies on the area itself.
        if (!under || under->property(kClearsHint).toBool())
            line_->clear();
    }
    return QObject::eventFilter(watched, event);
}
