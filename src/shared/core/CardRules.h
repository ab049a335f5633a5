#pragma once

// The rules the card windows share (the vehicle card and the trip card, and the
// cost ledger's entry panel where it has boxes of the same kinds): moving through
// the archive, the plate box, the date boxes and the boxes a save requires.

#include <QString>
#include <QStringList>

namespace cardrules {

// The four navigation commands of a card.
enum class CardMove { First, Previous, Next, Last };

// What a navigation command does, from the position of the card on screen
// (`current`, 0 for a new card) and the number of records in the archive.
struct MoveOutcome {
    int target = 0;             // the position to show; 0: the card on screen stays as it is
    bool emptyArchive = false;  // there is nothing to show, and the user is told so
    bool clearPosition = false; // the card on screen becomes a new card (Next on an empty archive)

    friend bool operator==(const MoveOutcome&, const MoveOutcome&) = default;
};

// First and Last go to the first and last record; Previous and Next go one
// record back and on, from a new card both to the first record; Previous on
// the first record and Next on the last (or past it) leave the card alone. An
// empty archive shows nothing, and Next then leaves a new card on screen.
MoveOutcome moveOutcome(CardMove move, int current, int count);

// True when `move` from `current` goes nowhere whatever the archive holds:
// Previous on the first record. A card may settle it without opening the archive.
bool goesNowhere(CardMove move, int current);

// The plate box after a change: its text as normalizePlate makes it, and the
// caret where it stood less the blanks taken from the front, within the text.
struct PlateBox {
    QString text;
    int caret = 0;

    friend bool operator==(const PlateBox&, const PlateBox&) = default;
};
PlateBox plateAfterChange(const QString& text, int caret);

// What a key press does in a date box. The box is read-only: its date comes
// from the calendar or from digits typed, and any other key asks the calendar
// for one.
enum class DateKeyVerdict {
    Pass,      // the box takes the key as usual (focus and caret moves, modifiers)
    Clear,     // Backspace and Delete empty the box
    NextField, // Enter: the focus moves to the card's next box
    Calendar,  // any other key opens the calendar
    Digit,     // 0-9 go into the box (dateAfterDigit)
};

// How the date boxes of a card treat the keys that are neither typing nor clearing.
struct DateBoxKeys {
    bool caretKeysPass = false; // arrows, Home, End, Page Up, Page Down and Escape pass (otherwise: calendar)
    bool enterMovesOn = false;  // Enter moves to the next box (otherwise: calendar)
};

// Tab, Shift+Tab and the modifiers and lock keys pressed on their own always
// pass (so that Shift+Tab can be typed); Backspace and Delete clear; the rest
// follows `keys`. `qtKey` is a Qt::Key value.
DateKeyVerdict dateBoxKey(int qtKey, DateBoxKeys keys);

// The date box after the digit `digit` (0-9) is typed: the digits fill the
// form gg/mm/aaaa, each slash coming by itself once its part is complete
// ("0", "05/", "05/0", "05/03/", "05/03/2025"). A box that holds anything but
// a date being typed in that form (a whole date, a date from the calendar or
// from the archive) starts again from the digit.
QString dateAfterDigit(const QString& text, QChar digit);

// Whether a date box may be left holding `text`: blank, or a date that exists
// in the form gg/mm/aaaa (see isAcceptedDate: 1900 to 2100).
bool dateBoxAcceptable(const QString& text);
// Whether a time box may be left holding `text`: blank, or a time that exists (hh:mm).
bool timeBoxAcceptable(const QString& text);

// The warnings of a date box and of a time box that hold something that does
// not exist, naming the box by `caption` ("Scad. bollo", "Ora rientro").
QString impossibleDateText(const QString& caption);
QString impossibleTimeText(const QString& caption);

// The index of the first of `texts` that is blank once trimmed (the boxes a
// save requires, in the order they are checked); -1 when none is.
int firstBlank(const QStringList& texts);

// Asked when a card is saved over a record another workstation changed after
// the card was loaded: names the captions of the fields that differ and says
// what each answer does.
QString staleCardQuestion(const QStringList& changedCaptions);

// The caption of attachment field `slot` of a card (0-2: the names of the
// three files, 3-5: their descriptions), as the attachments window shows it
// without its colon: "Nome 2° file allegato", "Descrizione 1° file allegato".
QString attachmentCaption(int slot);

// The indexes of the fields whose texts differ (blanks at the ends do not count).
QList<int> differingFields(const QStringList& a, const QStringList& b);

} // namespace cardrules
