/*
 * Scans the trip archive for one summary request. Each stored trip is tested against the plate and
 * destination filter and then against the departure interval. Trips that pass and have readable
 * figures become list lines and are added to the totals. scanIntoParts splits the work into parts:
 * the first part adds its figures to the totals as it goes, and the others keep theirs, which are
 * added afterwards part by part so the sums follow file order. A trip with an unreadable date or
 * unreadable figures is counted and not listed.
 */
#include "summary/SummaryScan.h"

#include "shared/SearchFilter.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"

#include <vector>

namespace {

// What one part of the archive gives: its lines, the figures of its listed
// trips in file order (the first part, on the calling thread, adds them to
// the totals at once), and its unreadable trips.
struct SummaryPart {
    QList<ListEntry> entries;
    std::vector<TripFigures> figures;
    int unreadable = 0;
};

} // namespace

Summary buildSummary(const SummaryRequest& request, const QString& fileName, const ScanProgress& progress)
{
    using T = TSchedaViaggio;
    // These are the positions of the two filter texts in the list given to SearchFilter: 0 is the
    // plate and 1 the destination.
    enum Box { PlateBox, DestinationBox };
    const SearchFilter filter({request.plate, request.destination});

    Summary summary;
    // The number of filters a trip must match is recorded even when the archive fails to open.
    summary.neededMatches = filter.neededMatches();
    RecordArchive archive(fileName, T::Length);
    summary.error = archive.open();
    // When opening fails there is no scan: the summary carries the error and no entries.
    if (!summary.error) {
        std::vector<SummaryPart> parts;
        summary.error = scanIntoParts(
            archive, parts,
            [&](SummaryPart& part, int position, const char* raw) {
                // The filter asks for each box's text, and the lambda maps the box number to the
                // Targa or Luogo field of the raw record.
                const bool passes = filter.accepts([raw](int box) {
                    return T::read(raw, box == PlateBox ? T::Targa : T::Luogo);
                });
                if (!passes)
                    return;
                QChar date[255];
                switch (checkDeparture(T::read(raw, T::DataPartenza, date), request.start, request.end)) {
                case IntervalCheck::Outside:
                    return;
                case IntervalCheck::Unreadable:
                    ++part.unreadable;
                    return;
                case IntervalCheck::Inside:
                    break;
                }
                TripFigures trip;
                if (trip.read(raw)) {
                    // Comparing the part's address with the first element identifies the first
                    // part. Only that part adds straight to summary.totals, because its trips come
                    // first in the file.
                    if (&part == parts.data())
                        summary.totals.add(trip);
                    else
                        part.figures.push_back(trip);
                    // Each line keeps the record's position in the archive next to its text.
                    part.entries.append(ListEntry{summaryLine(raw), position});
                } else {
                    // A trip whose figures do not read is counted like one with a bad date and
                    // gets no line, so the list and the totals cover the same trips.
                    ++part.unreadable;
                }
            },
            [](SummaryPart& part) { sortListEntries(part.entries); }, progress);
        std::vector<QList<ListEntry>> lists;
        // Parts are visited in order. The first part's figures vector is empty because it added
        // its trips during the scan, so the totals carry on in file order.
        for (SummaryPart& part : parts) {
            for (const TripFigures& trip : part.figures)
                summary.totals.add(trip);
            summary.unreadable += part.unreadable;
            lists.push_back(std::move(part.entries));
        }
        summary.entries = joinListParts(lists);
    }
    // Reached whether or not the archive opened.
    archive.close();
    return summary;
}
