#pragma once

#include "storage/TSchedaViaggio.h"

#include <QString>

// What each text box of the trip card is: how it is aligned and filled on a
// new card, which key and leaving rules it follows. Shared by the card's
// layout and its handlers.
namespace servizi {

using F = TSchedaViaggio::Field;

enum class BoxKind {
    Date,   // read-only; the calendar fills it
    Time,   // free text, centred
    Text,   // free text
    Plate,  // kept upper case and trimmed
    Whole,  // digits only, "0" when left blank
    Amount, // amount digits and comma, normalised with 4 places when left
    Total,  // computed, read-only
};

constexpr int kFirstRefuelling = F::DataRif01;
constexpr int kRefuellingRows = 5;
constexpr int kRefuellingColumns = 5; // date, time, station, litres, amount

// The refuelling row (0-4) of a field, or -1 for a field outside the table.
constexpr int refuellingRow(F f)
{
    return (f >= F::DataRif01 && f <= F::Importo05) ? (f - kFirstRefuelling) / kRefuellingColumns : -1;
}
// The field in `column` (0 date .. 4 amount) of refuelling `row` (0-4).
constexpr F refuellingField(int row, int column)
{
    return static_cast<F>(kFirstRefuelling + row * kRefuellingColumns + column);
}

constexpr BoxKind boxKind(F f)
{
    switch (f) {
    case F::DataPartenza:
    case F::DataRientro: return BoxKind::Date;
    case F::OraPartenza:
    case F::OraRientro: return BoxKind::Time;
    case F::Targa: return BoxKind::Plate;
    case F::TotViaggiatori:
    case F::KmPartenza:
    case F::KmRientro: return BoxKind::Whole;
    case F::LitriTot:
    case F::ImportoTot:
    case F::KmPercorsi: return BoxKind::Total;
    default: break;
    }
    if (refuellingRow(f) >= 0) {
        switch ((f - kFirstRefuelling) % kRefuellingColumns) {
        case 0: return BoxKind::Date;
        case 1: return BoxKind::Time;
        case 3: return BoxKind::Whole;
        case 4: return BoxKind::Amount;
        default: return BoxKind::Text;
        }
    }
    return BoxKind::Text;
}

// The litres of a refuelling row: a whole-number box that also takes a decimal comma.
constexpr bool isLitreBox(F f)
{
    return refuellingRow(f) >= 0 && (f - kFirstRefuelling) % kRefuellingColumns == 3;
}

constexpr bool isAmountText(F f)
{
    return f == F::ImportoTot || boxKind(f) == BoxKind::Amount;
}

// The text a new card shows in the box.
inline QString initialText(F f)
{
    if (isAmountText(f))
        return QStringLiteral("0,00");
    if (boxKind(f) == BoxKind::Whole || f == F::LitriTot || f == F::KmPercorsi)
        return QStringLiteral("0");
    return QString();
}

inline Qt::Alignment alignment(F f)
{
    if (isAmountText(f))
        return Qt::AlignRight | Qt::AlignVCenter;
    switch (boxKind(f)) {
    case BoxKind::Date:
    case BoxKind::Time:
    case BoxKind::Whole:
    case BoxKind::Total: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The calendar tag of a date box ("datapartenza", "datarientro", "datarif01".."datarif05").
inline QString calendarTag(F f)
{
    if (f == F::DataPartenza)
        return QStringLiteral("datapartenza");
    if (f == F::DataRientro)
        return QStringLiteral("datarientro");
    return QStringLiteral("datarif%1").arg(refuellingRow(f) + 1, 2, 10, QLatin1Char('0'));
}

} // namespace servizi
