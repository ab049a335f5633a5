/*
 * Implements the trip card's two calculations, the refuelling totals and the distance, on the
 * fields' texts. It also holds the litre-box typing rules and the warning for each problem. The
 * calculations fill blanks with zeros, parse each text in card order and stop at the first one
 * that fails. They return the texts with a TripProblem naming the field, and tripProblemText turns
 * that field back into a message for its row. Field enum values are found by arithmetic on row
 * strides, which relies on the rows lying at equal distances in TSchedaViaggio::Field.
 */
#include "trips/core/TripRules.h"

#include "shared/core/Amounts.h"
#include "storage/FieldText.h"

namespace {

using F = TSchedaViaggio::Field;

bool isBlank(QStringView text)
{
    return fieldtext::trimmed(text).isEmpty();
}

F litriField(int row)
{
    // Row 0 gives Litri01, row 1 Litri02 and so on, stepping by the distance between the first two
    // rows.
    return static_cast<F>(F::Litri01 + row * (F::Litri02 - F::Litri01));
}

F importoField(int row)
{
    return static_cast<F>(F::Importo01 + row * (F::Importo02 - F::Importo01));
}

// "2° rifornimento" for the field's row.
QString rowName(int row)
{
    return QString::number(row + 1) + QStringLiteral("° rifornimento");
}

int rowOf(F field)
{
    // Counts whole row strides from DataRif01, so any field of a row maps to that row's index, 0
    // for the first.
    return (field - F::DataRif01) / (F::DataRif02 - F::DataRif01);
}

// The text of `field` once stored: its capacity in characters (the totals
// hold digits and a comma only, one byte each).
bool fits(const QString& text, F field)
{
    // Compares the trimmed length with the record capacity: with a capacity of 5, "123,4" fits and
    // "1234,5" does not.
    return fieldtext::trimmed(text).size() <= TSchedaViaggio::capacity(field);
}

} // namespace

QString tripProblemText(const TripProblem& problem)
{
    const QString attention = QStringLiteral("Attenzione: ");
    switch (problem.kind) {
    case TripProblem::None: return QString();
    case TripProblem::Unreadable:
        switch (problem.field) {
        case F::KmPartenza:
            return attention
                + QStringLiteral("i chilometri alla partenza non sono un numero valido.\r\n\r\n"
                                 "Correggere il valore indicato.");
        case F::KmRientro:
            return attention
                + QStringLiteral("i chilometri al rientro non sono un numero valido.\r\n\r\n"
                                 "Correggere il valore indicato.");
        default: break;
        }
        // An Importo field lies a whole number of row strides from Importo01. Any other unreadable
        // field reaching this point is taken as a litre field.
        if (problem.field >= F::Importo01 && (problem.field - F::Importo01) % (F::Importo02 - F::Importo01) == 0)
            return attention + QStringLiteral("l'importo del ") + rowName(rowOf(problem.field))
                + QStringLiteral(" non è un numero valido.\r\n\r\nCorreggere il valore indicato.");
        return attention + QStringLiteral("i litri del ") + rowName(rowOf(problem.field))
            + QStringLiteral(" non sono un numero valido.\r\n\r\nCorreggere il valore indicato.");
    case TripProblem::TotalTooLong:
        if (problem.field == F::LitriTot)
            return attention
                + QStringLiteral("il totale dei litri supera le %1 cifre che la scheda può contenere."
                                 "\r\n\r\nControllare i litri indicati nei rifornimenti.")
                      .arg(TSchedaViaggio::capacity(F::LitriTot));
        if (problem.field == F::ImportoTot)
            return attention
                + QStringLiteral("il totale degli importi supera le %1 cifre che la scheda può contenere."
                                 "\r\n\r\nControllare gli importi indicati nei rifornimenti.")
                      .arg(TSchedaViaggio::capacity(F::ImportoTot));
        // Neither refuelling total, so the only other field with this kind is the distance.
        return attention
            + QStringLiteral("i chilometri percorsi superano le %1 cifre che la scheda può contenere.")
                  .arg(TSchedaViaggio::capacity(F::KmPercorsi));
    case TripProblem::ReturnBelowDeparture:
        return attention
            + QStringLiteral("i chilometri al rientro non possono essere inferiori ai chilometri "
                             "alla partenza.\r\n\r\nCorreggere il valore indicato.");
    }
    // Reached only for a kind outside the enum.
    return QString();
}

