/*
 * Reads a vehicle's cost ledger and the trips of its plate from fixed-length record archives, each
 * scanned in parts by scanIntoParts, and folds them into month slots that start at the earliest
 * month either source holds. Each scan callback fills the Part it is handed with dated figures and
 * with counts of records it could not place. inFileOrder then joins the parts back into one list
 * and adds those counts to the VehicleFigures counters. The ledger is read first and may be
 * absent. A failure of either archive returns at once with the error set. runningCost and
 * vehicleNotesText only read the gathered figures.
 */
#include "charts/core/VehicleFigures.h"

#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "shared/core/TextFold.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"

#include <algorithm>
#include <climits>

namespace {

// A dated figure of one record, kept in file order by the part that read it.
template <class Value>
struct Dated {
    // The month as monthNumber gives it; gatherVehicleFigures subtracts the earliest month from it
    // to find the slot, so months must be consecutive integers.
    int month;
    Value value;
};

// One scan part's share of the records: its figures in the order the part met them, and counts of
// the records it set aside.
template <class Value>
struct Part {
    std::vector<Dated<Value>> dated;
    // Records whose figure reads but whose date does not; only the ledger callback increments it.
    int undated = 0;
    // For costs: amounts that do not read, which are still kept as 0. For trips: records dropped
    // because their departure or figures do not read.
    int unreadable = 0;
};

// The month a stored date field falls in; none when it does not read.
template <class R>
std::optional<int> monthOf(const char* raw, typename R::Field field)
{
    // R::read fills this buffer with the field text, and parseDate uses the result before the
    // function returns, so the buffer only has to live for this call.
    QChar buffer[255];
    bool ok = false;
    const QDate date = parseDate(R::read(raw, field, buffer), ok);
    if (!ok)
        return std::nullopt;
    return monthNumber(date);
}

// Gathers the parts of a scan into one list in file order.
template <class Value>
std::vector<Dated<Value>> inFileOrder(std::vector<Part<Value>>& parts, int& undated, int& unreadable)
{
    // Parts are appended in the order of the vector, which keeps file order as long as
    // scanIntoParts fills the parts in that order.
    std::vector<Dated<Value>> all;
    for (Part<Value>& part : parts) {
        all.insert(all.end(), part.dated.begin(), part.dated.end());
        // The counts are added to what the caller passes, not assigned, so the caller's counters
        // must start at zero.
        undated += part.undated;
        unreadable += part.unreadable;
    }
    return all;
}

// Costs carry their amount in this one-field wrapper and are read back as c.value.value.
struct Amount {
    double value;
};

} // namespace

