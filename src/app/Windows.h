#pragma once

#include <functional>

class QWidget;
class TfrmPassword;
class TfrmCambiaPassword;
class TfrmAvvio;
class TfrmAutoparco;
class TfrmMenuScadenze;
class TfrmServizi;
class TfrmMenuRiepCosti;

// The long-lived windows: created once at start-up, afterwards only shown and
// hidden. Dialogs reach the window they serve through these references.
namespace app {

extern TfrmPassword* frmPassword;
extern TfrmCambiaPassword* frmCambiaPassword;
extern TfrmAvvio* frmAvvio;
extern TfrmAutoparco* frmAutoparco;
extern TfrmMenuScadenze* frmMenuScadenze;
extern TfrmServizi* frmServizi;
extern TfrmMenuRiepCosti* frmMenuRiepCosti;

// Creates them all, hidden, the access window first.
void createWindows();
// Creates the access window alone, hidden.
void createPasswordWindow();
// Creates the windows not made yet (all but the access window), hidden.
// Called once the access window is on the screen, and by whatever is about to
// need one of them, so that a quick user never finds one missing.
void createOtherWindows();
// Calls createOtherWindows() from the event loop once `window` has been
// painted for the first time: the start-up shows its first window sooner.
void createOtherWindowsAfterFirstPaint(QWidget* window);
// The start of the program: the access window shown, the others made once it
// has been painted.
void showAccessWindow();
// Destroys them (end of the program, end of a test).
void destroyWindows();

// The automatic backup of the program's close (rotamondo.ini, [CopiaSicurezza]),
// run by main once the event loop has ended, with its progress over the
// launcher; a failure is told to the user and the program closes all the same.
// Nothing is taken when the launcher was never reached (the access password
// was not given) or after a restore (skipBackupAtClose).
void backupAtClose();
// The launcher has been shown: the data have been in use.
void noteSignedIn();
void skipBackupAtClose(bool skip = true);

// Ends the program at once: no question, nothing saved.
void terminate();
// Replaces what terminate() does (tests observe it instead of quitting).
void setTerminateHandler(std::function<void()> handler);

} // namespace app
