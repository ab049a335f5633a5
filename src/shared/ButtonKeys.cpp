#include "shared/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

const char* const kName = "enterPressesButtons";

class EnterPressesButtons final : public QObject {
public:
    explicit EnterPressesButtons(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat()
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QAbstractButton* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void installEnterPressesButtons(QCoreApplication& application)
{
    if (application.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        return; // once is enough
    application.installEventFilter(new EnterPressesButtons(&application));
}
