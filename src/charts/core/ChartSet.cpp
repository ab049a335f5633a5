/*
 * Builds the texts that head the charts window and its prints: the span of a vehicle's months, the
 * note about the trips a summary could not read, and the titles of the summary's and a vehicle's
 * charts.
 */
#include "charts/core/ChartSet.h"

#include "storage/FieldText.h"
#include "vehicles/core/CostLedgerRules.h"

QString vehiclePeriodText(const VehicleFigures& figures)
{
    if (figures.empty())
        return QStringLiteral("Nessun dato");
    // The month numbers follow monthLabel (year times 12 plus the month's index), so firstMonth
    // 24291 with three months gives last 24293 and the text "Da apr 2024 a giu 2024"; with a
    // single month first and last coincide and only its label is returned.
    const int last = figures.firstMonth + figures.monthCount() - 1;
    if (last == figures.firstMonth)
        return monthLabel(last);
    return QStringLiteral("Da %1 a %2").arg(monthLabel(figures.firstMonth), monthLabel(last));
}

QString fleetNotesText(int unreadableTrips)
{
    // Zero and negative counts fall through to the empty text, which means there is no note.
    if (unreadableTrips == 1)
        return QStringLiteral("1 viaggio con dati non leggibili non compare nei grafici, come nel riepilogo.");
    if (unreadableTrips > 1)
        return QStringLiteral("%1 viaggi con dati non leggibili non compaiono nei grafici, come nel riepilogo.")
            .arg(unreadableTrips);
    return {};
}

QString fleetChartsTitle(QStringView plateLabel)
{
    return QStringLiteral("Grafici del riepilogo consumi   -   Targa veicolo:  ") + fieldtext::trimmed(plateLabel);
}

QString vehicleChartsTitle(QStringView marca, QStringView modello, QStringView targa)
{
    return QStringLiteral("Costi e consumi di ") + ledgerTitle(marca, modello, targa);
}
