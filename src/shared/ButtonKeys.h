#pragma once

class QCoreApplication;

// Enter (either key) on a focused push button presses it, as Space does, in
// every window of the program: "Enter moves the focus to the Trova button"
// and a second Enter finds. Installed once on the application; boxes keep
// their own Enter handling, since only a focused button is concerned.
void installEnterPressesButtons(QCoreApplication& application);

// The keys of a window's commands (Ctrl+E, Ctrl+K, F1...) reach the command
// even while a box has the focus: on X11 a text box takes Ctrl+E and Ctrl+K
// for itself (end of line, delete to the end), and a date box opens the
// calendar on any key. Installed once on the application.
void installCommandKeysBeforeBoxes(QCoreApplication& application);
