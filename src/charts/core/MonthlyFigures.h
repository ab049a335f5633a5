#pragma once

#include "summary/core/SummaryMonths.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The figures the charts draw, month by month and plate by plate, and the
// rules that turn them into the values of a chart.

// The month as the charts name it: "gen 2024", "dic 2025".
QString monthLabel(int month);
// The year of a month number.
int yearOfMonth(int month);

// How many plates the cost per km chart ranks; the others are one bar.
inline constexpr int kMaxRankedPlates = 20;

// What a monthly chart draws of a month's trips.
enum class Figure { Km, Litri, Costo, Consumo };

// The value of `figure` for `totals`: none for a consumption without kilometres driven.
std::optional<double> figureOf(const SummaryTotals& totals, Figure figure);

// A series of a chart: its name and a value a month (or a plate); a value
// that is missing is not drawn.
struct ChartSeries {
    QString name;
    std::vector<std::optional<double>> values;

    bool hasValue() const;
    bool operator==(const ChartSeries&) const = default;
};

// `figure` of every month of `months`.
ChartSeries monthSeries(const QString& name, const std::vector<SummaryTotals>& months, Figure figure);

// The consumption lines of the summary's charts: one a plate in the order of
// the plates when the summary holds kMaxPlateLines plates at most, else one
// for all the vehicles; a plate that never drove is left out.
QList<ChartSeries> consumptionLines(const FleetFigures& figures);

// A bar of the cost per km chart.
struct PlateValue {
    QString plate;
    double value = 0;
    bool operator==(const PlateValue&) const = default;
};

// The fuel cost per km of each plate that drove, highest first (equal costs
// in plate order): at most `maxPlates` plates, the others together as one
// bar "altri" (their trips added in the order of the plates).
QList<PlateValue> costPerKmRanking(const FleetFigures& figures, int maxPlates = kMaxRankedPlates);

// The plates without kilometres driven, which have no cost per km, in list order.
QStringList platesWithoutKm(const FleetFigures& figures);

// The note under the cost per km chart naming the plates left out (the first
// five, then how many more); empty when none is.
QString withoutKmText(const QStringList& plates);
