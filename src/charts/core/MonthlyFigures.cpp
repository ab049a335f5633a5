/*
 * Turns summary totals into the values the charts draw. Month numbers become labels, and each
 * month's totals become a series of optional values. The summary's consumption becomes one line a
 * plate or one line for all vehicles. The plates' fuel cost per km becomes a ranked list of bars
 * closed by one bar for the rest, with a note naming the plates that cannot be ranked. A month
 * number is year times 12 plus the month's index, so month / 12 is the year and month % 12 picks
 * the name.
 */
#include "charts/core/MonthlyFigures.h"

#include "shared/core/ListOrder.h"

#include <algorithm>
#include <array>

int yearOfMonth(int month)
{
    return month / 12;
}

QString monthLabel(int month)
{
    static constexpr std::array<const char16_t*, 12> kShortNames{
        u"gen", u"feb", u"mar", u"apr", u"mag", u"giu", u"lug", u"ago", u"set", u"ott", u"nov", u"dic",
    };
    // Example: 24299 is 2024 × 12 + 11, so the index 11 gives "dic" and the label is "dic 2024".
    return QString::fromUtf16(kShortNames[std::size_t(month % 12)]) + u' ' + QString::number(yearOfMonth(month));
}

std::optional<double> figureOf(const SummaryTotals& totals, Figure figure)
{
    switch (figure) {
    case Figure::Km: return totals.km();
    case Figure::Litri: return totals.litri();
    case Figure::Costo: return totals.cost();
    case Figure::Consumo: return totals.consumption();
    }
    // Reached only by a value that is none of the enumerators.
    return std::nullopt;
}

bool ChartSeries::hasValue() const
{
    return std::any_of(values.begin(), values.end(), [](const std::optional<double>& v) { return v.has_value(); });
}

ChartSeries monthSeries(const QString& name, const std::vector<SummaryTotals>& months, Figure figure)
{
    ChartSeries series{name, {}};
    series.values.reserve(months.size());
    for (const SummaryTotals& month : months)
        series.values.push_back(figureOf(month, figure));
    return series;
}

QList<ChartSeries> consumptionLines(const FleetFigures& figures)
{
    // Without per-plate months the summary gets a single line. Otherwise a plate whose every month
    // lacks a consumption is dropped, so the list can come back empty.
    if (!figures.hasPlateMonths())
        return {monthSeries(QStringLiteral("Tutti i veicoli"), figures.months(), Figure::Consumo)};
    QList<ChartSeries> lines;
    for (int p = 0; p < figures.plates().size(); ++p) {
        ChartSeries line = monthSeries(figures.plates().at(p), figures.plateMonths(p), Figure::Consumo);
        if (line.hasValue())
            lines.append(std::move(line));
    }
    return lines;
}

QList<PlateValue> costPerKmRanking(const FleetFigures& figures, int maxPlates)
{
    // Only plates with a cost per km enter the ranking, which is why costOf can dereference the
    // optional without a check.
    QList<int> driven;
    for (int p = 0; p < figures.plates().size(); ++p)
        if (figures.plateTotals(p).costPerKm())
            driven.append(p);
    const auto costOf = [&](int p) { return *figures.plateTotals(p).costPerKm(); };
    const auto higher = [&](int a, int b) {
        if (costOf(a) != costOf(b))
            return costOf(a) > costOf(b);
        return listLineLess(figures.plates().at(a), figures.plates().at(b));
    };
    // Only the plates shown are sorted: a summary may hold a great many.
    const qsizetype shown = std::min<qsizetype>(driven.size(), maxPlates);
    // Equal costs are ordered by listLineLess on the plate names, so the ranking does not depend
    // on the sort. Example: 25 driven plates with maxPlates 20 give 20 sorted bars and one "altri"
    // bar for the other 5.
    std::partial_sort(driven.begin(), driven.begin() + shown, driven.end(), higher);
    QList<PlateValue> bars;
    for (qsizetype i = 0; i < shown; ++i)
        bars.append({figures.plates().at(driven[i]), costOf(driven[i])});
    if (driven.size() > shown) {
        // The leftover indices go back into plate order before their totals are added, so "altri"
        // sums trips in the order of the plates.
        std::sort(driven.begin() + shown, driven.end());
        SummaryTotals others;
        for (qsizetype i = shown; i < driven.size(); ++i)
            others.add(figures.plateTotals(driven[i]));
        bars.append({QStringLiteral("altri"), *others.costPerKm()});
    }
    return bars;
}

QStringList platesWithoutKm(const FleetFigures& figures)
{
    QStringList plates;
    for (int p = 0; p < figures.plates().size(); ++p)
        if (!figures.plateTotals(p).costPerKm())
            plates.append(figures.plates().at(p));
    sortListLines(plates);
    return plates;
}

QString withoutKmText(const QStringList& plates)
{
    if (plates.isEmpty())
        return {};
    constexpr qsizetype kNamed = 5;
    QString text = plates.size() == 1 ? QStringLiteral("Non compare nel grafico, perché senza chilometri percorsi, la "
                                                       "targa ")
                                      : QStringLiteral("Non compaiono nel grafico, perché senza chilometri percorsi, "
                                                       "le targhe ");
    text += plates.mid(0, kNamed).join(QStringLiteral(", "));
    // Example: 7 plates name the first five and add " e altre 2"; 6 plates add " e un'altra"; 5 or
    // fewer add nothing.
    const qsizetype more = plates.size() - kNamed;
    if (more == 1)
        text += QStringLiteral(" e un'altra");
    else if (more > 1)
        text += QStringLiteral(" e altre %1").arg(more);
    return text + u'.';
}
