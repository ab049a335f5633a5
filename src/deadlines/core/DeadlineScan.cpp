#include "deadlines/core/DeadlineScan.h"

#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"
#include "shared/core/ListOrder.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "trips/core/TripReadings.h"
#include "vehicles/core/ServiceKm.h"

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
    return !RecordArchive::exists(vehicleArchive());
}

// One listed deadline: its place in the list order and its entry.
struct DatedEntry {
    enum Group { Unreadable, ByKm, ByDate };
    Group group = ByDate;
    QDate date;         // ByDate
    qint64 kmLeft = 0;  // ByKm
    int candidate = -1; // a vehicle serviced by kilometres, pending (KmCandidate)
    ListEntry entry;
};

// A vehicle serviced by kilometres, met in the scan of the vehicles: whether
// and how it is listed waits for the readings of the trip register. Its
// entry holds meanwhile the deadline line without the standing.
struct KmCandidate {
    ServiceKm service;
    std::optional<qint64> cardKm;
    QString plate;
    bool dateDue = false;
    DeadlineStanding standing;
};

// One part of the scan of the vehicles, in file order.
struct DeadlinePart {
    std::vector<DatedEntry> entries;
    std::vector<KmCandidate> candidates;
};

KmCandidate candidateOf(const ServiceKm& service, const char* raw)
{
    QChar text[255];
    return {service,
            readingKm(TSchedaVeicolo::read(raw, TSchedaVeicolo::Chilometri, text)),
            TSchedaVeicolo::read(raw, TSchedaVeicolo::Targa),
            false,
            {}};
}

// The highest of the card's reading and the return readings of the register (0: none).
std::optional<qint64> readingOf(const KmCandidate& vehicle, qint64 returns)
{
    if (returns <= 0)
        return vehicle.cardKm;
    return std::max(vehicle.cardKm.value_or(0), returns);
}

// The bytes of the records the archive `name` holds, on either engine: 0 when
// it is missing (it is not made for this) or cannot be counted.
qint64 recordBytes(const char* name, int recordLength)
{
    const QString archiveName = QString::fromLatin1(name);
    if (!RecordArchive::exists(archiveName))
        return 0;
    RecordArchive archive(archiveName, recordLength);
    int count = 0;
    if (archive.open().failed() || archive.count(count).failed())
        return 0;
    return qint64(count) * recordLength;
}

// The vehicles are read first, then the register: the vehicles' part of the
// progress is their share of the bytes of both archives.
double vehicleShare()
{
    const double vehicles = double(recordBytes(kArchivioVeicoli, TSchedaVeicolo::Length));
    const double all = vehicles + double(recordBytes(kArchivioViaggi, TSchedaViaggio::Length));
    return all > 0 ? vehicles / all : 1;
}

