/*
 * Keeps the summary's rules apart from the widgets. It covers what the day and month pick boxes
 * offer and keep and how keys act on them, the check of the request that composes the interval,
 * the reading of a trip's three figures, the totals with their two averages over driven trips, and
 * the texts for labels, printed lines and the unreadable-trip warning. A request goes through
 * checkRequest, which uses composeDate and monthPiece. The scan then calls checkDeparture and
 * TripFigures::read for each trip, and SummaryTotals::add accumulates them. kMonthNames serves
 * both monthPiece and pickBoxItems, so the names offered and the names accepted are the same.
 */
#include "summary/core/SummaryRules.h"

#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "shared/core/ListLines.h"
#include "shared/core/TextFold.h"
#include "storage/FieldText.h"
#include "storage/TSchedaViaggio.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <array>

namespace {

// The month names as the month boxes offer them.
constexpr std::array<const char16_t*, 12> kMonthNames{
    u"Gennaio", u"Febbraio", u"Marzo",     u"Aprile",  u"Maggio",   u"Giugno",
    u"Luglio",  u"Agosto",   u"Settembre", u"Ottobre", u"Novembre", u"Dicembre",
};

} // namespace

QString monthPiece(QStringView monthText)
{
    const QString wanted = foldAZLower(fieldtext::trimmed(monthText));
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        // Both sides are folded, so "MARZO" and "marzo" both match "Marzo" at i = 2, which gives
        // "/03/".
        if (wanted == foldAZLower(QString::fromUtf16(kMonthNames[i])))
            return QStringLiteral("/%1/").arg(i + 1, 2, 10, QLatin1Char('0'));
    }
    return QString();
}

QString composeDate(QStringView day, QStringView month, QStringView yearLabel)
{
    const QString piece = monthPiece(month);
    // An unknown month gives an empty date rather than a partial one.
    if (piece.isEmpty())
        return QString();
    return fieldtext::trimmed(day) + piece + fieldtext::trimmed(yearLabel);
}

bool isValidDate(QStringView text)
{
    bool ok = false;
    parseDate(text, ok);
    return ok;
}

bool isDayText(QStringView text)
{
    const QString day = fieldtext::trimmed(text);
    // After trimming there must be exactly two digits, so "5" is rejected and "05" is accepted.
    if (day.size() != 2 || !day[0].isDigit() || !day[1].isDigit())
        return false;
    const int n = day.toInt();
    // This checks only the range: "31" passes for any month, and the calendar is checked later by
    // parseDate.
    return n >= 1 && n <= 31;
}

QStringList pickBoxItems(PickBox box)
{
    QStringList items;
    if (box == PickBox::Day) {
        // The days are zero-padded, so every item offered passes isDayText.
        for (int d = 1; d <= 31; ++d)
            items << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    } else {
        for (const char16_t* name : kMonthNames)
            items << QString::fromUtf16(name);
    }
    return items;
}

bool pickBoxKeeps(PickBox box, QStringView text)
{
    // A month box keeps only text that monthPiece recognises, in any letter case.
    return box == PickBox::Day ? isDayText(text) : !monthPiece(text).isEmpty();
}

PickBoxKey pickBoxKey(int qtKey, bool altDown)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return PickBoxKey::NextField;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return PickBoxKey::Clear;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F4: return PickBoxKey::Pass;
    // Down passes only with Alt, which opens the list as F4 does. On its own it is swallowed like
    // any other key.
    case Qt::Key_Down: return altDown ? PickBoxKey::Pass : PickBoxKey::Swallow;
    default: return PickBoxKey::Swallow;
    }
}

