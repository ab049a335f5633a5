#pragma once

class QCoreApplication;

// Enter (either key) on a focused push button presses it, as Space does, in
// every window of the program: "Enter moves the focus to the Trova button"
// and a second Enter finds. Installed once on the application; boxes keep
// their own Enter handling, since only a focused button is concerned.
void installEnterPressesButtons(QCoreApplication& application);
