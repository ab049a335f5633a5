#pragma once

class QApplication;

namespace app {

// Process-wide settings made once at start-up: names, Italian translations of
// Qt's own texts, Italian formats for the calendar, the program's fonts.
void configureApplication(QApplication& application);

} // namespace app

namespace app {
// Registers the program's pictures (they live in a static library).
void initResources();
} // namespace app