RefuellingTexts calculateRefuelling(const RefuellingTexts& fields)
{
    const QString zeroAmount = QStringLiteral("0,00");
    const QString zero = QStringLiteral("0");

    // Starts from the given texts, so a failed parse returns them as typed, apart from blanks
    // filled with zeros.
    RefuellingTexts out = fields;
    // Any problem carried in from an earlier calculation is dropped.
    out.problem = {};
    for (QString& amount : out.importi) {
        if (isBlank(amount))
            amount = zeroAmount;
    }
    if (isBlank(out.importoTot))
        out.importoTot = zeroAmount;
    for (QString& litres : out.litri) {
        if (isBlank(litres))
            litres = zero;
    }
    if (isBlank(out.litriTot))
        out.litriTot = zero;

    // Added in row order, amounts and litres apart.
    double amountSum = 0;
    double litreSum = 0;
    // In each row the litres come before the amount. With row 2's litres and row 1's amount both
    // unreadable, row 1's amount is the one named.
    for (int row = 0; row < 5; ++row) {
        bool ok = false;
        litreSum += parseNumber(fieldtext::trimmed(out.litri[static_cast<std::size_t>(row)]), ok);
        if (!ok) {
            out.problem = {TripProblem::Unreadable, litriField(row)};
            // Returns before any total is written, so both totals keep what they held.
            return out;
        }
        amountSum += parseNumber(fieldtext::trimmed(out.importi[static_cast<std::size_t>(row)]), ok);
        if (!ok) {
            out.problem = {TripProblem::Unreadable, importoField(row)};
            return out;
        }
    }
    // Both totals are written only once all ten texts have read.
    out.litriTot = formatGeneral(litreSum);
    out.importoTot = normalizeAmount(formatGeneral(amountSum), 4);
    // Litres are checked first, so when both totals are too long only LitriTot is named.
    if (!fits(out.litriTot, F::LitriTot))
        out.problem = {TripProblem::TotalTooLong, F::LitriTot};
    else if (!fits(out.importoTot, F::ImportoTot))
        out.problem = {TripProblem::TotalTooLong, F::ImportoTot};
    return out;
}

DistanceTexts calculateDistance(const QString& kmPartenza, const QString& kmRientro, const QString& kmPercorsi)
{
    const QString zero = QStringLiteral("0");
    DistanceTexts out{kmPartenza, kmRientro, kmPercorsi, {}};
    // Blank readings become 0, so a card holding only a departure reading still computes.
    if (isBlank(out.kmPartenza))
        out.kmPartenza = zero;
    if (isBlank(out.kmRientro))
        out.kmRientro = zero;

    bool ok = false;
    const double departure = parseNumber(fieldtext::trimmed(out.kmPartenza), ok);
    if (!ok) {
        out.problem = {TripProblem::Unreadable, F::KmPartenza};
        return out;
    }
    const double arrival = parseNumber(fieldtext::trimmed(out.kmRientro), ok);
    if (!ok) {
        out.problem = {TripProblem::Unreadable, F::KmRientro};
        return out;
    }
    // Checked before the comparison with the departure, so a return of 0 against a departure of
    // 12500 is not an error.
    if (arrival == 0) { // not back yet
        out.kmPercorsi = zero;
        return out;
    }
    if (arrival < departure) {
        out.problem = {TripProblem::ReturnBelowDeparture, F::KmRientro};
        return out;
    }
    // A departure of 12500 and a return of 12830 give "330".
    out.kmPercorsi = formatGeneral(arrival - departure);
    if (!fits(out.kmPercorsi, F::KmPercorsi))
        out.problem = {TripProblem::TotalTooLong, F::KmPercorsi};
    return out;
}

bool isLitreText(QStringView text)
{
    constexpr qsizetype kMaxDecimals = 2;
    // Text longer than a litre field's capacity is refused before its characters are looked at.
    if (text.size() > TSchedaViaggio::capacity(F::Litri01))
        return false;
    qsizetype comma = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the first comma is accepted; a second one is not a digit and fails.
        if (text[i] == u',' && comma < 0)
            comma = i;
        else if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    // Decimals are the characters after the comma: "7,25" has 2 and passes, "7,255" has 3 and
    // fails. An empty text and a lone "," both pass.
    return comma < 0 || text.size() - comma - 1 <= kMaxDecimals;
}

KeyVerdict litreKey(int qtKey, QStringView typedText, QStringView textAfter)
{
    // amountKey decides first; a key it swallows or sends to the next box keeps that verdict.
    const KeyVerdict verdict = amountKey(qtKey, typedText);
    const bool typesACharacter
        = typedText.size() == 1 && (typedText[0] == u',' || (typedText[0] >= u'0' && typedText[0] <= u'9'));
    // Keys that type no digit or comma, such as deletions, keep amountKey's verdict without the
    // litre check.
    if (verdict != KeyVerdict::Pass || !typesACharacter)
        return verdict;
    return isLitreText(textAfter) ? KeyVerdict::Pass : KeyVerdict::Swallow;
}

QString leftLitres(const QString& text)
{
    const QString trimmed = fieldtext::trimmed(text);
    // A size above 1 keeps a lone "," out, and isLitreText confirms the rest before the comma is
    // dropped: "32," gives "32".
    if (trimmed.size() > 1 && trimmed.endsWith(u',') && isLitreText(trimmed))
        return trimmed.chopped(1);
    // Everything else goes to blankRule.
    return blankRule(text);
}

bool inProgress(QStringView inCorso)
{
    return fieldtext::trimmed(inCorso) == u"S\u00EC";
}
