// ChartMaker: the charts of the charts window, made from their figures.

#include "charts/ChartMaker.h"

#include "platform/Look.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The colours of the series, one after the other: the program's blues first.
constexpr std::array<QRgb, 8> kSeriesColours{
    0xFF1F4E9C, 0xFFE08A1E, 0xFF2E8B57, 0xFFA52A2A, 0xFF6A5ACD, 0xFF4FA3D1, 0xFFB8860B, 0xFF708090,
};

// The index wraps modulo the eight colours: series 8 takes the first colour again, series 9 the
// second.
QColor seriesColour(qsizetype i)
{
    return QColor::fromRgba(kSeriesColours[std::size_t(i) % kSeriesColours.size()]);
}

// Month labels fit side by side up to this many months; more are slanted,
// and past kMonthLabels the axis names the years only.
constexpr int kUprightMonths = 12;
constexpr int kMonthLabels = 24;

const QString kEuro = QStringLiteral("Euro (\u20AC)");

// The width of the bars of a month, as a share of the room of the month: one
// bar, or a pair side by side.
constexpr double kBarWidth = 0.6;
constexpr double kPairWidth = 0.8;

// Returns a new chart with no parent, so the caller owns it until a scene or view takes it;
// makeChart hands it back like this, titled but empty, when there is nothing to draw.
QChart* emptyChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(look::verdana(13, true));
    chart->setTitleBrush(look::colour(u"title"));
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(QPen(look::colour(u"frame"), 1));
    chart->setBackgroundRoundness(8);
    // With localized numbers the axis labels follow the Italian locale, with a comma before the
    // decimals.
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(look::verdana(10));
    chart->legend()->setLabelColor(look::colour(u"text"));
    chart->setMargins(QMargins(12, 8, 12, 8));
    return chart;
}

void styleAxis(QAbstractAxis* axis, const QString& title)
{
    axis->setTitleText(title);
    axis->setTitleFont(look::verdana(10, true));
    axis->setTitleBrush(look::colour(u"caption"));
    axis->setLabelsFont(look::verdana(9));
    axis->setLabelsColor(look::colour(u"text"));
    axis->setGridLineColor(look::colour(u"gridLine"));
    axis->setLinePenColor(look::colour(u"frame"));
}

