#pragma once

#include "shared/core/ListBuild.h"
#include "shared/core/ListLines.h"
#include "storage/ArchiveError.h"
#include "summary/core/SummaryMonths.h"
#include "summary/core/SummaryRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Building the fuel and distance summary from the trip register.

// What the summary is asked for: the plate and destination filters as typed
// (a filter blank once trimmed is no filter) and the interval of departure
// dates, both ends included.
struct SummaryRequest {
    QString plate;
    QString destination;
    QDate start;
    QDate end;
};

struct Summary {
    QList<ListEntry> entries;              // one summary line per listed trip, in list order
    SummaryTotals totals;                  // of the listed trips
    FleetFigures figures;                  // the same trips by month and by plate, for the charts
    int neededMatches = 0;                 // how many filters a trip had to match
    int unreadable = 0;                    // trips that passed the filters but were left out:
                                           // their departure date, litres, kilometres or cost does not read
    QList<UnreadableTrip> unreadableTrips; // the first of them in file order, kNamedUnreadableTrips at most
    ArchiveError error;                    // the archive could not be opened or read
};

// Scans the trip archive `fileName` (created empty when missing) and keeps the
// trips whose plate and destination match the filters and whose departure
// date lies in the interval. A trip whose data cannot be read is left out and
// counted; the scan goes on to the end. On an archive failure the result holds
// the error and nothing else is to be trusted. A large archive is read on
// several threads; `progress` tells how far the scan is. The figures of the
// charts are gathered in the same pass.
Summary buildSummary(const SummaryRequest& request, const QString& fileName, const ScanProgress& progress = {});
