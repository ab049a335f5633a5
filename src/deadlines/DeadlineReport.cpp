/*
 * Scans the vehicle archive to list, count and report the vehicles whose deadlines deadlineListed
 * selects for a given day. scanVehicles opens the archive, visits every record and closes it; the
 * three public functions each run one or more scans through it. countDueVehicles and
 * deadlineReportText return empty results when the archive file is missing, and scanDeadlineLines
 * does the same unless createMissing is set.
 */
#include "deadlines/DeadlineReport.h"

#include "shared/Environment.h"
#include "shared/ListLines.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"

#include <QFileInfo>

namespace {

QString vehicleArchive()
{
    return QString::fromLatin1(kArchivioVeicoli);
}

bool archiveMissing()
{
    return !QFileInfo::exists(env::programPath(vehicleArchive()));
}

// Visits every record of the vehicle archive; a failure ends the visit and is returned.
ArchiveError scanVehicles(const std::function<void(const char* raw)>& visit)
{
    RecordArchive archive(vehicleArchive(), TSchedaVeicolo::Length);
    ArchiveError error = archive.open();
    if (!error) {
        // The visitor always returns true, so the scan never stops early on its own.
        error = archive.scan([&](int, const char* raw) {
            visit(raw);
            return true;
        });
    }
    // Closed even when open failed.
    archive.close();
    return error;
}

} // namespace

DeadlineLines scanDeadlineLines(DeadlineKind kind, const QDate& today, bool createMissing)
{
    DeadlineLines out;
    // With createMissing set, a missing archive still goes to open.
    if (!createMissing && archiveMissing())
        return out;
    const TSchedaVeicolo::Field field = deadlineInfo(kind).field;
    out.error = scanVehicles([&](const char* raw) {
        QChar text[255];
        if (deadlineListed(TSchedaVeicolo::read(raw, field, text), today))
            out.lines.append(deadlineLine(raw, field));
    });
    return out;
}

DueVehicles countDueVehicles(const QDate& today)
{
    DueVehicles out;
    if (archiveMissing())
        return out;
    out.error = scanVehicles([&](const char* raw) {
        QChar text[255];
        for (DeadlineKind kind : kDeadlineKinds) {
            if (deadlineListed(TSchedaVeicolo::read(raw, deadlineInfo(kind).field, text), today)) {
                // A vehicle counts once however many of its deadlines are listed; the return skips
                // its remaining kinds.
                ++out.count;
                return;
            }
        }
    });
    return out;
}

DeadlineReportText deadlineReportText(const QDate& today)
{
    DeadlineReportText out;
    for (DeadlineKind kind : kDeadlineKinds) {
        // createMissing is false, so a missing archive gives empty lists and every kind prints
        // "Nessun veicolo.".
        DeadlineLines list = scanDeadlineLines(kind, today, false);
        // The first error returns at once, with the text built so far and the error set.
        if (list.error) {
            out.error = list.error;
            return out;
        }
        sortListLines(list.lines);
        // A blank line separates each kind's section from the one before.
        if (!out.text.isEmpty())
            out.text += QLatin1Char('\n');
        out.text += deadlineInfo(kind).caption.trimmed() + QLatin1Char('\n');
        if (list.lines.isEmpty())
            out.text += QStringLiteral("Nessun veicolo.\n");
        for (const QString& line : std::as_const(list.lines))
            out.text += line + QLatin1Char('\n');
        // Set once any kind lists a vehicle.
        out.anythingDue = out.anythingDue || !list.lines.isEmpty();
    }
    return out;
}