// The value axis of `values`, from 0 (or below, for a negative value) to a
// round figure above the highest; `decimals` in its labels.
QValueAxis* valueAxis(const QString& title, const std::vector<double>& values, int decimals)
{
    auto* axis = new QValueAxis;
    styleAxis(axis, title);
    // Both ends start at zero, so the axis always includes zero: values {5, 12} give 0 to 12 and
    // {-3, 4} give -3 to 4 before rounding; no values, or only zeros, give 0 to 0, which becomes 0
    // to 1.
    double low = 0;
    double high = 0;
    for (double v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (high <= low)
        high = low + 1;
    axis->setRange(low, high);
    // Rounds both ends outward to round figures and picks tick steps to match.
    axis->applyNiceNumbers();
    // For decimals 2 the format is "%.2f".
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    return axis;
}

// The months' axis along the bottom: a label a month, or a label a year for a long period.
QAbstractAxis* monthAxis(int firstMonth, int months)
{
    // Up to 24 months, each month is a category of its own, and the labels are slanted from the
    // 13th month on.
    if (months <= kMonthLabels) {
        auto* axis = new QBarCategoryAxis;
        styleAxis(axis, QStringLiteral("Mese"));
        for (int m = 0; m < months; ++m)
            axis->append(monthLabel(firstMonth + m));
        if (months > kUprightMonths)
            axis->setLabelsAngle(-45);
        return axis;
    }
    auto* axis = new QCategoryAxis;
    styleAxis(axis, QStringLiteral("Anno"));
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // Bars and line points sit at whole positions 0 to months-1, so each year's band runs from
    // half a slot before its first month to half a slot after its last.
    axis->setStartValue(-0.5);
    for (int m = 0; m < months;) {
        const int year = yearOfMonth(firstMonth + m);
        int end = m;
        while (end + 1 < months && yearOfMonth(firstMonth + end + 1) == year)
            ++end;
        // Each band ends where its last month's slot ends and starts where the band before it
        // ended: a year whose months sit at positions 2 to 13 gets the band 1.5 to 13.5.
        axis->append(QString::number(year), end + 0.5);
        m = end + 1;
    }
    axis->setRange(-0.5, months - 0.5);
    return axis;
}

// A missing month is added as 0, a bar of no height; drawn leaves those months out, so they do not
// widen the value axis.
QBarSet* barSet(const QString& name, const std::vector<std::optional<double>>& values, qsizetype colour)
{
    auto* set = new QBarSet(name);
    for (const std::optional<double>& v : values)
        set->append(v.value_or(0));
    set->setColor(seriesColour(colour));
    set->setBorderColor(seriesColour(colour).darker(120));
    return set;
}

// Only the months that have a value, for sizing the value axes.
std::vector<double> drawn(const ChartSeries& series)
{
    std::vector<double> values;
    for (const std::optional<double>& v : series.values)
        if (v)
            values.push_back(*v);
    return values;
}

std::vector<double> drawn(const QList<ChartSeries>& series)
{
    std::vector<double> values;
    for (const ChartSeries& s : series) {
        const std::vector<double> more = drawn(s);
        values.insert(values.end(), more.begin(), more.end());
    }
    return values;
}

void hideFromLegend(QChart* chart, QAbstractSeries* series)
{
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

// A line over the months, broken where a month has no value; its points are
// marked, so that a month alone between two gaps shows.
void addLine(QChart* chart, const ChartSeries& line, qsizetype colour, QAbstractAxis* x, QAbstractAxis* y)
{
    QPen pen(seriesColour(colour), 2.5);
    // Over many months the points would crowd the line: they are marked when
    // there are few, or when the line breaks and a month may stand alone.
    const bool broken = std::any_of(line.values.begin(), line.values.end(),
                                    [](const std::optional<double>& v) { return !v.has_value(); });
    // For example, 36 months with no gap are drawn without markers, while 36 months with one gap
    // are drawn with them.
    const bool marked = broken || int(line.values.size()) <= kMonthLabels;
    bool named = false;
    QLineSeries* run = nullptr;
    // The loop runs one step past the last month, where has is false, so the run still open at the
    // end is also added to the chart.
    for (std::size_t m = 0; m <= line.values.size(); ++m) {
        const bool has = m < line.values.size() && line.values[m].has_value();
        if (has && !run) {
            run = new QLineSeries;
            run->setName(line.name);
            run->setPen(pen);
            run->setPointsVisible(marked);
            run->setMarkerSize(6);
        }
        if (has) {
            // Each stretch of consecutive months with a value becomes its own series: values {3,
            // none, 5, 6} give one series of month 0 and one of months 2 and 3.
            run->append(double(m), *line.values[m]);
        } else if (run) {
            chart->addSeries(run);
            run->attachAxis(x);
            run->attachAxis(y);
            // Only the first stretch keeps its legend entry, so a broken line appears once in the
            // legend.
            if (named)
                hideFromLegend(chart, run);
            named = true;
            run = nullptr;
        }
    }
}

// The chart's axes: `x` along the bottom, `y` on the left, `right` on the right.
void addAxes(QChart* chart, QAbstractAxis* x, QAbstractAxis* y, QAbstractAxis* right = nullptr)
{
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    if (right)
        chart->addAxis(right, Qt::AlignRight);
}

void monthBars(QChart* chart, int firstMonth, const ChartSeries& series, const QString& yTitle, int decimals)
{
    const int months = int(series.values.size());
    QAbstractAxis* x = monthAxis(firstMonth, months);
    QValueAxis* y = valueAxis(yTitle, drawn(series), decimals);
    addAxes(chart, x, y);
    auto* bars = new QBarSeries;
    bars->append(barSet(series.name, series.values, 0));
    bars->setBarWidth(kBarWidth);
    chart->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // The single series is already named by the chart title and the axis title, so no legend is
    // shown.
    chart->legend()->setVisible(false);
}

// Litres on the left axis and their cost on the right, side by side each month.
void litresAndCost(QChart* chart, int firstMonth, const std::vector<SummaryTotals>& months)
{
    const ChartSeries litres = monthSeries(QStringLiteral("Litri"), months, Figure::Litri);
    const ChartSeries cost = monthSeries(QStringLiteral("Costo del carburante"), months, Figure::Costo);
    const int count = int(months.size());
    QAbstractAxis* x = monthAxis(firstMonth, count);
    QValueAxis* left = valueAxis(QStringLiteral("Litri"), drawn(litres), 0);
    // Litres are labelled without decimals and euros with two; cost takes the second colour so the
    // pair can be told apart.
    QValueAxis* right = valueAxis(kEuro, drawn(cost), 2);
    addAxes(chart, x, left, right);
    // Bar series sharing the months' axis stand side by side, each on its own value axis.
    auto* litreBars = new QBarSeries;
    litreBars->append(barSet(litres.name, litres.values, 0));
    litreBars->setBarWidth(kPairWidth);
    auto* costBars = new QBarSeries;
    costBars->append(barSet(cost.name, cost.values, 1));
    costBars->setBarWidth(kPairWidth);
    chart->addSeries(litreBars);
    litreBars->attachAxis(x);
    litreBars->attachAxis(left);
    chart->addSeries(costBars);
    costBars->attachAxis(x);
    costBars->attachAxis(right);
}

void consumption(QChart* chart, int firstMonth, int months, const QList<ChartSeries>& lines)
{
    QAbstractAxis* x = monthAxis(firstMonth, months);
    QValueAxis* y = valueAxis(QStringLiteral("Litri/100 km"), drawn(lines), 1);
    addAxes(chart, x, y);
    for (qsizetype i = 0; i < lines.size(); ++i)
        addLine(chart, lines[i], i, x, y);
    // A single line needs no legend; several lines are told apart by their colours and names.
    chart->legend()->setVisible(lines.size() > 1);
}

// The plates' cost per km as horizontal bars, the highest at the top.
void costPerKm(QChart* chart, const QList<PlateValue>& ranking)
{
    auto* plates = new QBarCategoryAxis;
    styleAxis(plates, QStringLiteral("Targa"));
    plates->setTruncateLabels(false);
    auto* set = new QBarSet(QStringLiteral("Costo carburante per km"));
    std::vector<double> values;
    // The ranking is walked from its end, because a horizontal category axis draws its first
    // category at the bottom; the ranking's first plate ends up at the top.
    for (qsizetype i = ranking.size() - 1; i >= 0; --i) {
        // In euro with three decimals, as the summary shows it.
        const double value = std::round(ranking[i].value * 1000) / 1000;
        plates->append(ranking[i].plate);
        set->append(value);
        values.push_back(value);
    }
    set->setColor(seriesColour(0));
    set->setBorderColor(seriesColour(0).darker(120));
    QValueAxis* x = valueAxis(QStringLiteral("Euro per km"), values, 3);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(plates, Qt::AlignLeft);
    auto* bars = new QHorizontalBarSeries;
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd); // a short bar keeps its figure whole
    bars->setLabelsFormat(QStringLiteral("@value"));
    set->setLabelColor(look::colour(u"text"));
    set->setLabelFont(look::verdana(9, true));
    chart->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(plates);
    chart->legend()->setVisible(false);
}

// A vehicle's ledger costs and fuel by month, and the running total of both on the right.
void vehicleCosts(QChart* chart, const VehicleFigures& figures)
{
    // Every ledger month has a value, whereas fuel months from monthSeries may have none and then
    // show as zero bars.
    ChartSeries ledger{QStringLiteral("Costi del registro"), {}};
    for (double v : figures.ledger)
        ledger.values.push_back(v);
    const ChartSeries fuel = monthSeries(QStringLiteral("Carburante"), figures.fuel, Figure::Costo);
    ChartSeries running{QStringLiteral("Costo totale di possesso"), {}};
    for (double v : runningCost(figures))
        running.values.push_back(v);
    QAbstractAxis* x = monthAxis(figures.firstMonth, figures.monthCount());
    // Ledger and fuel bars share the left axis, so its range covers both series: a ledger peak of
    // 800 and a fuel peak of 300 give 0 to 800 before rounding.
    std::vector<double> monthly = drawn(ledger);
    const std::vector<double> fuelValues = drawn(fuel);
    monthly.insert(monthly.end(), fuelValues.begin(), fuelValues.end());
    QValueAxis* left = valueAxis(kEuro + QStringLiteral(" al mese"), monthly, 2);
    QValueAxis* right = valueAxis(kEuro + QStringLiteral(" in totale"), drawn(running), 2);
    addAxes(chart, x, left, right);
    auto* bars = new QBarSeries;
    bars->append(barSet(ledger.name, ledger.values, 0));
    bars->append(barSet(fuel.name, fuel.values, 1));
    bars->setBarWidth(kPairWidth);
    chart->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(left);
    // The running total goes on the right axis in the fourth colour, distinct from the two bar
    // colours.
    addLine(chart, running, 3, x, right);
}

} // namespace

