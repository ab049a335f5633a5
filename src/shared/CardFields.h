#pragma once

// The boxes the card windows treat alike: the plate box and the boxes a save
// requires. The rules are in shared/core/CardRules.h.

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

class QLineEdit;
class QWidget;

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
