// WindowRegistry: the long-lived windows, found by what they are.
#pragma once

class QWidget;
struct ChartSet;

// The windows that a dialog of one area may have to reach in another: the
// calendar and the attachments write into a card, the searches load the record
// picked, a working window gives the screen back to the launcher.
enum class AppWindow {
    Avvio,         // the launcher
    Autoparco,     // the vehicle card
    Servizi,       // the trip card
    MenuScadenze,  // the deadline menu
    MenuRiepCosti, // the summary request
};

// The start-up registers each window as it makes it; a window destroyed
// afterwards is found as nullptr. A dialog reaches another area's window here
// instead of including that area, so that the areas never include each other
// in a circle.
namespace windows {

void put(AppWindow which, QWidget* window);
QWidget* find(AppWindow which);

// The charts window, made when it is asked for: the start-up tells how it
// opens, the summary and the vehicle card open it here over their figures.
using ChartsOpener = void (*)(QWidget* parent, const ChartSet& charts);
void putChartsOpener(ChartsOpener opener);
// Opens the charts window modal on `parent`; false when no opener was put.
bool openCharts(QWidget* parent, const ChartSet& charts);

} // namespace windows
