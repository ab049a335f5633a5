/*
 * Checks that the figures behind the charts match the summary and the cost ledger exactly, month
 * by month and plate by plate. Each test writes a trip register, and for the vehicle tests a cost
 * ledger, into a temporary folder, using records encoded from small text tables. It then builds
 * `Summary` or `VehicleFigures` from those files, sometimes split across several threads. Every
 * monthly or per-plate total is compared with a separate summary asked for just that slice. Other
 * tests feed `FleetFigures` directly to check the cost-per-km ranking, the consumption lines, the
 * Italian month labels and the note texts.
 */
#include "charts/core/ChartSet.h"
#include "charts/core/MonthlyFigures.h"
#include "charts/core/VehicleFigures.h"

#include "TestMain.h"
#include "shared/core/Amounts.h"
#include "shared/core/ListBuild.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"
#include "summary/core/SummaryScan.h"
#include "vehicles/core/CostLedgerRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using T = TSchedaViaggio;
using C = TVoceCosto;

namespace {

// One register row as the text the file holds, so decimal commas, thousands dots and unreadable
// values can be written exactly as a user would type them.
struct Trip {
    QString departure;
    QString plate;
    QString litres;
    QString km;
    QString cost;
};
using Trips = QList<Trip>;

struct Cost {
    QString date;
    QString amount;
};
using Costs = QList<Cost>;

// Encodes each trip as one `TSchedaViaggio` record and concatenates them in list order, so the
// file order is the list order. Return date equals departure and the place is fixed. The trip is
// marked in progress exactly when its kilometres read "0".
QByteArray tripBytes(const Trips& trips)
{
    QByteArray bytes;
    for (const Trip& t : trips) {
        T r;
        r[T::DataPartenza] = t.departure;
        r[T::DataRientro] = t.departure;
        r[T::Luogo] = QStringLiteral("Bologna");
        r[T::Targa] = t.plate;
        r[T::LitriTot] = t.litres;
        r[T::KmPercorsi] = t.km;
        r[T::ImportoTot] = t.cost;
        r[T::InCorso] = t.km == u"0" ? QStringLiteral("Sì") : QStringLiteral("No");
        bytes += r.encode();
    }
    return bytes;
}

// Encodes each cost as a `TVoceCosto` record under a fixed cause, keeping the date and amount text
// as given, so blank or unreadable values reach the ledger untouched.
QByteArray costBytes(const Costs& costs)
{
    QByteArray bytes;
    for (const Cost& c : costs) {
        C r;
        r[C::Data] = c.date;
        r[C::Causale] = QStringLiteral("Tagliando");
        r[C::Importo] = c.amount;
        bytes += r.encode();
    }
    return bytes;
}

// Parses "dd/MM/yyyy"; text in any other shape yields an invalid `QDate`.
QDate date(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"));
}

// The first and last day of the month `m` months after `start`'s, within [start, end].
std::pair<QDate, QDate> monthWithin(const QDate& start, const QDate& end, int m)
{
    // With start 17/11/2024 and end 20/01/2025: m = 0 gives 17/11–30/11, because the start clips
    // the first day, and m = 2 gives 01/01–20/01, because the end clips the last.
    const QDate first = QDate(start.year(), start.month(), 1).addMonths(m);
    return {std::max(first, start), std::min(first.addMonths(1).addDays(-1), end)};
}

// The charts' totals against those of the summary asked for the same trips.
void compareTotals(const SummaryTotals& chart, const SummaryTotals& summary, const QString& what)
{
    // Equality is exact, even for doubles, so the charts must add the same amounts in the same
    // order as the summary does.
    QVERIFY2(chart.km() == summary.km(), qPrintable(what + QStringLiteral(": km")));
    QVERIFY2(chart.litri() == summary.litri(), qPrintable(what + QStringLiteral(": litres")));
    QVERIFY2(chart.cost() == summary.cost(), qPrintable(what + QStringLiteral(": cost")));
    QVERIFY2(chart.consumption() == summary.consumption(), qPrintable(what + QStringLiteral(": consumption")));
    QVERIFY2(chart.costPerKm() == summary.costPerKm(), qPrintable(what + QStringLiteral(": cost per km")));
    QVERIFY2(chart.trips() == summary.trips(), qPrintable(what + QStringLiteral(": trips")));
}

// A register of trips over a year end: a month without trips, a trip in
// progress, a plate that never drove, a trip whose kilometres do not read,
// amounts whose sum depends on the order they are added in.
const Trips kYearEnd = {
    {"03/11/2024", "AB123CD", "30", "400", "52,10"},
    {"17/11/2024", "EF456GH", "25,5", "310", "44,37"},
    {"28/11/2024", "AB123CD", "12,2", "0", "21,30"}, // in progress
    {"02/01/2025", "AB123CD", "40", "520", "0,1"},
    {"09/01/2025", "LM789NP", "18", "0", "31,05"},   // a plate that never drove
    {"15/01/2025", "EF456GH", "22", "1.000", "0,2"}, // unreadable kilometres
    {"20/01/2025", "EF456GH", "21,7", "290", "0,3"},
    {"31/01/2025", "AB123CD", "33,3", "433", "60,01"},
    {"01/02/2025", "EF456GH", "9,9", "99", "17,77"},
    {"15/03/2025", "AB123CD", "10", "100", "15,00"}, // after the interval
    {"31/10/2024", "EF456GH", "10", "100", "15,00"}, // before it
};

} // namespace

