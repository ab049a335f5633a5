#pragma once

// The boxes the card windows treat alike: the plate box and the boxes a save
// requires. The rules are in shared/core/CardRules.h.

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

class QLineEdit;
class QWidget;

// The boxes that hold a date (gg/mm/aaaa) or a time (hh:mm).
enum class BoxForm { Date, Time };

// Whether `box` holds a date or time that exists, or nothing
// (cardrules::dateBoxAcceptable, timeBoxAcceptable).
bool holdsAcceptable(const QLineEdit* box, BoxForm form);

// Warns over `owner` when `box` (named `caption` in the warning) holds a date
// or a time that does not exist, and puts the focus back in it; false then.
bool checkFormBox(QWidget* owner, QLineEdit* box, BoxForm form, const QString& caption);

// The same, once the focus has left `box` for another control of the window:
// the check runs after the move, from the event loop, unless the focus is
// back in the box by then. The focus the check itself puts back never sets
// off another check, so two boxes never pass the warning to each other.
void checkWhenLeft(QWidget* owner, QLineEdit* box, BoxForm form, const QString& caption);

// A digit typed in a date box: the box's text as cardrules::dateAfterDigit makes it.
void typeDateDigit(QLineEdit* box, int qtKey);

// Puts the plate box in its form after a change of its text: trimmed, a-z
// upper-cased, the caret where it was (cardrules::plateAfterChange).
void keepPlateForm(QLineEdit* box);

// A box a card requires, and the warning shown when it is blank.
template <typename Card>
struct RequiredBox {
    QLineEdit* Card::*box;
    const char* warning;
};

// Warns over `owner` about the first blank box (in the order given) and puts
// the focus in it; false then.
bool requireFilled(QWidget* owner, const std::vector<std::pair<QLineEdit*, QString>>& boxes);

template <typename Card, std::size_t N>
bool requireFilled(Card* card, const RequiredBox<Card> (&table)[N])
{
    std::vector<std::pair<QLineEdit*, QString>> boxes;
    boxes.reserve(N);
    for (const RequiredBox<Card>& required : table)
        boxes.emplace_back(card->*required.box, QString::fromUtf8(required.warning));
    return requireFilled(card, boxes);
}
