#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "shared/core/ListBuild.h"
#include "shared/core/ListLines.h"
#include "storage/ArchiveError.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>

// What the deadline monitor reads from the vehicle archive, apart from any
// window: the lines of one list, the number of vehicles with something due (the
// launcher's badge) and the plain-text report of the four lists (the command
// line). All three apply the same rule, deadlineListed(), with the same lead time.

// The line of one listed deadline: where it stands against today first
// (standingText, in a column of kStandingWidth characters, then two blanks),
// so that it shows without scrolling, then the deadline line of the list
// (ListLines.h).
QString deadlineListLine(const char* raw, DeadlineKind kind, const QDate& today);

// The deadline entries of one list, each past or unreadable deadline an
// alert, in the order of the deadline lists: dates that do not read first
// (they may be the oldest of all), then by date, the most overdue first, and
// between equal dates in list order (compareListLines).
// The tagliando list takes the vehicles serviced by kilometres too (the km
// rule, kmListed, with [Scadenze] PreavvisoKm; the current readings from one
// pass over the trip register, in parts, after the vehicles): a vehicle due by
// km shows where its service stands (kmStandingText) in place of the date's
// standing, the date staying in the line; a vehicle due by date and by km is
// one entry, in its place by date, the kilometres first unless only the date
// is past, the other standing in brackets at the end of the line; one due by km alone comes after the
// unreadable dates, the most kilometres past first. A service past by km is
// an alert too. A failure part way keeps the entries of the vehicles
// before it and is returned beside them (a register that cannot be read
// keeps those of the vehicles not serviced by kilometres).
// `createMissing`: an archive that does not exist is created empty (the
// windows do so); otherwise a missing archive simply has no lines.
ListBuild scanDeadlineLines(DeadlineKind kind, const QDate& today, int leadDays = settings::kDefaultLeadDays,
                            bool createMissing = true, const ScanProgress& progress = {});

// Vehicles with at least one of their four deadlines listed, the service by
// kilometres included. A missing archive counts none and is not created. The count ends early, `stopped`, once
// `stop` turns true (it may be set from another thread).
struct DueVehicles {
    int count = 0;
    bool stopped = false;
    ArchiveError error;
};
DueVehicles countDueVehicles(const QDate& today, int leadDays = settings::kDefaultLeadDays,
                             const std::atomic<bool>* stop = nullptr);

// The four lists as text: for each list its heading, then its lines in list
// order (or "Nessun veicolo."), a blank line between lists. Lines end with LF.
struct DeadlineReportText {
    QString text;
    bool anythingDue = false;
    ArchiveError error; // the first failure; `text` is then incomplete
};
DeadlineReportText deadlineReportText(const QDate& today, int leadDays = settings::kDefaultLeadDays);
