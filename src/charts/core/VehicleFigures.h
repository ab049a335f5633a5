#pragma once

#include "charts/core/MonthlyFigures.h"
#include "shared/core/ListBuild.h"
#include "storage/ArchiveError.h"

#include <QString>
#include <QStringView>

#include <vector>

// The figures of one vehicle's charts: the costs of its ledger and the trips
// of its plate in the register, month by month from the first month either
// holds to the last.
struct VehicleFigures {
    int firstMonth = 0;
    std::vector<double> ledger;      // the ledger's costs by month, summed as its total is
    std::vector<SummaryTotals> fuel; // the trips of the plate by month of departure, as the summary adds them
    int undatedCosts = 0;            // costs whose date does not read: in the ledger's total, in no month
    int unreadableAmounts = 0;       // costs whose amount does not read: 0, as in the ledger's total
    int unreadableTrips = 0;         // trips of the plate whose departure or figures do not read: left out
    ArchiveError error;              // the ledger or the register could not be read

    int monthCount() const { return int(ledger.size()); }
    bool empty() const { return ledger.empty(); }
};

// Reads the ledger `ledgerFile` (a missing one is an empty ledger, and is not
// made) and the trips of `plate` (compared trimmed) in the register
// `tripFile`, each on every processor of the machine; `progress` tells how
// far the register is read.
VehicleFigures gatherVehicleFigures(QStringView plate, const QString& ledgerFile, const QString& tripFile,
                                    const ScanProgress& progress = {});

// The total cost of ownership at the end of each month: the ledger's costs
// and the fuel of every month up to it.
std::vector<double> runningCost(const VehicleFigures& figures);

// The lines under the vehicle's charts telling what they leave out; empty
// when they leave out nothing.
QString vehicleNotesText(const VehicleFigures& figures);