namespace {

// Separates the paragraphs of a message.
const QString kBreak = QStringLiteral("\n\r\n\r");

// `check` comes in by value, so any dates already composed travel with the warning.
RequestCheck warning(RequestCheck check, const char16_t* text, RequestField focus)
{
    check.kind = RequestCheck::Kind::Warning;
    check.message = QString::fromUtf16(text);
    check.focus = focus;
    return check;
}

// This is a Notice, not a Warning. It quotes the composed date, trimmed, and which end of the
// interval it is.
RequestCheck missingDate(RequestCheck check, const QString& date, const char* which, RequestField focus)
{
    check.kind = RequestCheck::Kind::Notice;
    check.message = QStringLiteral("Attenzione: la data ") + fieldtext::trimmed(date) + QStringLiteral(" di ")
        + QLatin1String(which) + QStringLiteral(" intervallo non esiste.") + kBreak
        + QStringLiteral("Per poter visualizzare il riepilogo è necessario indicare una data valida.");
    check.focus = focus;
    return check;
}

bool isBlank(QStringView text)
{
    return fieldtext::trimmed(text).isEmpty();
}

} // namespace

RequestCheck checkRequest(const SummaryRequestInput& in)
{
    RequestCheck check;
    // The year must be exactly four characters, all ASCII digits, with no trimming, so " 2024"
    // fails.
    const bool fourDigits = in.anno.size() == 4
        && std::all_of(in.anno.begin(), in.anno.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!fourDigits)
        return warning(check, u"Attenzione: indicare l'anno solare utilizzando quattro cifre.", RequestField::Anno);
    // The order of the checks decides where the focus goes: the first blank box wins.
    if (isBlank(in.giornoInizio))
        return warning(check,
                       u"Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata.",
                       RequestField::GiornoInizio);
    if (isBlank(in.meseInizio))
        return warning(check,
                       u"Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a cascata.",
                       RequestField::MeseInizio);
    if (isBlank(in.giornoFine))
        return warning(check,
                       u"Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a cascata.",
                       RequestField::GiornoFine);
    if (isBlank(in.meseFine))
        return warning(check, u"Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a cascata.",
                       RequestField::MeseFine);

    bool ok = false;
    // The composed text is stored before parsing, so the notice can quote it even when it does not
    // parse.
    check.dataInizio = composeDate(in.giornoInizio, in.meseInizio, in.annoInizio);
    check.start = parseDate(check.dataInizio, ok);
    if (!ok)
        return missingDate(check, check.dataInizio, "inizio", RequestField::GiornoInizio);
    check.dataFine = composeDate(in.giornoFine, in.meseFine, in.annoFine);
    check.end = parseDate(check.dataFine, ok);
    if (!ok)
        return missingDate(check, check.dataFine, "fine", RequestField::GiornoFine);
    // Equal dates pass, which gives a one-day interval.
    if (check.start > check.end) {
        check.kind = RequestCheck::Kind::Notice;
        check.message = QStringLiteral("Attenzione: la data di fine intervallo (") + fieldtext::trimmed(check.dataFine)
            + QStringLiteral(") non può essere anteriore a quella di inizio intervallo (")
            + fieldtext::trimmed(check.dataInizio) + QStringLiteral(").") + kBreak
            + QStringLiteral(
                            "Per poter visualizzare il riepilogo è necessario indicare un intervallo di tempo valido.");
        return check;
    }
    // Reaching here leaves the kind at its default, Accepted.
    return check;
}

IntervalCheck checkDeparture(QStringView dataPartenza, const QDate& start, const QDate& end, QDate* departure)
{
    bool ok = false;
    const QDate date = parseDate(dataPartenza, ok);
    if (!ok)
        return IntervalCheck::Unreadable;
    // `departure` is written only for a readable date and is left untouched on Unreadable.
    if (departure)
        *departure = date;
    return (start > date || end < date) ? IntervalCheck::Outside : IntervalCheck::Inside;
}

bool TripFigures::read(QStringView litriText, QStringView kmText, QStringView importoText)
{
    bool okLitri = false;
    bool okKm = false;
    bool okCost = false;
    litri = parseNumber(litriText, okLitri);
    km = parseNumber(kmText, okKm);
    cost = parseNumber(importoText, okCost);
    // All three are parsed every time, and the fields hold whatever parseNumber returned; only the
    // result says whether the figures are usable.
    return okLitri && okKm && okCost;
}

