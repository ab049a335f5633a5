// Grafici: the charts of a summary or of a vehicle (TfrmGrafici).
#pragma once

#include "charts/ChartMaker.h"
#include "charts/core/ChartSet.h"

#include <QDialog>
#include <QList>

class PictureButton;
class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;

// The charts window: the figures of the summary (kilometres, litres and cost,
// consumption by month, cost per km by plate) or of a vehicle (its costs and
// their running total, kilometres and consumption by month), one chart a tab.
// The chart shown can be printed and saved as a PNG picture or a PDF page.
class TfrmGrafici : public QDialog {
    Q_OBJECT
public:
    TfrmGrafici(QWidget* parent, ChartSet charts);

    QLabel* lblTitolo;
    QLabel* lblPeriodo;
    QTabWidget* tabGrafici;
    // The views of the charts of the configuration; the others are null.
    QChartView* chvKm = nullptr;
    QChartView* chvLitriCosto = nullptr;
    QChartView* chvConsumo = nullptr;
    QChartView* chvCostoKm = nullptr;
    QChartView* chvCostiVeicolo = nullptr;
    QPushButton* btnStampa;
    QPushButton* btnSalva;
    QPushButton* btnEsci;
    PictureButton* imgGuida;

    void btnStampaClick();
    void btnSalvaClick();
    void btnEsciClick();
    void imgGuidaClick();

    const ChartSet& charts() const { return charts_; }
    // The chart of the tab shown.
    const ChartInfo& shownChart() const;

private:
    QWidget* buildPage(const ChartInfo& info);
    // The chart shown drawn for a print or a file; false, after a warning,
    // when it has nothing to draw.
    bool shownChartHasData();

    ChartSet charts_;
    QList<ChartInfo> infos_;
};

// Opens the charts window over `charts`, modal on `parent`.
void openChartsWindow(QWidget* parent, const ChartSet& charts);
