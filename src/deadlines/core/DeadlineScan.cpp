#include "deadlines/core/DeadlineScan.h"

#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"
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

} // namespace

ListBuild scanDeadlineLines(DeadlineKind kind, const QDate& today, bool createMissing, const ScanProgress& progress)
{
    ListBuild out;
    if (!createMissing && archiveMissing())
        return out;
    const TSchedaVeicolo::Field field = deadlineInfo(kind).field;
    RecordArchive archive(vehicleArchive(), TSchedaVeicolo::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        out = buildListEntries(
            archive,
            [&](const char* raw) {
                QChar text[255];
                return deadlineListed(TSchedaVeicolo::read(raw, field, text), today);
            },
            [field](const char* raw) { return deadlineLine(raw, field); }, progress);
    }
    archive.close();
    return out;
}

DueVehicles countDueVehicles(const QDate& today, const std::atomic<bool>* stop)
{
    DueVehicles out;
    if (archiveMissing())
        return out;
    RecordArchive archive(vehicleArchive(), TSchedaVeicolo::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        out.error = archive.scan([&](int, const char* raw) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                out.stopped = true;
                return false;
            }
            QChar text[255];
            for (DeadlineKind kind : kDeadlineKinds) {
                if (deadlineListed(TSchedaVeicolo::read(raw, deadlineInfo(kind).field, text), today)) {
                    ++out.count;
                    break;
                }
            }
            return true;
        });
    }
    archive.close();
    return out;
}

DeadlineReportText deadlineReportText(const QDate& today)
{
    DeadlineReportText out;
    for (DeadlineKind kind : kDeadlineKinds) {
        const ListBuild list = scanDeadlineLines(kind, today, false);
        if (list.error.failed()) {
            out.error = list.error;
            return out;
        }
        if (!out.text.isEmpty())
            out.text += QLatin1Char('\n');
        out.text += deadlineInfo(kind).caption.trimmed() + QLatin1Char('\n');
        if (list.entries.isEmpty())
            out.text += QStringLiteral("Nessun veicolo.\n");
        for (const ListEntry& entry : list.entries)
            out.text += entry.line + QLatin1Char('\n');
        out.anythingDue = out.anythingDue || !list.entries.isEmpty();
    }
    return out;
}
