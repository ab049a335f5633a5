/*
 * Holds one QPointer per AppWindow, indexed by the enum's position, and one charts opener in
 * file-local state that the put, find and openCharts functions share.
 */
#include "shared/WindowRegistry.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace {

// QPointer becomes null when its widget is destroyed, so find returns nullptr afterwards.
std::array<QPointer<QWidget>, 5> g_windows;
windows::ChartsOpener g_chartsOpener = nullptr;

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

void putChartsOpener(ChartsOpener opener)
{
    g_chartsOpener = opener;
}

bool openCharts(QWidget* parent, const ChartSet& charts)
{
    if (!g_chartsOpener)
        return false;
    g_chartsOpener(parent, charts);
    return true;
}

} // namespace windows
