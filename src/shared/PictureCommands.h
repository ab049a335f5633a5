#pragma once

#include "shared/PictureButton.h"

#include <QKeySequence>
#include <QShortcut>
#include <QSize>
#include <QString>

#include <cstddef>

// A hint followed by the keys that run its command, as the status line and the
// tooltips show it: "Salva la scheda in archivio. (Ctrl+S)".
inline QString hintWithShortcut(const QString& hint, const QKeySequence& keys)
{
    if (keys.isEmpty())
        return hint;
    return hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

// A picture command of a window: the member that holds it, its name, picture,
// size, click handler, the hint the status line shows for it and its keys
// ("Ctrl+S"; empty for none).
template <typename Window>
struct PictureCommand {
    PictureButton* Window::*member;
    const char* name;
    const char* picture;
    QSize size;
    void (Window::*handler)();
    const char* hint;
    const char* shortcut;
};

// Creates the commands in `parent`, stores each in its member, connects its
// handler, binds its keys in the whole window (they press the command, so a
// greyed-out command does nothing), and hands each, with its hint and keys, to
// `showHint` (the window's own way of showing hints); the same text is the
// command's tooltip.
template <typename Window, std::size_t N, typename ShowHint>
void createPictureCommands(Window* window, QWidget* parent, const PictureCommand<Window> (&commands)[N],
                           ShowHint showHint)
{
    for (const PictureCommand<Window>& c : commands) {
        auto* button = new PictureButton(QLatin1String(c.name), QLatin1String(c.picture), parent);
        button->setFixedSize(c.size);
        window->*c.member = button;
        QObject::connect(button, &PictureButton::clicked, window, c.handler);
        const QKeySequence keys(QString::fromLatin1(c.shortcut), QKeySequence::PortableText);
        if (!keys.isEmpty()) {
            auto* shortcut = new QShortcut(keys, window);
            shortcut->setObjectName(QLatin1String(c.name) + QStringLiteral("Keys"));
            QObject::connect(shortcut, &QShortcut::activated, button, &PictureButton::click);
        }
        const QString hint = hintWithShortcut(QString::fromUtf8(c.hint), keys);
        button->setToolTip(hint);
        showHint(button, hint);
    }
}