// A missing ledger only leaves costs empty. The register is then scanned for the trimmed plate.
// The month span covers both lists, and each figure is added into its month slot.
VehicleFigures gatherVehicleFigures(QStringView plate, const QString& ledgerFile, const QString& tripFile,
                                    const ScanProgress& progress)
{
    VehicleFigures figures;
    std::vector<Dated<Amount>> costs;
    // The existence check comes before the archive is built, so a missing ledger is never opened
    // and the error keeps its default value.
    if (RecordArchive::exists(ledgerFile)) {
        using C = TVoceCosto;
        RecordArchive ledger(ledgerFile, C::Length);
        std::vector<Part<Amount>> parts;
        figures.error = ledger.open();
        if (figures.error.ok())
            figures.error = scanIntoParts(ledger, parts, [](Part<Amount>& part, int, const char* raw) {
                // As the ledger: a cost with a blank amount is not listed, one that does not read counts 0.
                if (fieldtext::isBlank(raw + C::offset(C::Importo), C::capacity(C::Importo)))
                    return;
                bool ok = false;
                const double value = parseStoredNumber(raw + C::offset(C::Importo), C::capacity(C::Importo), ok);
                // A cost whose amount does not read is counted here but still placed in its month
                // as 0. If its date does not read either, it is also counted as undated, so one
                // record can raise both counters.
                if (!ok)
                    ++part.unreadable;
                if (const std::optional<int> month = monthOf<C>(raw, C::Data))
                    part.dated.push_back({*month, {ok ? value : 0.0}});
                else
                    ++part.undated;
            });
        // Closed whether or not open or the scan succeeded.
        ledger.close();
        costs = inFileOrder(parts, figures.undatedCosts, figures.unreadableAmounts);
    }
    // A ledger error stops before the register is touched; the figures return with no months.
    if (figures.error.failed())
        return figures;

    using T = TSchedaViaggio;
    // The plate is trimmed once here; each record's Targa is then compared with it through
    // compareListText, where 0 means a match.
    const QString wanted = fieldtext::trimmed(plate);
    std::vector<Dated<TripFigures>> trips;
    {
        // Unlike the ledger, the register is opened without first checking that it exists.
        RecordArchive archive(tripFile, T::Length);
        std::vector<Part<TripFigures>> parts;
        figures.error = archive.open();
        if (figures.error.ok())
            figures.error = scanIntoParts(
                archive, parts,
                [&wanted](Part<TripFigures>& part, int, const char* raw) {
                    QChar buffer[255];
                    // Trips of other plates are skipped without being counted.
                    if (compareListText(T::read(raw, T::Targa, buffer), wanted) != 0)
                        return;
                    TripFigures trip;
                    const std::optional<int> month = monthOf<T>(raw, T::DataPartenza);
                    // With no readable month, trip.read is not evaluated, thanks to
                    // short-circuiting; either failure drops the trip and counts it as unreadable.
                    if (!month || !trip.read(raw))
                        ++part.unreadable;
                    else
                        part.dated.push_back({*month, trip});
                },
                progress);
        archive.close();
        // The trip callback never counts undated records, so this total is thrown away.
        int undated = 0;
        trips = inFileOrder(parts, undated, figures.unreadableTrips);
    }
    // With nothing dated in either source, firstMonth stays 0 and both vectors stay empty, so
    // empty() is true.
    if (figures.error.failed() || (costs.empty() && trips.empty()))
        return figures;

    // Example: costs in months 100 and 103 and a trip in 101 give first 100 and last 103, so 103 -
    // 100 + 1 = 4 slots.
    int first = INT_MAX;
    int last = INT_MIN;
    for (const auto& c : costs) {
        first = std::min(first, c.month);
        last = std::max(last, c.month);
    }
    for (const auto& t : trips) {
        first = std::min(first, t.month);
        last = std::max(last, t.month);
    }
    figures.firstMonth = first;
    // ledger and fuel get the same length, which runningCost relies on when it indexes fuel by a
    // ledger index.
    figures.ledger.assign(std::size_t(last - first + 1), 0.0);
    figures.fuel.assign(std::size_t(last - first + 1), SummaryTotals());
    for (const auto& c : costs)
        figures.ledger[std::size_t(c.month - first)] += c.value.value;
    for (const auto& t : trips)
        figures.fuel[std::size_t(t.month - first)].add(t.value);
    return figures;
}

// Each entry is the sum of every ledger cost and fuel cost up to and including that month.
// Example: ledger {10, 0, 5} and fuel costs {2, 3, 0} give {12, 15, 20}. Empty figures give an
// empty vector.
std::vector<double> runningCost(const VehicleFigures& figures)
{
    std::vector<double> running;
    running.reserve(figures.ledger.size());
    double total = 0;
    for (std::size_t m = 0; m < figures.ledger.size(); ++m) {
        total += figures.ledger[m] + figures.fuel[m].cost();
        running.push_back(total);
    }
    return running;
}

// Each counter above zero adds one sentence: the singular form for 1, the plural form with the
// count above 1. The order is undated costs, unreadable amounts, then unreadable trips, joined by
// spaces; the result is empty when all three are zero.
QString vehicleNotesText(const VehicleFigures& figures)
{
    QStringList notes;
    if (figures.undatedCosts == 1)
        notes << QStringLiteral("1 costo del registro non ha una data leggibile e non compare nei grafici.");
    else if (figures.undatedCosts > 1)
        notes << QStringLiteral("%1 costi del registro non hanno una data leggibile e non compaiono nei grafici.")
                     .arg(figures.undatedCosts);
    if (figures.unreadableAmounts == 1)
        notes << QStringLiteral(
            "1 costo del registro ha un importo non leggibile e vale 0, come nel totale dei costi.");
    else if (figures.unreadableAmounts > 1)
        notes << QStringLiteral("%1 costi del registro hanno un importo non leggibile e valgono 0, come nel totale "
                                "dei costi.")
                     .arg(figures.unreadableAmounts);
    if (figures.unreadableTrips == 1)
        notes << QStringLiteral("1 viaggio del veicolo ha dati non leggibili e non compare nei grafici.");
    else if (figures.unreadableTrips > 1)
        notes << QStringLiteral("%1 viaggi del veicolo hanno dati non leggibili e non compaiono nei grafici.")
                     .arg(figures.unreadableTrips);
    return notes.join(u' ');
}
