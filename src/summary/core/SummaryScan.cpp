#include "summary/core/SummaryScan.h"

#include "shared/core/SearchFilter.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"

#include <QHash>

#include <vector>

namespace {

// A listed trip of a part, as the totals and the charts add it.
struct ListedTrip {
    TripFigures figures;
    int month = 0; // of its departure
    int plate = 0; // numbered in its part
};

// What one part of the archive gives: its lines, the figures of its listed
// trips in file order (the first part, on the calling thread, adds them to
// the totals at once), its plates, and its unreadable trips.
struct SummaryPart {
    BucketedEntries entries;
    std::vector<ListedTrip> trips;
    QStringList plates;
    QHash<QString, int> plateNumbers;
    int unreadable = 0;
    QList<UnreadableTrip> named; // its first unreadable trips, in file order

    int plateIndex(const QString& plate)
    {
        const auto known = plateNumbers.constFind(plate);
        if (known != plateNumbers.cend())
            return *known;
        plates.append(plate);
        return *plateNumbers.insert(plate, int(plates.size()) - 1);
    }
};

} // namespace

Summary buildSummary(const SummaryRequest& request, const QString& fileName, const ScanProgress& progress)
{
    using T = TSchedaViaggio;
    enum Box { PlateBox, DestinationBox };
    const SearchFilter filter({request.plate, request.destination});

    Summary summary;
    summary.figures = FleetFigures(request.start, request.end);
    summary.neededMatches = filter.neededMatches();
    RecordArchive archive(fileName, T::Length);
    summary.error = archive.open();
    if (summary.error.ok()) {
        // A trip of the plate and destination asked for is listed when its
        // departure falls in the interval and its figures read; one whose
        // departure or figures do not read is left out and counted.
        enum class Listing { Left, Unreadable, Listed };
        const auto listing = [&](const char* raw, TripFigures& trip, QDate* departure) {
            const bool passes
                = filter.accepts([raw](int box) { return T::read(raw, box == PlateBox ? T::Targa : T::Luogo); });
            if (!passes)
                return Listing::Left;
            QChar date[255];
            switch (checkDeparture(T::read(raw, T::DataPartenza, date), request.start, request.end, departure)) {
            case IntervalCheck::Outside: return Listing::Left;
            case IntervalCheck::Unreadable: return Listing::Unreadable;
            case IntervalCheck::Inside: break;
            }
            return trip.read(raw) ? Listing::Listed : Listing::Unreadable;
        };
        const ListBuckets buckets = ListBuckets::forScan(
            archive,
            [&](const char* raw) {
                TripFigures trip;
                return listing(raw, trip, nullptr) == Listing::Listed;
            },
            [](const char* raw) { return summaryLine(raw); });
        std::vector<SummaryPart> parts;
        summary.error = scanIntoParts(
            archive, parts,
            [&](SummaryPart& part, int position, const char* raw) {
                TripFigures trip;
                QDate departure;
                switch (listing(raw, trip, &departure)) {
                case Listing::Left: return;
                case Listing::Unreadable:
                    if (++part.unreadable <= kNamedUnreadableTrips)
                        part.named.append({position, T::read(raw, T::DataPartenza), T::read(raw, T::Luogo)});
                    return;
                case Listing::Listed: break;
                }
                const int month = monthNumber(departure);
                if (&part == parts.data()) {
                    summary.totals.add(trip);
                    summary.figures.add(month, summary.figures.plateIndex(T::read(raw, T::Targa)), trip);
                } else {
                    part.trips.push_back({trip, month, part.plateIndex(T::read(raw, T::Targa))});
                }
                part.entries.add(buckets, ListEntry{summaryLine(raw), position});
            },
            progress);
        std::vector<BucketedEntries> entries;
        for (SummaryPart& part : parts) {
            std::vector<int> plates; // the part's plate numbers in the figures'
            for (const QString& plate : part.plates)
                plates.push_back(summary.figures.plateIndex(plate));
            for (const ListedTrip& trip : part.trips) {
                summary.totals.add(trip.figures);
                summary.figures.add(trip.month, plates[std::size_t(trip.plate)], trip.figures);
            }
            summary.unreadable += part.unreadable;
            for (const UnreadableTrip& trip : part.named)
                if (summary.unreadableTrips.size() < kNamedUnreadableTrips)
                    summary.unreadableTrips.append(trip);
            entries.push_back(std::move(part.entries));
        }
        summary.entries = sortBuckets(entries, buckets.count());
    }
    archive.close();
    return summary;
}