bool TripFigures::read(const char* trip)
{
    using T = TSchedaViaggio;
    bool okLitri = false;
    bool okKm = false;
    bool okCost = false;
    // Each figure is read straight from the record, at its field's offset and within its capacity.
    litri = parseStoredNumber(trip + T::offset(T::LitriTot), T::capacity(T::LitriTot), okLitri);
    km = parseStoredNumber(trip + T::offset(T::KmPercorsi), T::capacity(T::KmPercorsi), okKm);
    cost = parseStoredNumber(trip + T::offset(T::ImportoTot), T::capacity(T::ImportoTot), okCost);
    return okLitri && okKm && okCost;
}

bool SummaryTotals::add(QStringView litri, QStringView km, QStringView importo)
{
    TripFigures trip;
    if (!trip.read(litri, km, importo))
        return false;
    add(trip);
    return true;
}

void SummaryTotals::add(const TripFigures& trip)
{
    litri_ += trip.litri;
    km_ += trip.km;
    cost_ += trip.cost;
    ++trips_;
    // A trip with zero or negative kilometres counts in the totals but not in the averages. For
    // example, trips of 40 l over 500 km and 10 l over 0 km give totals of 50 l and 500 km, and a
    // consumption of 40 * 100 / 500 = 8.
    if (trip.km > 0) {
        drivenLitri_ += trip.litri;
        drivenKm_ += trip.km;
        drivenCost_ += trip.cost;
        ++averagedTrips_;
    }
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
    return normalizeAmount(costText(), 4);
}

