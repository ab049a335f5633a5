/*
 * Turns the request's day, month-name and year texts into dates, places a trip's departure date
 * against the interval, keeps the running litre, kilometre and cost totals, and builds the label
 * texts and the printed closing lines. The date helpers build on each other: composeDate needs
 * monthPiece, and parseDate reads the dates back in isValidDate and checkDeparture. The totals
 * stay as doubles until a text is asked for.
 */
#include "summary/SummaryRules.h"

#include "shared/Amounts.h"
#include "shared/Dates.h"
#include "shared/ListLines.h"
#include "shared/TextFold.h"
#include "storage/FieldText.h"

#include <array>

QString monthPiece(QStringView monthText)
{
    // The names are lower-case, so the folded input is compared with them directly, and index i
    // stands for month i + 1.
    static constexpr std::array<const char16_t*, 12> names{
        u"gennaio", u"febbraio", u"marzo",     u"aprile",  u"maggio",   u"giugno",
        u"luglio",  u"agosto",   u"settembre", u"ottobre", u"novembre", u"dicembre",
    };
    // Only the input is folded: " Marzo " becomes "marzo", which matches index 2.
    const QString wanted = foldAZLower(fieldtext::trimmed(monthText));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The month number is padded to two digits: index 2 gives 3, written "/03/".
        if (wanted == QStringView(names[i]))
            return QStringLiteral("/%1/").arg(i + 1, 2, 10, QLatin1Char('0'));
    }
    return QString();
}

QString composeDate(QStringView day, QStringView month, QStringView yearLabel)
{
    const QString piece = monthPiece(month);
    // An unknown month gives an empty date rather than one without its middle piece, so the caller
    // can test for emptiness.
    if (piece.isEmpty())
        return QString();
    return fieldtext::trimmed(day) + piece + fieldtext::trimmed(yearLabel);
}

bool isValidDate(QStringView text)
{
    bool ok = false;
    // Only the success flag is used; the parsed date is discarded.
    parseDate(text, ok);
    return ok;
}

IntervalCheck checkDeparture(QStringView dataPartenza, const QDate& start, const QDate& end)
{
    bool ok = false;
    const QDate departure = parseDate(dataPartenza, ok);
    // Unreadable is kept apart from Outside, so the caller can count bad records separately from
    // trips that simply fall outside.
    if (!ok)
        return IntervalCheck::Unreadable;
    // Both ends are included: a departure on the start or the end date is Inside.
    return (start > departure || end < departure) ? IntervalCheck::Outside : IntervalCheck::Inside;
}

bool SummaryTotals::add(QStringView litri, QStringView km, QStringView importo)
{
    bool okLitri = false;
    bool okKm = false;
    bool okCost = false;
    const double l = parseNumber(litri, okLitri);
    const double k = parseNumber(km, okKm);
    const double c = parseNumber(importo, okCost);
    // All three are parsed before anything is added, so a trip with one bad number leaves every
    // total untouched.
    if (!okLitri || !okKm || !okCost)
        return false;
    litri_ += l;
    km_ += k;
    cost_ += c;
    return true;
}

QString SummaryTotals::litriText() const
{
    return formatGeneral(litri_);
}

QString SummaryTotals::kmText() const
{
    return formatGeneral(km_);
}

QString SummaryTotals::costText() const
{
    return formatGeneral(cost_);
}

QString SummaryTotals::finalCostText() const
{
    // Runs the general form of the cost total through normalizeAmount with 4 places.
    return normalizeAmount(costText(), 4);
}

QString plateLabelText(QStringView plateFilter)
{
    const QString plate = fieldtext::trimmed(plateFilter);
    // A filter that is blank or only spaces shows "- - -".
    return plate.isEmpty() ? QStringLiteral("- - -") : plate;
}

QString intervalText(QStringView start, QStringView end)
{
    return QStringLiteral("Dal   ") + fieldtext::trimmed(start) + QStringLiteral("   al   ") + fieldtext::trimmed(end);
}

QString summaryPrintTitle(QStringView plateLabel)
{
    return QStringLiteral("Riepilogo consumi carburante e km percorsi   -   Targa veicolo:  ")
        + fieldtext::trimmed(plateLabel);
}

QStringList summaryClosingLines(QStringView interval, QStringView litri, QStringView km, QStringView cost)
{
    // The captions are padded to 35 characters, so each value starts in column 36.
    constexpr int captionWidth = 35;
    return {
        QStringLiteral("- - - - - - - - - - - - - - - -"),
        fit(u"INTERVALLO SELEZIONATO:", captionWidth) + fieldtext::trimmed(interval),
        fit(u"TOTALE LITRI CARBURANTE:", captionWidth) + fieldtext::trimmed(litri),
        fit(u"KM PERCORSI:", captionWidth) + fieldtext::trimmed(km),
        fit(u"TOTALE COSTI CARBURANTE:", captionWidth) + QStringLiteral("\u20AC ") + fieldtext::trimmed(cost),
    };
}
