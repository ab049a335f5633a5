// Measures how long the charts window takes to open over the summary of every
// trip, beside the summary list itself, and the charts of one vehicle beside
// a plain read of the register.
//
//   rotamondo_bench_charts [N ...]        (default: 100000 1000000 trips)
//
// Each measurement runs in a child process of its own, so that its peak
// resident memory (VmHWM) belongs to it alone.
#include "ArchiveGenerator.h"
#include "ChildProcess.h"

#include "app/Startup.h"
#include "charts/Grafici.h"
#include "shared/RecordList.h"
#include "shared/core/Environment.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "summary/core/SummaryScan.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Result {
    double ms = 0;
    qint64 count = 0;
};

const SummaryRequest kEveryTrip{{}, {}, QDate(1, 1, 1), QDate(9999, 12, 31)};

// The summary list as its window builds it (bench_lists' "summary").
Result summaryList()
{
    Result r;
    RecordList list;
    QElapsedTimer t;
    t.start();
    Summary summary = buildSummary(kEveryTrip, QString::fromLatin1(kArchivioViaggi));
    const QStringList figures{summary.totals.litriText(), summary.totals.kmText(), summary.totals.finalCostText(),
                              summary.totals.consumptionText(), summary.totals.costPerKmText()};
    r.count = summary.entries.size();
    list.setEntries(std::move(summary.entries), false);
    QCoreApplication::processEvents();
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

// Draws every chart of the window, as a user going through its tabs sees them.
void paintEveryChart(TfrmGrafici& window)
{
    for (int i = 0; i < window.tabGrafici->count(); ++i) {
        window.tabGrafici->setCurrentIndex(i);
        QCoreApplication::processEvents();
        for (QChartView* view : window.tabGrafici->currentWidget()->findChildren<QChartView*>())
            view->grab();
    }
}

// The same summary, then its charts window opened over the figures gathered
// in the same scan, with every chart drawn.
Result summaryCharts()
{
    Result r;
    RecordList list;
    QElapsedTimer t;
    t.start();
    Summary summary = buildSummary(kEveryTrip, QString::fromLatin1(kArchivioViaggi));
    r.count = summary.entries.size();
    list.setEntries(std::move(summary.entries), false);
    QCoreApplication::processEvents();
    ChartSet charts;
    charts.title = fleetChartsTitle(u"- - -");
    charts.period = QStringLiteral("Tutti i viaggi");
    charts.fleet = std::move(summary.figures);
    TfrmGrafici window(nullptr, std::move(charts));
    window.show();
    paintEveryChart(window);
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

// The plate of the first trip of the register.
QString firstPlate()
{
    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
    QByteArray raw;
    if (archive.open().failed() || archive.read(1, raw).failed())
        return {};
    return TSchedaViaggio::read(raw.constData(), TSchedaViaggio::Targa);
}

// A vehicle's charts as its card opens them: its ledger and its trips, read
// on every processor, then the window with every chart drawn.
Result vehicleCharts()
{
    Result r;
    const QString plate = firstPlate();
    QElapsedTimer t;
    t.start();
    ChartSet charts;
    charts.kind = ChartSet::Kind::Vehicle;
    charts.plate = plate;
    charts.vehicle
        = gatherVehicleFigures(plate, QStringLiteral("Costi_Veicolo_1.pro"), QString::fromLatin1(kArchivioViaggi));
    charts.period = vehiclePeriodText(charts.vehicle);
    r.count = charts.vehicle.monthCount();
    TfrmGrafici window(nullptr, std::move(charts));
    window.show();
    paintEveryChart(window);
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

// Reads every trip on one thread and does nothing with it.
Result readTrips()
{
    Result r;
    QElapsedTimer t;
    t.start();
    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
    unsigned sum = 0;
    if (archive.open().ok())
        archive.scan([&](int, const char* data) {
            sum += static_cast<unsigned char>(data[0]);
            return true;
        });
    r.ms = t.nsecsElapsed() / 1e6;
    r.count = sum;
    return r;
}

int child(const QString& folder, const QString& what)
{
    EnvironmentOverride env(folder);
    Result r;
    if (what == QLatin1String("summary"))
        r = summaryList();
    else if (what == QLatin1String("summary-charts"))
        r = summaryCharts();
    else if (what == QLatin1String("vehicle-charts"))
        r = vehicleCharts();
    else if (what == QLatin1String("read-trips"))
        r = readTrips();
    else
        return 2;
    bench::printResult(r.ms, r.count, 0);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        app::initResources();
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication application(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    const QString self = QCoreApplication::applicationFilePath();
    QTextStream out(stdout);
    // Target: the charts window, opened over the summary's own scan, within
    // 1.5 times the summary list alone.
    out << "measure               trips    lines      ms   against        ms  ratio  peak MB  target\n";
    for (int n : sizes) {
        QTemporaryDir dir;
        generator::Options o;
        o.folder = dir.path();
        o.vehicles = 100;
        o.trips = n;
        o.costsOfVehicle1 = 1000;
        if (!generator::generate(o)) {
            out << "cannot write the archives\n";
            return 1;
        }
        const struct {
            const char* name;
            const char* against;
            double target;
        } measures[] = {
            {"summary-charts", "summary", 1.5},
            {"vehicle-charts", "read-trips", 0},
        };
        for (const auto& m : measures) {
            const bench::BestPair pair = bench::bestByTurns(self, {dir.path(), QString::fromLatin1(m.against)},
                                                            {dir.path(), QString::fromLatin1(m.name)}, 3);
            const double ratio = pair.first.ms > 0 ? pair.second.ms / pair.first.ms : 0.0;
            const QString target = m.target <= 0 ? QStringLiteral("-")
                : ratio <= m.target              ? QStringLiteral("met")
                                                 : QStringLiteral("NOT MET");
            out << QStringLiteral("%1 %2 %3 %4   %5 %6 %7 %8  %9\n")
                       .arg(QString::fromLatin1(m.name), -16)
                       .arg(n, 9)
                       .arg(pair.second.count, 8)
                       .arg(pair.second.ms, 7, 'f', 0)
                       .arg(QString::fromLatin1(m.against), -10)
                       .arg(pair.first.ms, 6, 'f', 0)
                       .arg(ratio, 6, 'f', 2)
                       .arg(pair.second.peakKb / 1024.0, 8, 'f', 1)
                       .arg(target);
            out.flush();
        }
    }
    return 0;
}
