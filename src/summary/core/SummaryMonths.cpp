/*
 * Gathers the summary's trips by month, by plate, and by plate and month for the charts. Months
 * are numbers that run on across years. months_ covers only the span from the first month with a
 * trip to the last; hold grows it at either end, and shown maps it onto the months the charts
 * show. Plates are numbered in order of first appearance. The rows by plate and month are kept
 * only while the plate count stays within kMaxPlateLines.
 */
#include "summary/core/SummaryMonths.h"

#include <algorithm>

int monthNumber(const QDate& date)
{
    // For example, March 2024 gives 2024 * 12 + 3 - 1 = 24290. Consecutive months always differ by
    // one, including December to January.
    return date.year() * 12 + date.month() - 1;
}

FleetFigures::FleetFigures(const QDate& start, const QDate& end)
    : intervalFirst_(monthNumber(start)),
      intervalLast_(monthNumber(end))
{ }

int FleetFigures::plateIndex(const QString& plate)
{
    const auto known = plateNumbers_.constFind(plate);
    if (known != plateNumbers_.cend())
        return *known;
    // A new plate gets the next number, which is also its index in plates_ and plateTotals_.
    const int number = int(plates_.size());
    plates_.append(plate);
    plateNumbers_.insert(plate, number);
    plateTotals_.emplace_back();
    // The new plate is already counted here. The ninth plate makes hasPlateMonths false and clears
    // every row, and since plates are never removed the rows stay dropped from then on.
    if (hasPlateMonths())
        plateMonths_.emplace_back(months_.size());
    else
        plateMonths_.clear();
    return number;
}

void FleetFigures::hold(int month)
{
    // The first trip fixes firstHeld_.
    if (months_.empty()) {
        firstHeld_ = month;
    } else if (month < firstHeld_) {
        // For an earlier month, empty totals are inserted at the front of months_ and of every
        // plate row so the indexes stay aligned. For example, if months are held from 24290 and a
        // trip arrives in 24288, two are inserted and firstHeld_ becomes 24288.
        const auto before = std::size_t(firstHeld_ - month);
        months_.insert(months_.begin(), before, SummaryTotals());
        for (std::vector<SummaryTotals>& plate : plateMonths_)
            plate.insert(plate.begin(), before, SummaryTotals());
        firstHeld_ = month;
    }
    // Then the end is extended if needed. For example, with firstHeld_ 24288 and month 24295, the
    // size becomes 8.
    const auto size = std::size_t(month - firstHeld_ + 1);
    if (size > months_.size()) {
        months_.resize(size);
        for (std::vector<SummaryTotals>& plate : plateMonths_)
            plate.resize(size);
    }
}

void FleetFigures::add(int month, int plate, const TripFigures& trip)
{
    hold(month);
    // This index is valid only after hold has made room for the month.
    const auto m = std::size_t(month - firstHeld_);
    months_[m].add(trip);
    // `plate` must be a number given by plateIndex.
    plateTotals_[std::size_t(plate)].add(trip);
    if (hasPlateMonths())
        plateMonths_[std::size_t(plate)][m].add(trip);
    ++trips_;
}

namespace {

bool wholeInterval(int first, int last)
{
    // The whole interval is shown only when it runs forward and spans at most 240 months. The
    // default pair 0 and -1 fails this test.
    return last >= first && last - first < kMaxIntervalMonths;
}

} // namespace

int FleetFigures::firstMonth() const
{
    // Otherwise the charts start at the first month that has a trip.
    return wholeInterval(intervalFirst_, intervalLast_) ? intervalFirst_ : firstHeld_;
}

int FleetFigures::monthCount() const
{
    if (wholeInterval(intervalFirst_, intervalLast_))
        return intervalLast_ - intervalFirst_ + 1;
    // The fallback is the span of months held, which is zero when there are no trips.
    return int(months_.size());
}

std::vector<SummaryTotals> FleetFigures::shown(const std::vector<SummaryTotals>& held) const
{
    // Every shown month starts as empty totals.
    std::vector<SummaryTotals> months(static_cast<std::size_t>(monthCount()));
    for (std::size_t m = 0; m < months.size(); ++m) {
        // Translates a shown month into an index of `held`. For example, with the interval
        // starting at 24288 and firstHeld_ at 24290, shown months 0 and 1 give -2 and -1 and stay
        // empty, while month 2 gives 0.
        const qsizetype at = firstMonth() + qsizetype(m) - firstHeld_;
        if (at >= 0 && at < qsizetype(held.size()))
            months[m] = held[std::size_t(at)];
    }
    return months;
}

std::vector<SummaryTotals> FleetFigures::months() const
{
    return shown(months_);
}

std::vector<SummaryTotals> FleetFigures::plateMonths(int plate) const
{
    // Needs hasPlateMonths(), because the rows are cleared once kMaxPlateLines is passed.
    return shown(plateMonths_[std::size_t(plate)]);
}
