#include "deadlines/core/DeadlineScan.h"

#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"
#include "shared/core/ListOrder.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

QString vehicleArchive()
{
    return QString::fromLatin1(kArchivioVeicoli);
}

bool archiveMissing()
{
    return !QFileInfo::exists(env::programPath(vehicleArchive()));
}

// One listed deadline and its date (invalid for a text that is no date).
struct DatedEntry {
    QDate date;
    ListEntry entry;
};

} // namespace

QString deadlineListLine(const char* raw, DeadlineKind kind, const QDate& today)
{
    const TSchedaVeicolo::Field field = deadlineInfo(kind).field;
    QChar text[255];
    const DeadlineStanding standing = deadlineStanding(TSchedaVeicolo::read(raw, field, text), today);
    return fit(standingText(standing, kind), kStandingWidth) + QStringLiteral("  ") + deadlineLine(raw, field);
}

namespace {

// The order of the deadline lists (see DeadlineScan.h); equal entries keep their file order.
void sortByDeadline(std::vector<DatedEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const DatedEntry& a, const DatedEntry& b) {
        if (a.date.isValid() != b.date.isValid())
            return !a.date.isValid();
        if (a.date != b.date)
            return a.date < b.date;
        return listLineLess(a.entry.line, b.entry.line);
    });
}

} // namespace

ListBuild scanDeadlineLines(DeadlineKind kind, const QDate& today, int leadDays, bool createMissing,
                            const ScanProgress& progress)
{
    ListBuild out;
    if (!createMissing && archiveMissing())
        return out;
    const TSchedaVeicolo::Field field = deadlineInfo(kind).field;
    RecordArchive archive(vehicleArchive(), TSchedaVeicolo::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        std::vector<std::vector<DatedEntry>> parts;
        out.error = scanIntoParts(
            archive, parts,
            [&](std::vector<DatedEntry>& part, int position, const char* raw) {
                QChar text[255];
                const QStringView due = TSchedaVeicolo::read(raw, field, text);
                if (!deadlineListed(due, today, leadDays))
                    return;
                const DeadlineStanding standing = deadlineStanding(due, today);
                part.push_back(
                    {standing.date, ListEntry{deadlineListLine(raw, kind, today), position, standing.overdue()}});
            },
            progress);
        std::vector<DatedEntry> all;
        for (std::vector<DatedEntry>& part : parts)
            all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        sortByDeadline(all);
        out.entries.reserve(qsizetype(all.size()));
        for (DatedEntry& dated : all)
            out.entries.append(std::move(dated.entry));
    }
    archive.close();
    return out;
}

DueVehicles countDueVehicles(const QDate& today, int leadDays, const std::atomic<bool>* stop)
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
                if (deadlineListed(TSchedaVeicolo::read(raw, deadlineInfo(kind).field, text), today, leadDays)) {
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

DeadlineReportText deadlineReportText(const QDate& today, int leadDays)
{
    DeadlineReportText out;
    for (DeadlineKind kind : kDeadlineKinds) {
        const ListBuild list = scanDeadlineLines(kind, today, leadDays, false);
        if (list.error.failed()) {
            out.error = list.error;
            return out;
        }
        if (!out.text.isEmpty())
            out.text += QLatin1Char('\n');
        out.text += deadlineReportHeading(kind, leadDays) + QLatin1Char('\n');
        if (list.entries.isEmpty())
            out.text += QStringLiteral("Nessun veicolo.\n");
        for (const ListEntry& entry : list.entries)
            out.text += entry.line + QLatin1Char('\n');
        out.anythingDue = out.anythingDue || !list.entries.isEmpty();
    }
    return out;
}
