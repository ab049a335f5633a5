#pragma once

// Whether the card on screen holds changes not yet saved, and the question
// asked before they would be lost (moving to another card, a new card, a
// duplicate, closing the window).

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// A card tells what it holds through `state`: the record its boxes make
// (as it would be stored), its position and anything else a save keeps (the
// photo). The card holds changes when that differs from the state it last
// loaded or saved; typing something and deleting it again is no change.
class CardChanges {
public:
    explicit CardChanges(std::function<QByteArray()> state);

    // The card on screen is the one last loaded or saved (a new card too).
    void settle();
    // True when the card holds changes not yet saved.
    bool pending() const;

    // Before the card on screen is left: with no changes, true at once.
    // Otherwise asks whether to save them: Sì runs `save` and lets the
    // caller go on only if it succeeded; No drops the changes and goes on;
    // Annulla stays on the card (false).
    bool mayLeave(QWidget* owner, const std::function<bool()>& save);

    // The question.
    static QString question();

private:
    std::function<QByteArray()> state_;
    QByteArray settled_;
};
