/*
 * Keeps a snapshot of a card's state bytes from its last load or save and compares it with the
 * bytes the card gives now, asking before unsaved changes are dropped.
 */
#include "shared/CardChanges.h"

#include "platform/UiPort.h"

CardChanges::CardChanges(std::function<QByteArray()> state) : state_(std::move(state)) { }

void CardChanges::settle()
{
    settled_ = state_();
}

bool CardChanges::pending() const
{
    return state_() != settled_;
}

QString CardChanges::question()
{
    return QStringLiteral("Le modifiche apportate alla scheda corrente non sono ancora state salvate in archivio."
                          "\r\n\r\nSi vuole salvare la scheda prima di procedere?");
}

bool CardChanges::mayLeave(QWidget* owner, const std::function<bool()>& save)
{
    if (!pending())
        return true;
    switch (UiPort::current().message(owner, MessageKind::Question, question())) {
    case MessageAnswer::Yes: return save();
    case MessageAnswer::No: return true;
    // Any answer other than Yes or No keeps the card on screen.
    default: return false;
    }
}
