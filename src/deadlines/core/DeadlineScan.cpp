#include "deadlines/core/DeadlineScan.h"

#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"
#include "shared/core/ListOrder.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"

#include <QFileInfo>
#include <QStringBuilder>

#include <algorithm>
#include <iterator>
#include <thread>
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

namespace {

QString lineWithStanding(const char* raw, DeadlineKind kind, const DeadlineStanding& standing)
{
    return fit(standingText(standing, kind), kStandingWidth) % QLatin1StringView("  ")
        % deadlineLine(raw, deadlineInfo(kind).field);
}

// The order of the deadline lists (see DeadlineScan.h). Equal dates give equal
// standings: the lines compare after them.
bool deadlineLess(const DatedEntry& a, const DatedEntry& b)
{
    if (a.date.isValid() != b.date.isValid())
        return !a.date.isValid();
    if (a.date != b.date)
        return a.date < b.date;
    return listLineLess(QStringView(a.entry.line).mid(kStandingWidth + 2),
                        QStringView(b.entry.line).mid(kStandingWidth + 2));
}

// The parts of a scan, in file order, as one list in that order: each part
// sorted on a thread of its own, then merged, the earlier part first among
// equals, as one stable sort of them all would give.
std::vector<DatedEntry> sortedParts(std::vector<std::vector<DatedEntry>>& parts)
{
    std::vector<std::thread> sorters;
    for (std::size_t i = 1; i < parts.size(); ++i)
        sorters.emplace_back([&part = parts[i]] { std::stable_sort(part.begin(), part.end(), deadlineLess); });
    std::vector<DatedEntry> all;
    if (!parts.empty()) {
        std::stable_sort(parts.front().begin(), parts.front().end(), deadlineLess);
        all = std::move(parts.front());
    }
    for (std::thread& sorter : sorters)
        sorter.join();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<DatedEntry> merged;
        merged.reserve(all.size() + parts[i].size());
        std::merge(std::make_move_iterator(all.begin()), std::make_move_iterator(all.end()),
                   std::make_move_iterator(parts[i].begin()), std::make_move_iterator(parts[i].end()),
                   std::back_inserter(merged), deadlineLess);
        all = std::move(merged);
    }
    return all;
}

} // namespace

QString deadlineListLine(const char* raw, DeadlineKind kind, const QDate& today)
{
    QChar text[255];
    return lineWithStanding(raw, kind,
                            deadlineStanding(TSchedaVeicolo::read(raw, deadlineInfo(kind).field, text), today));
}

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
                if (fieldtext::trimmedView(due).isEmpty())
                    return;
                // One reading of the date for the rule, the standing and the order (deadlineListed).
                const DeadlineStanding standing = deadlineStanding(due, today);
                if (standing.readable && standing.date > today.addDays(leadDays))
                    return;
                part.push_back(
                    {standing.date, ListEntry{lineWithStanding(raw, kind, standing), position, standing.overdue()}});
            },
            progress);
        std::vector<DatedEntry> all = sortedParts(parts);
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