QList<ChartInfo> chartsOf(ChartSet::Kind kind)
{
    // The vehicle set offers three charts and the fleet set four; the Km and Consumo entries are
    // the same in both.
    if (kind == ChartSet::Kind::Vehicle)
        return {
            {ChartKind::CostiVeicolo, "chvCostiVeicolo", "Costi", "Costi del veicolo per mese"},
            {ChartKind::Km, "chvKm", "Chilometri", "Chilometri percorsi per mese"},
            {ChartKind::Consumo, "chvConsumo", "Consumo", "Consumo medio per mese (litri/100 km)"},
        };
    return {
        {ChartKind::Km, "chvKm", "Chilometri", "Chilometri percorsi per mese"},
        {ChartKind::LitriCosto, "chvLitriCosto", "Litri e costo", "Litri e costo del carburante per mese"},
        {ChartKind::Consumo, "chvConsumo", "Consumo", "Consumo medio per mese (litri/100 km)"},
        {ChartKind::CostoKm, "chvCostoKm", "Costo per km", "Costo del carburante per km per targa"},
    };
}

namespace {

// The months of the trips a chart draws: the summary's, or the vehicle's.
std::vector<SummaryTotals> tripMonths(const ChartSet& set)
{
    // For a vehicle, its fuel months stand in as the months of its trips.
    return set.kind == ChartSet::Kind::Fleet ? set.fleet.months() : set.vehicle.fuel;
}

int firstMonthOf(const ChartSet& set)
{
    return set.kind == ChartSet::Kind::Fleet ? set.fleet.firstMonth() : set.vehicle.firstMonth;
}

QList<ChartSeries> consumptionOf(const ChartSet& set)
{
    if (set.kind == ChartSet::Kind::Fleet)
        return consumptionLines(set.fleet);
    ChartSeries line = monthSeries(set.plate, set.vehicle.fuel, Figure::Consumo);
    // A vehicle with no month of consumption gives an empty list, which hasData reads as no data.
    if (!line.hasValue())
        return {};
    return {line};
}

bool anyPlateDrove(const FleetFigures& figures)
{
    // Stops at the first plate whose cost per km converts to true.
    for (int p = 0; p < figures.plates().size(); ++p)
        if (figures.plateTotals(p).costPerKm())
            return true;
    return false;
}

bool anyTrip(const std::vector<SummaryTotals>& months)
{
    return std::any_of(months.begin(), months.end(), [](const SummaryTotals& m) { return m.trips() > 0; });
}

} // namespace

