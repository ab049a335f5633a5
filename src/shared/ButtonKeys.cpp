/*
 * Installs two application-wide event filters. Each filter is a child of the application, found
 * again by its object name, so a repeated install adds nothing. One filter turns a plain Return or
 * Enter on a focused, enabled, visible push or tool button into a click. The other works at the
 * shortcut-override stage: when the key is a Ctrl/Alt or function-key combination bound to an
 * enabled QShortcut anywhere in the focused widget's window, it keeps the widget from claiming
 * that key.
 */
#include "shared/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QWidget>

namespace {

// Object name by which installEnterPressesButtons recognises a filter it has already installed.
const char* const kName = "enterPressesButtons";

class EnterPressesButtons final : public QObject {
public:
    explicit EnterPressesButtons(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, so that bit is masked out. Any other modifier, or
        // an auto-repeated press, leaves the key to the widget.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat()
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QAbstractButton* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        // Returning true consumes the press, so it does not also reach the button or its window
        // after the click.
        return true;
    }
};

const char* const kCommandKeysName = "commandKeysBeforeBoxes";

// Before a key press reaches the focused widget, the widget is asked whether it
// wants the key for itself (ShortcutOverride). For a key that one of the
// window's commands is bound to the answer is no, whatever the widget says.
class CommandKeysBeforeBoxes final : public QObject {
public:
    explicit CommandKeysBeforeBoxes(QObject* parent) : QObject(parent)
    {
        setObjectName(QLatin1String(kCommandKeysName));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl/Alt combinations and F1 to F35 are checked, so plain typing never triggers the
        // scan of the window's shortcuts.
        const bool commandLike = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!commandLike || !widget)
            return false;
        const QKeySequence pressed(key->keyCombination());
        const auto shortcuts = widget->window()->findChildren<QShortcut*>();
        for (const QShortcut* shortcut : shortcuts) {
            if (shortcut->isEnabled() && shortcut->key() == pressed) {
                // An ignored ShortcutOverride means the widget does not claim the key, so Qt's
                // shortcut handling delivers it to the matching QShortcut.
                event->ignore(); // not the widget's: the shortcut takes it
                return true;
            }
        }
        return false;
    }
};

} // namespace

void installCommandKeysBeforeBoxes(QCoreApplication& application)
{
    // Searches direct children only: the filter is parented to the application, so this finds an
    // earlier install.
    if (application.findChild<QObject*>(QLatin1String(kCommandKeysName), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new CommandKeysBeforeBoxes(&application));
}

void installEnterPressesButtons(QCoreApplication& application)
{
    if (application.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        return; // once is enough
    application.installEventFilter(new EnterPressesButtons(&application));
}
