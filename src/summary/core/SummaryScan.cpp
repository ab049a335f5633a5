#include "summary/core/SummaryScan.h"

#include "shared/core/SearchFilter.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"

#include <vector>

namespace {

// What one part of the archive gives: its lines, the figures of its listed
// trips in file order (the first part, on the calling thread, adds them to
// the totals at once), and its unreadable trips.
struct SummaryPart {
    BucketedEntries entries;
    std::vector<TripFigures> figures;
    int unreadable = 0;
    QList<UnreadableTrip> named; // its first unreadable trips, in file order
};

} // namespace

Summary buildSummary(const SummaryRequest& request, const QString& fileName, const ScanProgress& progress)
{
    using T = TSchedaViaggio;
    enum Box { PlateBox, DestinationBox };
    const SearchFilter filter({request.plate, request.destination});

    Summary summary;
    summary.neededMatches = filter.neededMatches();
    RecordArchive archive(fileName, T::Length);
    summary.error = archive.open();
    if (summary.error.ok()) {
        // A trip of the plate and destination asked for is listed when its
        // departure falls in the interval and its figures read; one whose
        // departure or figures do not read is left out and counted.
        enum class Listing { Left, Unreadable, Listed };
        const auto listing = [&](const char* raw, TripFigures& trip) {
            const bool passes
                = filter.accepts([raw](int box) { return T::read(raw, box == PlateBox ? T::Targa : T::Luogo); });
            if (!passes)
                return Listing::Left;
            QChar date[255];
            switch (checkDeparture(T::read(raw, T::DataPartenza, date), request.start, request.end)) {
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
                return listing(raw, trip) == Listing::Listed;
            },
            [](const char* raw) { return summaryLine(raw); });
        std::vector<SummaryPart> parts;
        summary.error = scanIntoParts(
            archive, parts,
            [&](SummaryPart& part, int position, const char* raw) {
                TripFigures trip;
                switch (listing(raw, trip)) {
                case Listing::Left: return;
                case Listing::Unreadable:
                    if (++part.unreadable <= kNamedUnreadableTrips)
                        part.named.append({position, T::read(raw, T::DataPartenza), T::read(raw, T::Luogo)});
                    return;
                case Listing::Listed: break;
                }
                if (&part == parts.data())
                    summary.totals.add(trip);
                else
                    part.figures.push_back(trip);
                part.entries.add(buckets, ListEntry{summaryLine(raw), position});
            },
            progress);
        std::vector<BucketedEntries> entries;
        for (SummaryPart& part : parts) {
            for (const TripFigures& trip : part.figures)
                summary.totals.add(trip);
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
