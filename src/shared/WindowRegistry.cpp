#include "shared/WindowRegistry.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace {

std::array<QPointer<QWidget>, 5> g_windows;

} // namespace

namespace windows {

void put(AppWindow which, QWidget* window)
{
    g_windows.at(static_cast<std::size_t>(which)) = window;
}

QWidget* find(AppWindow which)
{
    return g_windows.at(static_cast<std::size_t>(which)).data();
}

} // namespace windows
