#pragma once

#include "shared/core/ListLines.h"
#include "shared/core/StoredLines.h"

#include <QString>
#include <QStringList>

// The "Trova" button of the list windows: moves the selection to the next
// entry that contains the find text.
struct FindOutcome {
    // The list had no entries: the caller shows "Ricerca non applicabile: la
    // lista non contiene nessuna voce." and nothing else changed.
    bool listEmpty = false;
    // An entry containing the text was found; it is `selected`.
    bool found = false;
    // The entry to select: the hit, or the selection as it stands (entry 0
    // when nothing was selected). -1 only for an empty list with no selection.
    int selected = -1;
    // What the window keeps as its last find text: the find text with A-Z
    // lower-cased (unchanged for an empty list).
    QString lastFindText;
};

// One press of "Trova" over `lines` in display order, with `selected` the index
// of the selected entry (-1 for none), `findText` the text of the find box and
// `lastFindText` the window's last find text.
//
// A new text (one that differs, lower-cased, from the last one) looks from the
// top, entry 0 first; the same text again looks from the entry after the
// selection, wrapping to the top and coming back to the selection last. The
// text is not trimmed; only A-Z are folded; an empty text finds nothing.
FindOutcome findInList(const QStringList& lines, int selected, const QString& findText, const QString& lastFindText);
// The same over the entries of a list window, read in place (the lines are not copied).
FindOutcome findInList(const QList<ListEntry>& entries, int selected, const QString& findText,
                       const QString& lastFindText);
// The same over lines made from their records one at a time.
FindOutcome findInList(const StoredLines& lines, int selected, const QString& findText, const QString& lastFindText);
