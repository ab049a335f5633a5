#pragma once

#include "charts/core/MonthlyFigures.h"
#include "charts/core/VehicleFigures.h"

#include <QString>
#include <QStringView>

// What the charts window shows: the figures of a summary or of a vehicle,
// with the title and the period that head the window and its prints.
struct ChartSet {
    enum class Kind { Fleet, Vehicle };
    Kind kind = Kind::Fleet;
    QString title;  // "Consumi e costi del riepilogo - Targa veicolo: - - -"
    QString period; // "Dal 01/01/2024 al 31/12/2024"
    QString notes;  // what the charts leave out, or empty
    FleetFigures fleet;
    VehicleFigures vehicle;
    QString plate; // the vehicle's
};

// The period of a vehicle's charts: "Da gen 2023 a mar 2025", or the one
// month; "Nessun dato" without months.
QString vehiclePeriodText(const VehicleFigures& figures);

// The title of a summary's charts, from the text of its plate label.
QString fleetChartsTitle(QStringView plateLabel);

// The title of a vehicle's charts: "Costi e consumi di " and the ledger's title.
QString vehicleChartsTitle(QStringView marca, QStringView modello, QStringView targa);

// The note of a summary's charts about the trips it left out; empty when none.
QString fleetNotesText(int unreadableTrips);