namespace {

// `value` with `decimals` decimals and the decimal comma.
QString withComma(double value, int decimals)
{
    // For example, 6.854 with 2 decimals gives "6.85", which becomes "6,85".
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

} // namespace

std::optional<double> SummaryTotals::consumption() const
{
    // Returns none when no trip has driven, which avoids dividing by zero.
    if (drivenKm_ <= 0)
        return std::nullopt;
    return drivenLitri_ * 100.0 / drivenKm_;
}

std::optional<double> SummaryTotals::costPerKm() const
{
    if (drivenKm_ <= 0)
        return std::nullopt;
    // For example, €61.50 over 500 km gives 0.123.
    return drivenCost_ / drivenKm_;
}

// The counts are merged along with the sums, so the averages of the result cover every trip added
// to either side.
void SummaryTotals::add(const SummaryTotals& other)
{
    litri_ += other.litri_;
    km_ += other.km_;
    cost_ += other.cost_;
    drivenLitri_ += other.drivenLitri_;
    drivenKm_ += other.drivenKm_;
    drivenCost_ += other.drivenCost_;
    trips_ += other.trips_;
    averagedTrips_ += other.averagedTrips_;
}

QString SummaryTotals::consumptionText() const
{
    const std::optional<double> value = consumption();
    return value ? withComma(*value, 2) : QString::fromUtf16(kNoFigure);
}

QString SummaryTotals::costPerKmText() const
{
    const std::optional<double> value = costPerKm();
    return value ? withComma(*value, 3) : QString::fromUtf16(kNoFigure);
}

QString averagedTripsText(int averaged, int trips)
{
    // Returns empty when every trip is counted, including when there are no trips.
    if (averaged >= trips)
        return QString();
    if (averaged == 0)
        return QStringLiteral("Consumo e costo per km non calcolati: nessun viaggio con chilometri percorsi.");
    // The count reads "1 viaggio" when singular; 3 of 4 gives "...calcolati su 3 viaggi su 4:
    // ...".
    const QString counted = averaged == 1 ? QStringLiteral("1 viaggio") : QStringLiteral("%1 viaggi").arg(averaged);
    return QStringLiteral("Consumo e costo per km calcolati su %1 su %2: esclusi i viaggi senza chilometri percorsi.")
        .arg(counted)
        .arg(trips);
}

QString plateLabelText(QStringView plateFilter)
{
    const QString plate = fieldtext::trimmed(plateFilter);
    return plate.isEmpty() ? QString::fromUtf16(kNoFigure) : plate;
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

namespace {
// This width is shared by the closing lines and the average lines, so all their values start in
// column 36.
constexpr int kCaptionWidth = 35;
} // namespace

QStringList summaryClosingLines(QStringView interval, QStringView litri, QStringView km, QStringView cost)
{
    constexpr int captionWidth = kCaptionWidth;
    return {
        QStringLiteral("- - - - - - - - - - - - - - - -"),
        fit(u"INTERVALLO SELEZIONATO:", captionWidth) + fieldtext::trimmed(interval),
        fit(u"TOTALE LITRI CARBURANTE:", captionWidth) + fieldtext::trimmed(litri),
        fit(u"KM PERCORSI:", captionWidth) + fieldtext::trimmed(km),
        fit(u"TOTALE COSTI CARBURANTE:", captionWidth) + QStringLiteral("\u20AC ") + fieldtext::trimmed(cost),
    };
}

QStringList summaryAverageLines(QStringView consumption, QStringView costPerKm, QStringView note)
{
    QStringList lines{
        fit(u"CONSUMO MEDIO (LITRI/100 KM):", kCaptionWidth) + fieldtext::trimmed(consumption),
        fit(u"COSTO CARBURANTE PER KM:", kCaptionWidth) + QStringLiteral("\u20AC ") + fieldtext::trimmed(costPerKm),
    };
    // The note is trimmed, and a blank note adds no line.
    if (!fieldtext::trimmed(note).isEmpty())
        lines << fieldtext::trimmed(note);
    return lines;
}

QString unreadableTripsMessage(int count, const QList<UnreadableTrip>& named)
{
    // One trip takes the singular wording; any other count takes the plural with the number.
    const QString what = count == 1
        ? QStringLiteral("Attenzione: 1 viaggio non è stato incluso nel riepilogo perché ")
        : QStringLiteral("Attenzione: %1 viaggi non sono stati inclusi nel riepilogo perché ").arg(count);
    const QString lineBreak = QStringLiteral("\n\r");
    const auto orNotGiven = [](const QString& text) {
        const QString trimmed = fieldtext::trimmed(text);
        // An empty field shows as "non indicata".
        return trimmed.isEmpty() ? QStringLiteral("non indicata") : trimmed;
    };
    QString list;
    // At most kNamedUnreadableTrips trips are named, even when `named` holds more.
    const qsizetype shown = std::min<qsizetype>(named.size(), kNamedUnreadableTrips);
    for (qsizetype i = 0; i < shown; ++i) {
        const UnreadableTrip& trip = named[i];
        list += QStringLiteral("Scheda n. %1: partenza %2, destinazione %3")
                    .arg(QString::number(trip.position), orNotGiven(trip.departure), orNotGiven(trip.destination))
            + lineBreak;
    }
    // Counts the trips that are not named. For example, with a count of 13 and 10 named, the tail
    // reads "... e altri 3 viaggi.". With nothing named there is no tail.
    const qsizetype more = count - shown;
    if (shown > 0 && more == 1)
        list += QStringLiteral("... e un altro viaggio.") + lineBreak;
    else if (shown > 0 && more > 1)
        list += QStringLiteral("... e altri %1 viaggi.").arg(more) + lineBreak;
    // The extra line break after the list is added only when there is a list.
    return what + QStringLiteral("la data di partenza, i litri, i chilometri o il costo non risultano leggibili.")
        + kBreak + list + (list.isEmpty() ? QString() : lineBreak)
        + QStringLiteral("I totali si riferiscono ai soli viaggi elencati: correggere i dati nel Registro Viaggi "
                         "per includerli.");
}
