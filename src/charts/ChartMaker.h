// ChartMaker: the charts of the charts window, made from their figures.
#pragma once

#include "charts/core/ChartSet.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QChart;

// The charts the window can show.
enum class ChartKind { Km, LitriCosto, Consumo, CostoKm, CostiVeicolo };

// A chart of a configuration: its kind, the objectName of its view, the
// caption of its tab and its title (on the chart and on its print).
struct ChartInfo {
    ChartKind kind;
    const char* view;
    const char* tab;
    const char* title;
};

// The charts of the summary or of a vehicle, in the order of their tabs.
QList<ChartInfo> chartsOf(ChartSet::Kind kind);

// Whether the chart of `kind` has anything to draw.
bool hasData(ChartKind kind, const ChartSet& set);

// The chart of `kind`, titled `title`, in the look of the program; the
// caller owns it. A chart with nothing to draw has no series.
QChart* makeChart(ChartKind kind, const QString& title, const ChartSet& set);

// The note under a chart: what it leaves out; empty when nothing.
QString chartNote(ChartKind kind, const ChartSet& set);

// The chart drawn on a picture of `size` (the chart's own units) at `scale`
// pixels to the unit, for the prints and the saved files.
QImage chartPicture(ChartKind kind, const QString& title, const ChartSet& set, const QSize& size, double scale);
