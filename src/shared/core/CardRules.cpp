/*
 * Pure helpers for the card windows: they take positions, key codes, box texts and field lists,
 * and return verdicts or texts without touching widgets or archives. Date boxes get three steps:
 * key classification, building gg/mm/aaaa digit by digit, and checking the finished text.
 */
#include "shared/core/CardRules.h"

#include "shared/core/Dates.h"
#include "shared/core/TextFold.h"
#include "storage/FieldText.h"

#include <Qt>

#include <algorithm>

namespace cardrules {

MoveOutcome moveOutcome(CardMove move, int current, int count)
{
    // With no records, every move targets 0 and reports an empty archive; only Next also asks for
    // a new card.
    if (count <= 0)
        return {0, true, move == CardMove::Next};
    switch (move) {
    case CardMove::First: return {1};
    case CardMove::Last: return {count};
    // With count 5, Previous from 0 (a new card) gives 1, from 1 gives 0 (stay), and from 3 gives
    // 2.
    case CardMove::Previous: return {current == 0 ? 1 : (current == 1 ? 0 : current - 1)};
    // Next from 5, or from a stale position past the end, gives 0 so the card stays; from 2 it
    // gives 3.
    case CardMove::Next: return {current == 0 ? 1 : (current >= count ? 0 : current + 1)};
    }
    return {};
}

bool goesNowhere(CardMove move, int current)
{
    return move == CardMove::Previous && current == 1;
}

PlateBox plateAfterChange(const QString& text, int caret)
{
    const QString plate = normalizePlate(text);
    if (plate == text)
        return {text, caret};
    // Subtracts the leading characters at or below U+0020 from the caret, then clamps it to the
    // new text. For "  ab1" with the caret at 4, leading is 2 and the caret becomes 2.
    int leading = 0;
    while (leading < text.size() && text.at(leading).unicode() <= 0x20)
        ++leading;
    return {plate, std::clamp(caret - std::min(leading, caret), 0, int(plate.size()))};
}

DateKeyVerdict dateBoxKey(int qtKey, DateBoxKeys keys)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return DateKeyVerdict::Clear;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return DateKeyVerdict::Pass;
    // Enter and the caret keys fall back to the calendar unless the card's DateBoxKeys let them
    // through.
    case Qt::Key_Return:
    case Qt::Key_Enter: return keys.enterMovesOn ? DateKeyVerdict::NextField : DateKeyVerdict::Calendar;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape: return keys.caretKeysPass ? DateKeyVerdict::Pass : DateKeyVerdict::Calendar;
    default: break;
    }
    // Qt::Key_0 to Key_9 are consecutive codes; any other unlisted key, letters included, opens
    // the calendar.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return DateKeyVerdict::Digit;
    return DateKeyVerdict::Calendar;
}

namespace {

// The digits of a date being typed in the form gg/mm/aaaa ("05/0" gives "050");
// empty for any other text, a whole date included.
QString digitsTyped(const QString& text)
{
    QString digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool slashPlace = i == 2 || i == 5;
        // Positions 2 and 5 must be slashes and every other position a digit; any mismatch means a
        // fresh start from the typed digit.
        if (slashPlace ? c != u'/' : (c < u'0' || c > u'9'))
            return QString();
        if (!slashPlace)
            digits += c;
    }
    // A part complete without its slash is not this form.
    if (text.size() == 2 || text.size() == 5)
        return QString();
    // Eight digits already make a whole date, so that case is empty too. "05/03/202" gives seven
    // digits, and the next digit completes the year.
    return digits.size() < 8 ? digits : QString();
}

} // namespace

QString dateAfterDigit(const QString& text, QChar digit)
{
    const QString digits = digitsTyped(text) + digit;
    QString shown;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        shown += digits.at(i);
        // A slash follows the second and fourth digits, so "050" plus "3" shows "05/03/".
        if (i == 1 || i == 3)
            shown += u'/';
    }
    return shown;
}

bool dateBoxAcceptable(const QString& text)
{
    return fieldtext::trimmed(text).isEmpty() || isAcceptedDate(text);
}

bool timeBoxAcceptable(const QString& text)
{
    bool ok = false;
    parseTime(text, ok);
    // The parsed time is discarded; only the ok flag counts.
    return ok || fieldtext::trimmed(text).isEmpty();
}

QString impossibleDateText(const QString& caption)
{
    return QStringLiteral("Attenzione: la data indicata nel campo \"%1\" non è valida.\r\n\r\n"
                          "Indicare una data esistente nella forma gg/mm/aaaa, con l'anno compreso tra il %2 e il %3.")
        .arg(caption)
        .arg(kFirstYear)
        .arg(kLastYear);
}

QString impossibleTimeText(const QString& caption)
{
    return QStringLiteral("Attenzione: l'ora indicata nel campo \"%1\" non è valida.\r\n\r\n"
                          "Indicare un'ora esistente nella forma hh:mm, da 00:00 a 23:59.")
        .arg(caption);
}

int firstBlank(const QStringList& texts)
{
    const auto blank = std::find_if(texts.begin(), texts.end(),
                                    [](const QString& text) { return fieldtext::trimmed(text).isEmpty(); });
    return blank == texts.end() ? -1 : int(blank - texts.begin());
}

QString staleCardQuestion(const QStringList& changedCaptions)
{
    QString text = QStringLiteral("Attenzione: questa scheda è stata modificata da un'altra postazione dopo essere "
                                  "stata aperta.\r\n\r\n");
    if (!changedCaptions.isEmpty())
        text += QStringLiteral("Campi modificati dall'altra postazione: %1.\r\n\r\n")
                    .arg(changedCaptions.join(QStringLiteral(", ")));
    text += QStringLiteral("Sì: salva questa scheda al posto di quella in archivio (le modifiche dell'altra "
                           "postazione vanno perse).\r\n"
                           "No: mostra la scheda così com'è ora in archivio (le modifiche fatte in questa "
                           "finestra vanno perse).\r\n"
                           "Annulla: torna alla scheda senza salvare.");
    return text;
}

QString attachmentCaption(int slot)
{
    // Slot % 3 + 1 gives the ordinal, so slot 4 is "Descrizione 2° file allegato".
    return (slot < 3 ? QStringLiteral("Nome %1° file allegato") : QStringLiteral("Descrizione %1° file allegato"))
        .arg(slot % 3 + 1);
}

QList<int> differingFields(const QStringList& a, const QStringList& b)
{
    QList<int> differing;
    // Runs to the longer list; a missing entry compares as empty, so an extra field that is blank
    // once trimmed does not count.
    const int n = int(std::max(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const QString left = i < a.size() ? fieldtext::trimmed(a[i]) : QString();
        const QString right = i < b.size() ? fieldtext::trimmed(b[i]) : QString();
        if (left != right)
            differing.push_back(i);
    }
    return differing;
}

} // namespace cardrules
