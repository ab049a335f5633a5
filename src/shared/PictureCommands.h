#pragma once

#include "shared/PictureButton.h"

#include <QSize>
#include <QString>

#include <cstddef>

// A picture command of a window: the member that holds it, its name, picture,
// size, click handler and the hint the status line shows for it.
template <typename Window>
struct PictureCommand {
    PictureButton* Window::*member;
    const char* name;
    const char* picture;
    QSize size;
    void (Window::*handler)();
    const char* hint;
};

// Creates the commands in `parent`, stores each in its member, connects its
// handler and hands each, with its hint, to `showHint` (the window's own way
// of showing hints).
template <typename Window, std::size_t N, typename ShowHint>
void createPictureCommands(Window* window, QWidget* parent, const PictureCommand<Window> (&commands)[N],
                           ShowHint showHint)
{
    for (const PictureCommand<Window>& c : commands) {
        auto* button = new PictureButton(QLatin1String(c.name), QLatin1String(c.picture), parent);
        button->setFixedSize(c.size);
        window->*c.member = button;
        QObject::connect(button, &PictureButton::clicked, window, c.handler);
        showHint(button, QString::fromUtf8(c.hint));
    }
}