ScanProgress scaled(const ScanProgress& progress, double from, double share)
{
    if (!progress)
        return {};
    return [progress, from, share](double f) { progress(from + f * share); };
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

namespace {

// The line of a vehicle listed by its date, its kilometres or both (an empty
// text for the rule that does not list it): where it stands first, the
// kilometres unless only the date is past, and the other standing, when
// both list it, at the end of the line.
QString standingLine(const QString& byDate, const QString& byKm, bool datePast, bool kmPast, const QString& line)
{
    const bool kmFirst = !byKm.isEmpty() && (byDate.isEmpty() || kmPast || !datePast);
    const QString& first = kmFirst ? byKm : byDate;
    const QString& other = kmFirst ? byDate : byKm;
    QString out = fit(first, kStandingWidth) % QLatin1StringView("  ") % line;
    if (!other.isEmpty())
        out += QLatin1StringView("  (") % other % QLatin1Char(')');
    return out;
}

// The readings of the register for the pending vehicles of `parts`, and
// their entries made final: listed by date, by km, by both, or dropped.
ArchiveError settleKmCandidates(std::vector<DeadlinePart>& parts, DeadlineKind kind, int leadKm,
                                const ScanProgress& progress)
{
    QStringList plates;
    for (const DeadlinePart& part : parts)
        for (const KmCandidate& candidate : part.candidates)
            plates << candidate.plate;
    if (plates.isEmpty())
        return {};
    const ReturnReadings readings = highestReturnReadings(plates, progress);
    if (readings.error.failed()) { // the vehicles that wait for the register cannot be told
        for (DeadlinePart& part : parts)
            std::erase_if(part.entries, [](const DatedEntry& e) { return e.candidate >= 0; });
        return readings.error;
    }
    std::size_t next = 0;
    for (DeadlinePart& part : parts) {
        const std::size_t first = next;
        next += part.candidates.size();
        std::erase_if(part.entries, [&](DatedEntry& e) {
            if (e.candidate < 0)
                return false;
            const KmCandidate& vehicle = part.candidates[std::size_t(e.candidate)];
            const KmStanding km
                = kmStanding(vehicle.service, readingOf(vehicle, readings.highest[first + std::size_t(e.candidate)]));
            const bool byKm = kmListed(km, leadKm);
            if (!vehicle.dateDue && !byKm)
                return true;
            if (!vehicle.dateDue) {
                e.group = DatedEntry::ByKm;
                e.kmLeft = km.kmLeft;
            }
            e.entry.line = standingLine(vehicle.dateDue ? standingText(vehicle.standing, kind) : QString(),
                                        byKm ? kmStandingText(km) : QString(), vehicle.standing.overdue(), km.overdue(),
                                        e.entry.line);
            e.entry.alert = (vehicle.dateDue && vehicle.standing.overdue()) || km.overdue();
            return false;
        });
    }
    return {};
}

} // namespace

ListBuild scanDeadlineLines(DeadlineKind kind, const QDate& today, int leadDays, bool createMissing,
                            const ScanProgress& progress)
{
    ListBuild out;
    if (!createMissing && archiveMissing())
        return out;
    const TSchedaVeicolo::Field field = deadlineInfo(kind).field;
    // The tagliando list takes the vehicles serviced by kilometres too.
    ServiceTable services;
    if (kind == DeadlineKind::Tagliando) {
        services = readServiceTable();
        out.error = services.error;
    }
    const double share = services.anyActive ? vehicleShare() : 1;
    RecordArchive archive(vehicleArchive(), TSchedaVeicolo::Length);
    if (out.error.ok())
        out.error = archive.open();
    if (out.error.ok()) {
        std::vector<DeadlinePart> parts;
        out.error = scanIntoParts(
            archive, parts,
            [&](DeadlinePart& part, int position, const char* raw) {
                QChar text[255];
                const QStringView due = TSchedaVeicolo::read(raw, field, text);
                // One reading of the date for the rule, the standing and the order (deadlineListed).
                const bool dated = !fieldtext::trimmedView(due).isEmpty();
                const DeadlineStanding standing = dated ? deadlineStanding(due, today) : DeadlineStanding{};
                const bool dateDue = dated && (!standing.readable || standing.date <= today.addDays(leadDays));
                const ServiceKm service = services.at(position);
                if (!dateDue && !service.active())
                    return;
                DatedEntry entry;
                entry.group = standing.readable || !dateDue ? DatedEntry::ByDate : DatedEntry::Unreadable;
                entry.date = standing.date;
                if (service.active()) {
                    KmCandidate candidate = candidateOf(service, raw);
                    candidate.dateDue = dateDue;
                    candidate.standing = standing;
                    entry.candidate = int(part.candidates.size());
                    part.candidates.push_back(std::move(candidate));
                    entry.entry = ListEntry{deadlineLine(raw, field), position, false};
                } else {
                    entry.entry = ListEntry{lineWithStanding(raw, kind, standingText(standing, kind)), position,
                                            standing.overdue()};
                }
                part.entries.push_back(std::move(entry));
            },
            scaled(progress, 0, share));
        if (out.error.ok())
            out.error = settleKmCandidates(parts, kind, settings::serviceLeadKm(), scaled(progress, share, 1 - share));
        std::vector<std::vector<DatedEntry>> sorted;
        for (DeadlinePart& part : parts)
            sorted.push_back(std::move(part.entries));
        std::vector<DatedEntry> all = sortedParts(sorted);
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
    const ServiceTable services = readServiceTable();
    out.error = services.error;
    // Vehicles due by date alone are counted at once; those serviced by kilometres wait for the register.
    std::vector<KmCandidate> candidates;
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
            if (due)
                ++out.count;
            else if (const ServiceKm service = services.at(position); service.active())
                candidates.push_back(candidateOf(service, raw));
            return true;
        });
    }
    archive.close();
    if (out.error.ok() && !out.stopped && !candidates.empty()) {
        QStringList plates;
        for (const KmCandidate& candidate : candidates)
            plates << candidate.plate;
        const ReturnReadings readings = highestReturnReadings(plates, {}, stop);
        out.error = readings.error;
        out.stopped = stop && stop->load(std::memory_order_relaxed);
        const int leadKm = settings::serviceLeadKm();
        for (std::size_t i = 0; out.error.ok() && !out.stopped && i < candidates.size(); ++i)
            if (kmListed(kmStanding(candidates[i].service, readingOf(candidates[i], readings.highest[i])), leadKm))
                ++out.count;
    }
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
