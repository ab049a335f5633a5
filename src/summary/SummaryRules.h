#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

// The fuel and distance summary: composing the interval and totalling the trips.

// The middle piece "/MM/" of a date for an Italian month name ("gennaio" to
// "dicembre"), compared trimmed and with A-Z lower-cased; empty for any other text.
QString monthPiece(QStringView monthText);

// The date of a day box, a month box and a year label: the trimmed day, the
// month's piece and the trimmed year ("05", "Marzo", "2024" give "05/03/2024").
// Empty when the month is not a month name.
QString composeDate(QStringView day, QStringView month, QStringView yearLabel);

// Whether `text` is a date "dd/mm/yyyy" that exists in the calendar.
bool isValidDate(QStringView text);

// Where a trip's departure date falls against the interval [start, end].
enum class IntervalCheck { Inside, Outside, Unreadable };
IntervalCheck checkDeparture(QStringView dataPartenza, const QDate& start, const QDate& end);

// The three running totals of the summary.
class SummaryTotals {
public:
    // Adds one trip's LitriTot, KmPercorsi and ImportoTot. When one of them does
    // not read as a number nothing is added and the result is false: the summary
    // stops there.
    bool add(QStringView litri, QStringView km, QStringView importo);

    // The running totals in the shortest general form (the labels while scanning).
    QString litriText() const;
    QString kmText() const;
    QString costText() const;
    // The cost total as shown once the scan is complete: normalised with 4 places.
    QString finalCostText() const;

private:
    double litri_ = 0;
    double km_ = 0;
    double cost_ = 0;
};

// The text of the plate label: the trimmed plate filter, or "- - -" without one.
QString plateLabelText(QStringView plateFilter);

// "Dal   " + start + "   al   " + end, both trimmed.
QString intervalText(QStringView start, QStringView end);

// The title of the printed summary, from the text of the plate label.
QString summaryPrintTitle(QStringView plateLabel);

// The lines printed after the entries: a dashed rule, then the interval, the
// litres, the kilometres and the cost, each value from its label, trimmed, in
// column 36 (the cost after "€ ", in column 38).
QStringList summaryClosingLines(QStringView interval, QStringView litri, QStringView km, QStringView cost);
