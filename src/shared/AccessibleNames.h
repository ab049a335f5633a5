// AccessibleNames: the names a screen reader (Orca) speaks for the boxes and picture commands of a window.
#pragma once

#include <QString>

class QWidget;

namespace accessible {

// Gives every box of `window` (edit boxes, lists of choices, text areas, spin
// boxes) and every picture command that has no accessible name yet the text
// of its caption: the label whose buddy it is, else the label beside or above
// it in its layout, else its placeholder or tooltip, else its object name
// read as words ("txtTelAutista" -> "Tel Autista"). Names set on purpose are
// kept. Safe to run again after controls were added.
void nameControls(QWidget* window);

// Names the controls of every window of the program each time one is shown
// (dialogs made on demand included). Installed once, at start-up.
void nameControlsOfShownWindows();

// The words of a caption as spoken: no mnemonic "&", no markup, no ":" at the
// end, blanks collapsed ("&Nome 1° file allegato:" -> "Nome 1° file allegato").
QString spokenCaption(const QString& caption);

// An object name read as words: the kind prefix (txt, cmd, btn, img, ...) and
// a number at the end dropped, capitals starting words ("cmdSalva" -> "Salva").
QString wordsOfName(const QString& objectName);

} // namespace accessible
