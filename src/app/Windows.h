#pragma once

#include <functional>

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
// Destroys them (end of the program, end of a test).
void destroyWindows();

// Ends the program at once: no question, nothing saved.
void terminate();
// Replaces what terminate() does (tests observe it instead of quitting).
void setTerminateHandler(std::function<void()> handler);

} // namespace app
