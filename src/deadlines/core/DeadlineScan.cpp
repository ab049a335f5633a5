#include "deadlines/core/DeadlineScan.h"

#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"
#include "shared/core/ListOrder.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "trips/core/TripReadings.h"
#include "vehicles/core/ServiceKm.h"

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

// One listed deadline: its place in the list order and its entry.
struct DatedEntry {
    enum Group { Unreadable, ByKm, ByDate };
    Group group = ByDate;
    QDate date;        // ByDate
    qint64 kmLeft = 0; // ByKm
    ListEntry entry;
};

// What the km rule of the tagliando list needs, read before the vehicles:
// the service records and, when a vehicle is serviced by kilometres, the
// highest return reading of each plate in the trip register.
struct KmContext {
    ServiceTable services;
    ReturnReadings readings;
    int leadKm = settings::kDefaultServiceLeadKm;
    ArchiveError error;

    KmStanding standingOf(int position, const char* raw) const
    {
        const ServiceKm service = services.at(position);
        return service.active() ? kmStanding(service, currentReading(raw, readings)) : KmStanding{};
    }
    bool listed(int position, const char* raw) const { return kmListed(standingOf(position, raw), leadKm); }
};

qint64 fileSize(const char* name)
{
    return QFileInfo(env::programPath(QString::fromLatin1(name))).size();
}

// The trip register is read first: its part of the progress is its share of the bytes of both archives.
double registerShare()
{
    const double trips = double(fileSize(kArchivioViaggi));
    const double all = trips + double(fileSize(kArchivioVeicoli));
    return all > 0 ? trips / all : 0;
}

KmContext readKmContext(const ScanProgress& progress = {}, double share = 0)
{
    KmContext out;
    out.leadKm = settings::serviceLeadKm();
    out.services = readServiceTable();
    out.error = out.services.error;
    if (out.error.ok() && out.services.anyActive) {
        out.readings = highestReturnReadings(
            {}, progress ? ScanProgress([&](double f) { progress(f * share); }) : ScanProgress());
        out.error = out.readings.error;
    }
    return out;
}

} // namespace

namespace {

QString lineWithStanding(const char* raw, DeadlineKind kind, const QString& standing)
{
    return fit(standing, kStandingWidth) % QLatin1StringView("  ") % deadlineLine(raw, deadlineInfo(kind).field);
}

// The order of the deadline lists (see DeadlineScan.h). Equal dates give equal
// standings: the lines compare after them.
bool deadlineLess(const DatedEntry& a, const DatedEntry& b)
{
    if (a.group != b.group)
        return a.group < b.group;
    if (a.kmLeft != b.kmLeft)
        return a.kmLeft < b.kmLeft;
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
    return lineWithStanding(
        raw, kind,
        standingText(deadlineStanding(TSchedaVeicolo::read(raw, deadlineInfo(kind).field, text), today), kind));
}

QString kmDeadlineListLine(const char* raw, const KmStanding& km)
{
    return lineWithStanding(raw, DeadlineKind::Tagliando, kmStandingText(km));
}

ListBuild scanDeadlineLines(DeadlineKind kind, const QDate& today, int leadDays, bool createMissing,
                            const ScanProgress& progress)
{
    ListBuild out;
    if (!createMissing && archiveMissing())
        return out;
    const TSchedaVeicolo::Field field = deadlineInfo(kind).field;
    // The tagliando list reads the service records and the trip register first.
    const bool byKm = kind == DeadlineKind::Tagliando;
    const double share = byKm ? registerShare() : 0;
    const KmContext km = byKm ? readKmContext(progress, share) : KmContext{};
    out.error = km.error;
    RecordArchive archive(vehicleArchive(), TSchedaVeicolo::Length);
    if (out.error.ok())
        out.error = archive.open();
    if (out.error.ok()) {
        std::vector<std::vector<DatedEntry>> parts;
        const ScanProgress vehiclesProgress
            = progress && share > 0 ? ScanProgress([&](double f) { progress(share + f * (1 - share)); }) : progress;
        out.error = scanIntoParts(
            archive, parts,
            [&](std::vector<DatedEntry>& part, int position, const char* raw) {
                QChar text[255];
                const QStringView due = TSchedaVeicolo::read(raw, field, text);
                // One reading of the date for the rule, the standing and the order (deadlineListed).
                const bool dated = !fieldtext::trimmedView(due).isEmpty();
                const DeadlineStanding standing = dated ? deadlineStanding(due, today) : DeadlineStanding{};
                const bool dateDue = dated && (!standing.readable || standing.date <= today.addDays(leadDays));
                const KmStanding kmDue = byKm && km.services.anyActive ? km.standingOf(position, raw) : KmStanding{};
                const bool listedByKm = kmListed(kmDue, km.leadKm);
                if (!dateDue && !listedByKm)
                    return;
                DatedEntry entry;
                entry.group = !dateDue  ? DatedEntry::ByKm
                    : standing.readable ? DatedEntry::ByDate
                                        : DatedEntry::Unreadable;
                entry.date = standing.date;
                entry.kmLeft = entry.group == DatedEntry::ByKm ? kmDue.kmLeft : 0;
                // The kilometres, when they list the vehicle, tell where it stands; the date is in the line.
                entry.entry = ListEntry{
                    lineWithStanding(raw, kind, listedByKm ? kmStandingText(kmDue) : standingText(standing, kind)),
                    position, (dateDue && standing.overdue()) || kmDue.overdue()};
                part.push_back(std::move(entry));
            },
            vehiclesProgress);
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
    const KmContext km = readKmContext();
    out.error = km.error;
    RecordArchive archive(vehicleArchive(), TSchedaVeicolo::Length);
    if (out.error.ok())
        out.error = archive.open();
    if (out.error.ok()) {
        out.error = archive.scan([&](int position, const char* raw) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                out.stopped = true;
                return false;
            }
            QChar text[255];
            const bool due = std::any_of(kDeadlineKinds.begin(), kDeadlineKinds.end(), [&](DeadlineKind kind) {
                return deadlineListed(TSchedaVeicolo::read(raw, deadlineInfo(kind).field, text), today, leadDays);
            });
            if (due || (km.services.anyActive && km.listed(position, raw)))
                ++out.count;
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
