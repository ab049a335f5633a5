#pragma once

#include "summary/core/SummaryRules.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The summary's figures month by month and plate by plate, which its charts draw.

// A month as a number that runs on across years: year * 12 + month - 1.
int monthNumber(const QDate& date);

// How many plates the consumption chart draws a line each for; with more, it
// draws one line for all of them.
inline constexpr int kMaxPlateLines = 8;

// The longest interval whose every month the charts show, trips or not;
// over a longer one they show from the first month with a trip to the last.
inline constexpr int kMaxIntervalMonths = 240;

// The fuel figures of the trips of a summary, gathered in the summary's scan:
// by month of departure, by plate, and by plate and month while there are no
// more than kMaxPlateLines plates. Each group adds its trips as the summary
// does (SummaryTotals), in file order.
class FleetFigures {
public:
    FleetFigures() = default;
    // The figures of the interval from `start` to `end`, both included.
    FleetFigures(const QDate& start, const QDate& end);

    // The number of `plate` (its trimmed text), given at its first trip.
    int plateIndex(const QString& plate);
    // Adds one trip of the summary that departed in `month` (a monthNumber)
    // with the plate numbered `plate`.
    void add(int month, int plate, const TripFigures& trip);

    // The months the charts show: every month of the interval, or from the
    // first month with a trip to the last over a longer one.
    int firstMonth() const;
    int monthCount() const;
    // The figures of each month shown, of all the plates or of one.
    std::vector<SummaryTotals> months() const;
    std::vector<SummaryTotals> plateMonths(int plate) const;

    const QStringList& plates() const { return plates_; }
    const SummaryTotals& plateTotals(int plate) const { return plateTotals_[std::size_t(plate)]; }
    // Whether the figures by plate and month are held (kMaxPlateLines plates at most).
    bool hasPlateMonths() const { return plates_.size() <= kMaxPlateLines; }
    int trips() const { return trips_; }

private:
    // Makes room for `month` in the months held.
    void hold(int month);
    std::vector<SummaryTotals> shown(const std::vector<SummaryTotals>& held) const;

    int intervalFirst_ = 0;
    int intervalLast_ = -1;
    int firstHeld_ = 0;                 // the month of months_[0]
    std::vector<SummaryTotals> months_; // from the first month with a trip to the last
    QStringList plates_;
    QHash<QString, int> plateNumbers_;
    std::vector<SummaryTotals> plateTotals_;
    std::vector<std::vector<SummaryTotals>> plateMonths_; // by plate, over the months held; dropped past kMaxPlateLines
    int trips_ = 0;
};