bool hasData(ChartKind kind, const ChartSet& set)
{
    switch (kind) {
    case ChartKind::Km:
    case ChartKind::LitriCosto: return anyTrip(tripMonths(set));
    case ChartKind::Consumo: return !consumptionOf(set).isEmpty();
    // Reads the fleet figures whatever the set's kind; chartsOf offers this chart only for the
    // fleet.
    case ChartKind::CostoKm: return anyPlateDrove(set.fleet);
    case ChartKind::CostiVeicolo: return !set.vehicle.empty();
    }
    // Reached only for a value outside the listed kinds.
    return false;
}

QChart* makeChart(ChartKind kind, const QString& title, const ChartSet& set)
{
    QChart* chart = emptyChart(title);
    if (!hasData(kind, set))
        return chart;
    const std::vector<SummaryTotals> months = tripMonths(set);
    switch (kind) {
    case ChartKind::Km:
        monthBars(chart, firstMonthOf(set), monthSeries(QStringLiteral("Km percorsi"), months, Figure::Km),
                  QStringLiteral("Km"), 0);
        break;
    case ChartKind::LitriCosto: litresAndCost(chart, firstMonthOf(set), months); break;
    // The count of trip months sets the length of the months' axis, so every line must span the
    // same months.
    case ChartKind::Consumo: consumption(chart, firstMonthOf(set), int(months.size()), consumptionOf(set)); break;
    case ChartKind::CostoKm: costPerKm(chart, costPerKmRanking(set.fleet)); break;
    case ChartKind::CostiVeicolo: vehicleCosts(chart, set.vehicle); break;
    }
    return chart;
}

QString chartNote(ChartKind kind, const ChartSet& set)
{
    QStringList notes;
    // removeAll below drops this note when it comes back empty.
    if (kind == ChartKind::CostoKm)
        notes << withoutKmText(platesWithoutKm(set.fleet));
    // When the fleet figures have no months per plate, a single line covers all vehicles; the note
    // gives the number of plates behind it.
    if (kind == ChartKind::Consumo && set.kind == ChartSet::Kind::Fleet && !set.fleet.hasPlateMonths())
        notes << QStringLiteral("Il riepilogo comprende %1 targhe: il grafico mostra il consumo di tutti i veicoli "
                                "insieme.")
                     .arg(set.fleet.plates().size());
    notes << set.notes;
    // Drops empty notes so that join leaves no double spaces.
    notes.removeAll(QString());
    return notes.join(u' ');
}

QImage chartPicture(ChartKind kind, const QString& title, const ChartSet& set, const QSize& size, double scale)
{
    QGraphicsScene scene;
    QChart* chart = makeChart(kind, title, set);
    scene.addItem(chart); // the scene owns it
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // For a picture, the rounded corners and frame of the window chart are removed.
    chart->setBackgroundRoundness(0);
    chart->setBackgroundPen(Qt::NoPen);
    // The image has size times scale pixels: 600 by 400 at scale 2 gives 1200 by 800.
    QImage picture(size * scale, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the chart's logical rectangle onto the whole image, which draws it enlarged by scale;
    // the scene, and the chart with it, are destroyed on return, but the image stays.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture.size())), QRectF(QPointF(0, 0), size));
    return picture;
}
