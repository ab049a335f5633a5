/*
 * Computes the refuelling and distance totals of the trip card from the texts of its fields, and
 * tells whether a trip is in progress. Blank fields are first filled with zero texts, then read
 * with parseNumber, and the sums are written back with formatGeneral. Each function works on a
 * copy and returns new texts. An unreadable text resets its whole group to zeros instead of
 * keeping partial sums.
 */
#include "trips/TripCalc.h"

#include "shared/Amounts.h"
#include "storage/FieldText.h"

namespace {

bool isBlank(QStringView text)
{
    return fieldtext::trimmed(text).isEmpty();
}

// Adds the numbers of `texts` in order; false when one does not read.
bool sumTexts(const std::array<QString, 5>& texts, double& sum)
{
    // The loop stops at the first text that does not read, leaving a partial sum that the caller
    // discards.
    sum = 0;
    for (const QString& text : texts) {
        bool ok = false;
        const double value = parseNumber(fieldtext::trimmed(text), ok);
        if (!ok)
            return false;
        sum += value;
    }
    return true;
}

} // namespace

RefuellingTexts calculateRefuelling(const RefuellingTexts& fields)
{
    const QString zeroAmount = QStringLiteral("0,00");
    const QString zero = QStringLiteral("0");

    RefuellingTexts out = fields;
    for (QString& amount : out.importi) {
        if (isBlank(amount))
            amount = zeroAmount;
    }
    if (isBlank(out.importoTot))
        out.importoTot = zeroAmount;

    double amountSum = 0;
    // The amounts are read before the litres are blank-filled, so when an amount fails the litre
    // texts are never read.
    bool ok = sumTexts(out.importi, amountSum);

    if (ok) {
        for (QString& litres : out.litri) {
            if (isBlank(litres))
                litres = zero;
        }
        if (isBlank(out.litriTot))
            out.litriTot = zero;

        double litreSum = 0;
        ok = sumTexts(out.litri, litreSum);
        if (ok) {
            out.litriTot = formatGeneral(litreSum);
            out.importoTot = normalizeAmount(formatGeneral(amountSum), 4);
            return out;
        }
    }

    // Reached when either the amounts or the litres failed to read.
    for (QString& amount : out.importi)
        amount = zeroAmount;
    out.importoTot = zeroAmount;
    for (QString& litres : out.litri)
        litres = zero;
    out.litriTot = zero;
    return out;
}

DistanceTexts calculateDistance(const QString& kmPartenza, const QString& kmRientro)
{
    const QString zero = QStringLiteral("0");
    DistanceTexts out{kmPartenza, kmRientro, QString()};
    if (isBlank(out.kmPartenza))
        out.kmPartenza = zero;
    if (isBlank(out.kmRientro))
        out.kmRientro = zero;

    bool okDeparture = false;
    bool okReturn = false;
    const double departure = parseNumber(fieldtext::trimmed(out.kmPartenza), okDeparture);
    const double arrival = parseNumber(fieldtext::trimmed(out.kmRientro), okReturn);
    if (!okDeparture || !okReturn)
        return DistanceTexts{zero, zero, zero};
    // Example: a departure of 12000 and a return of 12150 give "150"; the readings swapped give
    // "-150".
    out.kmPercorsi = formatGeneral(arrival - departure);
    return out;
}

bool inProgress(QStringView inCorso)
{
    // Only the exact accented "Sì" counts; "Si" or "SI" do not.
    return fieldtext::trimmed(inCorso) == u"S\u00EC";
}