// The figures the charts draw are the summary's and the ledger's own totals,
// month by month and plate by plate.
class ChartFiguresTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes `bytes` under `name` in the temporary folder, truncating any earlier content, since
    // tests reuse the same file name. Any failure to open or to write every byte aborts the whole
    // run with `qFatal`. Returns the full path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Builds a summary of `file` for `plate` over [start, end], leaving the request's second field
    // empty.
    static Summary summaryOf(const QString& file, const QString& plate, const QDate& start, const QDate& end)
    {
        return buildSummary({plate, {}, start, end}, file);
    }

private Q_SLOTS:
    // All rows use the same register. They vary the interval, whether mid-month ends clip the
    // first and last months, the plate filter and the number of threads, and the last row's
    // interval lies wholly after every trip.
    void monthsAndPlatesAreTheSummarysTotals_data()
    {
        QTest::addColumn<Trips>("trips");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("threads");
        // clang-format off
        QTest::newRow("year end, one thread")       << kYearEnd << date("01/11/2024") << date("28/02/2025") << QString() << 1;
        QTest::newRow("year end, in parts")         << kYearEnd << date("01/11/2024") << date("28/02/2025") << QString() << 4;
        QTest::newRow("mid-month ends, in parts")   << kYearEnd << date("17/11/2024") << date("20/01/2025") << QString() << 3;
        QTest::newRow("one plate asked for")        << kYearEnd << date("01/11/2024") << date("28/02/2025") << QStringLiteral("AB123CD") << 4;
        QTest::newRow("no trip in the period")      << kYearEnd << date("01/05/2025") << date("31/07/2025") << QString() << 2;
        // clang-format on
    }

    // Builds the whole-interval summary once. Its figures must then equal a fresh summary of each
    // month slice, each plate, and each plate's month slice.
    void monthsAndPlatesAreTheSummarysTotals()
    {
        QFETCH(Trips, trips);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, plate);
        QFETCH(int, threads);
        const QString file = write(QStringLiteral("Registro_Viaggi.pro"), tripBytes(trips));
        Summary whole;
        {
            // The override lives only in this block, so only the whole-interval summary is built
            // with the row's thread count. Every summary it is compared against is built after the
            // block ends.
            const ListScanOverride parts(threads, 2);
            whole = summaryOf(file, plate, start, end);
        }
        QVERIFY(whole.error.ok());
        const FleetFigures& figures = whole.figures;
        // 01/11/2024 to 28/02/2025 gives four months: November, December, January and February,
        // across the year end.
        QCOMPARE(figures.firstMonth(), monthNumber(start));
        QCOMPARE(figures.monthCount(), monthNumber(end) - monthNumber(start) + 1);
        QCOMPARE(figures.trips(), whole.totals.trips());

        const std::vector<SummaryTotals> months = figures.months();
        // Each month is checked against a summary of its own days clipped to the interval, and
        // `monthLabel` names the failing month.
        for (int m = 0; m < figures.monthCount(); ++m) {
            const auto [from, to] = monthWithin(start, end, m);
            compareTotals(months[std::size_t(m)], summaryOf(file, plate, from, to).totals,
                          monthLabel(figures.firstMonth() + m));
        }
        // `hasPlateMonths` is checked inside the loop, so it is asserted only when at least one
        // plate exists.
        for (int p = 0; p < figures.plates().size(); ++p) {
            const QString name = figures.plates().at(p);
            compareTotals(figures.plateTotals(p), summaryOf(file, name, start, end).totals, name);
            QVERIFY(figures.hasPlateMonths());
            const std::vector<SummaryTotals> plateMonths = figures.plateMonths(p);
            for (int m = 0; m < figures.monthCount(); ++m) {
                const auto [from, to] = monthWithin(start, end, m);
                compareTotals(plateMonths[std::size_t(m)], summaryOf(file, name, from, to).totals,
                              name + u' ' + monthLabel(figures.firstMonth() + m));
            }
        }
    }

    // Uses the fixed year-end register over November to February, with no plate filter, and checks
    // specific series values against hand-computed numbers.
    void seriesFollowTheRulesOfTheAverages()
    {
        const QString file = write(QStringLiteral("Registro_Viaggi.pro"), tripBytes(kYearEnd));
        const Summary summary = summaryOf(file, {}, date("01/11/2024"), date("28/02/2025"));
        const FleetFigures& figures = summary.figures;
        // LM789NP is listed although its only trip has 0 km.
        QCOMPARE(figures.plates(), QStringList({"AB123CD", "EF456GH", "LM789NP"}));

        // December has no trip: no kilometres, no consumption; the trip in
        // progress adds its litres to November but not to its consumption.
        const ChartSeries km = monthSeries(QStringLiteral("Km"), figures.months(), Figure::Km);
        // November is 400 + 310 + 0 = 710. January is 520 + 0 + 290 + 433 = 1243: the "1.000" trip
        // is left out and the 0 km trip adds nothing. The 31/10 and 15/03 trips fall outside the
        // interval.
        QCOMPARE(km.values, (std::vector<std::optional<double>>{710, 0, 1243, 99}));
        const ChartSeries litres = monthSeries(QStringLiteral("Litri"), figures.months(), Figure::Litri);
        // The litres include the in-progress trip's 12.2.
        QCOMPARE(*litres.values[0], 30 + 25.5 + 12.2);
        const ChartSeries consumption = monthSeries(QStringLiteral("Consumo"), figures.months(), Figure::Consumo);
        // The consumption leaves out the in-progress trip's litres, since that trip has no
        // kilometres: 55.5 litres over 710 km, times 100.
        QCOMPARE(*consumption.values[0], (30 + 25.5) * 100.0 / 710);
        // December has no kilometres, so its consumption is an empty optional rather than zero.
        QVERIFY(!consumption.values[1]);

        // A plate that never drove has no line and no cost per km.
        const QList<ChartSeries> lines = consumptionLines(figures);
        // LM789NP drove no kilometres, so it gets no consumption line.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].name, QStringLiteral("AB123CD"));
        QCOMPARE(lines[1].name, QStringLiteral("EF456GH"));
        // The ranking puts the highest cost per km first. Index 1 of `plates()` is EF456GH, and
        // its exact total must head the ranking.
        const QList<PlateValue> ranking = costPerKmRanking(figures);
        // A plate left out of the ranking for lack of kilometres is reported separately by
        // `platesWithoutKm`.
        QCOMPARE(platesWithoutKm(figures), QStringList({"LM789NP"}));
        QCOMPARE(ranking.size(), 2);
        QCOMPARE(ranking[0].value, *figures.plateTotals(1).costPerKm()); // EF456GH costs more a km
        QCOMPARE(ranking[1].plate, QStringLiteral("AB123CD"));
    }

    void rankingKeepsTheHighestAndGathersTheOthers_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<double>("others");
        // Plate Pnn drives 100 km for nn euro: its cost per km is nn / 100.
        // clang-format off
        QTest::newRow("three plates")     << 3  << QStringList{"P03", "P02", "P01"} << -1.0;
        // Twenty plates are all ranked, so the expected value of -1 means there is no gathered
        // row.
        QTest::newRow("twenty plates")    << 20 << QStringList{"P20", "P19"} << -1.0;
        // With 23 plates, the three cheapest (P01, P02 and P03) fall outside the ranking and are
        // gathered into one row. Their value is 6 euro over 300 km, which is 0.02.
        QTest::newRow("twenty-three")     << 23 << QStringList{"P23", "P22"} << (1 + 2 + 3) / 300.0;
        // clang-format on
    }

    void rankingKeepsTheHighestAndGathersTheOthers()
    {
        QFETCH(int, plates);
        QFETCH(QStringList, shown);
        QFETCH(double, others);
        // A one-month fleet filled by hand, so the ranking and the line limits are tested without
        // a register.
        FleetFigures figures(date("01/01/2025"), date("31/01/2025"));
        // Each plate drives 100 km on 7 litres and costs p euro. The two-digit padding names them
        // P01 to P23, and a higher number means a higher cost per km.
        for (int p = 1; p <= plates; ++p) {
            TripFigures trip;
            trip.litri = 7;
            trip.km = 100;
            trip.cost = p;
            figures.add(monthNumber(date("10/01/2025")),
                        figures.plateIndex(QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'))), trip);
        }
        const QList<PlateValue> ranking = costPerKmRanking(figures);
        // The expected length is the ranked plates plus one row when plates are gathered.
        QCOMPARE(ranking.size(), std::min(plates, kMaxRankedPlates) + (others >= 0 ? 1 : 0));
        for (qsizetype i = 0; i < shown.size(); ++i)
            QCOMPARE(ranking[i].plate, shown[i]);
        if (others >= 0) {
            // The gathered row is named "altri" and comes after every ranked plate.
            QCOMPARE(ranking.last().plate, QStringLiteral("altri"));
            QCOMPARE(ranking.last().value, others);
        }
        // Past kMaxPlateLines plates the consumption is one line for the fleet.
        const QList<ChartSeries> lines = consumptionLines(figures);
        // At most `kMaxPlateLines` plates get their own line; past that, the chart draws a single
        // fleet line.
        QCOMPARE(lines.size(), plates <= kMaxPlateLines ? plates : 1);
    }

    // Covers both ends of the year and a month in between, using a year in another century.
    void monthsAreNamedInItalian_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("label");
        // clang-format off
        QTest::newRow("january")  << date("01/01/2024") << QStringLiteral("gen 2024");
        QTest::newRow("december") << date("31/12/2025") << QStringLiteral("dic 2025");
        QTest::newRow("june")     << date("15/06/1999") << QStringLiteral("giu 1999");
        // clang-format on
    }

    // The label comes from the month number, so the check also covers the round trip from
    // `monthNumber`.
    void monthsAreNamedInItalian()
    {
        QFETCH(QDate, day);
        QFETCH(QString, label);
        QCOMPARE(monthLabel(monthNumber(day)), label);
    }

    // The costs cover an unreadable amount, a missing date, two amounts added in file order and a
    // blank amount. The trips cover another plate, an in-progress trip with the plate in lower
    // case, and unreadable kilometres. The period spans the ledger and the trips; without costs it
    // shrinks to the trip months, and with neither it reads "Nessun dato".
    void vehicleMonthsAreTheLedgerAndTheRegister_data()
    {
        QTest::addColumn<Costs>("costs");
        QTest::addColumn<Trips>("trips");
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("undated");
        QTest::addColumn<int>("unreadableAmounts");
        QTest::addColumn<int>("unreadableTrips");
        const Costs costs = {
            {"10/12/2024", "120,50"},
            {"03/02/2025", "abc"}, // an amount that does not read counts 0
            {"", "80,00"},         // no date: in the total, in no month
            {"28/02/2025", "0,1"},
            {"28/02/2025", "0,2"},
            {"15/02/2025", ""}, // a blank amount is not listed
        };
        const Trips trips = {
            {"20/01/2025", "AB123CD", "30", "400", "52,10"},
            {"21/01/2025", "ZZ999ZZ", "30", "400", "52,10"},
            {"25/02/2025", "ab123cd", "10", "0", "15,00"}, // in progress, the plate typed in small letters
            {"26/02/2025", "AB123CD", "10", "x", "15,00"}, // unreadable kilometres
        };
        // clang-format off
        QTest::newRow("one thread")   << costs << trips << 1 << QStringLiteral("Da dic 2024 a feb 2025") << 1 << 1 << 1;
        QTest::newRow("in parts")     << costs << trips << 3 << QStringLiteral("Da dic 2024 a feb 2025") << 1 << 1 << 1;
        QTest::newRow("no costs")     << Costs() << trips << 1 << QStringLiteral("Da gen 2025 a feb 2025") << 0 << 0 << 1;
        QTest::newRow("nothing")      << Costs() << Trips() << 1 << QStringLiteral("Nessun dato") << 0 << 0 << 0;
        // clang-format on
    }

    // Gathers the vehicle's ledger and fuel per month, then checks the counts of skipped entries,
    // the period text, the ledger sums, the monthly fuel against the summary, and the running
    // total.
    void vehicleMonthsAreTheLedgerAndTheRegister()
    {
        QFETCH(Costs, costs);
        QFETCH(Trips, trips);
        QFETCH(int, threads);
        QFETCH(QString, period);
        QFETCH(int, undated);
        QFETCH(int, unreadableAmounts);
        QFETCH(int, unreadableTrips);
        const QString tripFile = write(QStringLiteral("Registro_Viaggi.pro"), tripBytes(trips));
        const QString ledgerFile = dir.filePath(QStringLiteral("Costi_Veicolo_1.pro"));
        // The ledger from an earlier row is removed, so rows without costs really have no ledger
        // file.
        QFile::remove(ledgerFile);
        if (!costs.isEmpty())
            write(QStringLiteral("Costi_Veicolo_1.pro"), costBytes(costs));
        VehicleFigures figures;
        {
            const ListScanOverride parts(threads, 2);
            // The plate is passed with surrounding spaces. The running total below includes the
            // lower-case trip's 15.00, so both spaces and case are ignored when matching.
            figures = gatherVehicleFigures(u" AB123CD ", ledgerFile, tripFile);
        }
        QVERIFY(figures.error.ok());
        QCOMPARE(vehiclePeriodText(figures), period);
        QCOMPARE(figures.undatedCosts, undated);
        QCOMPARE(figures.unreadableAmounts, unreadableAmounts);
        QCOMPARE(figures.unreadableTrips, unreadableTrips);
        // Rows without costs start with no ledger, so this line proves that gathering the figures
        // did not create one.
        QCOMPARE(QFile::exists(ledgerFile), !costs.isEmpty()); // a chart never makes a ledger

        // The months of the ledger add up to its total, less the undated costs.
        double dated = 0;
        for (double month : figures.ledger)
            dated += month;
        if (!costs.isEmpty()) {
            const CostLedger ledger = loadCostLedger(ledgerFile);
            QCOMPARE(ledger.total.unreadable(), unreadableAmounts);
            // The dated months plus the 80.00 undated cost must print exactly as the ledger's own
            // total. The unreadable amount counts as 0 in both.
            QCOMPARE(QStringLiteral("\u20AC ") + normalizeAmount(formatGeneral(dated + 80.0), 2),
                     ledger.total.finalText());
            // February holds 0 for "abc", then 0.1 and then 0.2. Summing them in that order gives
            // the same double as 0.1 + 0.2, which an exact comparison would reject if the order
            // differed.
            QCOMPARE(figures.ledger.back(), 0.1 + 0.2); // summed in file order, as the ledger sums
        }
        // The fuel of each month is the summary of the plate for that month.
        for (int m = 0; m < figures.monthCount(); ++m) {
            // `firstMonth % 12` is the zero-based month, so adding 1 gives the calendar month of
            // the first day in the period.
            const QDate first = QDate(yearOfMonth(figures.firstMonth), figures.firstMonth % 12 + 1, 1).addMonths(m);
            const Summary month = summaryOf(tripFile, QStringLiteral("AB123CD"), first, first.addMonths(1).addDays(-1));
            compareTotals(figures.fuel[std::size_t(m)], month.totals, monthLabel(figures.firstMonth + m));
        }
        // The running total ends on every dated cost and every trip's fuel.
        const std::vector<double> running = runningCost(figures);
        QCOMPARE(running.size(), figures.ledger.size());
        if (!running.empty())
            QCOMPARE(running.back(), dated + (trips.isEmpty() ? 0 : 52.10 + 15.00));
    }

    // Empty figures give no note. Otherwise each kind of skipped entry gets its own sentence,
    // worded in singular or plural to match its count.
    void notesTellWhatTheChartsLeaveOut()
    {
        VehicleFigures figures;
        QCOMPARE(vehicleNotesText(figures), QString());
        figures.undatedCosts = 2;
        figures.unreadableAmounts = 1;
        figures.unreadableTrips = 3;
        QCOMPARE(vehicleNotesText(figures),
                 QStringLiteral("2 costi del registro non hanno una data leggibile e non compaiono nei grafici. "
                                "1 costo del registro ha un importo non leggibile e vale 0, come nel totale dei "
                                "costi. 3 viaggi del veicolo hanno dati non leggibili e non compaiono nei grafici."));
        // Only the first five plates are named; the remaining two are counted as "altre 2".
        QCOMPARE(withoutKmText({"AA1", "BB2", "CC3", "DD4", "EE5", "FF6", "GG7"}),
                 QStringLiteral("Non compaiono nel grafico, perché senza chilometri percorsi, le targhe AA1, BB2, "
                                "CC3, DD4, EE5 e altre 2."));
        QCOMPARE(fleetNotesText(1),
                 QStringLiteral("1 viaggio con dati non leggibili non compare nei grafici, come nel riepilogo."));
    }
};

ROTA_TEST_APPLESS(ChartFiguresTest);
#include "ChartFiguresTest.moc"
