/*
 * Tests the charts window, `TfrmGrafici`, and the two commands that open it. Fixed `ChartSet` data
 * is shown in a real window, and the values read back from the Qt Charts series in each view are
 * compared with hand-computed numbers. The tests cover the empty-period placeholder, the printed
 * page turned into text with pdftotext, saving to PNG or PDF, and a save into a missing folder. A
 * fresh `TestApp` is made for each test function. Its scripted UI must be told every expected
 * message, print answer or file choice before the click that triggers it.
 */
#include "../reports/PdfText.h"
#include "../summary/SummaryFixture.h"
#include "../vehicles/CardFixture.h"

#include "TestMain.h"
#include "charts/Grafici.h"
#include "shared/PictureButton.h"
#include "storage/TVoceCosto.h"
#include "summary/RiepCosti.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

using T = TSchedaViaggio;

namespace {

// The values of the bar set named `name` in the chart of `view`.
QList<double> barValues(QChartView* view, const QString& name)
{
    // Scans every bar series in the view's chart and returns the values of the first bar set
    // labelled `name`. It returns an empty list when there is no such set, which then fails any
    // comparison with expected values.
    for (QAbstractSeries* series : view->chart()->series())
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
            for (QBarSet* set : bars->barSets())
                if (set->label() == name) {
                    QList<double> values;
                    for (int i = 0; i < set->count(); ++i)
                        values << set->at(i);
                    return values;
                }
    return {};
}

// The points of the lines named `name`, one line after the other.
QList<QPointF> linePoints(QChartView* view, const QString& name)
{
    // Gathers the points of every line series named `name`, in the chart's series order. A plate
    // with no line yields an empty list.
    QList<QPointF> points;
    for (QAbstractSeries* series : view->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series); line && line->name() == name)
            points += line->points();
    return points;
}

QLabel* noDataLabel(QChartView* view)
{
    // Searches the view's grandparent for the placeholder label. It returns null when the page has
    // none, and the tests rely on that to tell pages with data from pages without.
    return view->parentWidget()->parentWidget()->findChild<QLabel*>(QStringLiteral("lblNessunDato"));
}

// A summary's charts over three months, the middle one without trips.
ChartSet fleetCharts()
{
    // Covers November 2024 to January 2025. December gets no trip, so every December bar must be 0
    // and every December line point must be missing.
    FleetFigures figures(QDate(2024, 11, 1), QDate(2025, 1, 31));
    const auto add = [&figures](int year, int month, const char* plate, double litres, double km, double cost) {
        TripFigures trip;
        trip.litri = litres;
        trip.km = km;
        trip.cost = cost;
        // Every trip is filed under the first day of its month, so only the month counts.
        figures.add(monthNumber(QDate(year, month, 1)), figures.plateIndex(QString::fromLatin1(plate)), trip);
    };
    add(2024, 11, "AB123CD", 30, 400, 52.5);
    // 20 litres and 30 euro with 0 km. The litres and cost reach January's bars, but EF456GH gets
    // no consumption point and no cost per km.
    add(2025, 1, "EF456GH", 20, 0, 30); // in progress
    add(2025, 1, "AB123CD", 35, 500, 61);
    ChartSet charts;
    charts.title = fleetChartsTitle(u"- - -");
    // The period text uses the same triple spacing as the summary's own heading, which
    // `summaryOpensTheChartsOfItsTrips` checks.
    charts.period = QStringLiteral("Dal   01/11/2024   al   31/01/2025");
    charts.fleet = figures;
    return charts;
}

} // namespace

// The charts window: opened from the summary and from the vehicle card over
// their figures, one view a chart, "Nessun dato nel periodo" where there is
// nothing to draw, the print and the saved files.
class TestChartsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    // Shows the window over `charts` and hands it to `act`.
    void withWindow(const ChartSet& charts, const std::function<void(TfrmGrafici&)>& act)
    {
        // The window has no parent and is destroyed when this helper returns, so `act` must do all
        // its checks inside the callback. If the window is never exposed, the failure returns from
        // here and `act` does not run.
        TfrmGrafici window(nullptr, charts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        act(window);
    }

private Q_SLOTS:
    // A fresh application environment for each test function, so expected messages and printed
    // jobs do not carry over between tests.
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    // Fleet figures draw four charts, while a vehicle's draw its costs, kilometres and
    // consumption. The tab titles must appear in the order given.
    void eachConfigurationHasItsCharts_data()
    {
        QTest::addColumn<bool>("vehicle");
        QTest::addColumn<QStringList>("views");
        QTest::addColumn<QStringList>("tabs");
        // clang-format off
        QTest::newRow("summary") << false << QStringList{"chvKm", "chvLitriCosto", "chvConsumo", "chvCostoKm"}
                                 << QStringList{"Chilometri", "Litri e costo", "Consumo", "Costo per km"};
        QTest::newRow("vehicle") << true  << QStringList{"chvCostiVeicolo", "chvKm", "chvConsumo"}
                                 << QStringList{"Costi", "Chilometri", "Consumo"};
        // clang-format on
    }

    // Each named view must exist, sit inside its own tab and have a title. No other view may
    // exist, and the title and period labels must show the `ChartSet` text unchanged.
    void eachConfigurationHasItsCharts()
    {
        QFETCH(bool, vehicle);
        QFETCH(QStringList, views);
        QFETCH(QStringList, tabs);
        ChartSet charts = fleetCharts();
        if (vehicle)
            charts.kind = ChartSet::Kind::Vehicle;
        withWindow(charts, [&](TfrmGrafici& window) {
            QCOMPARE(window.objectName(), QStringLiteral("TfrmGrafici"));
            QCOMPARE(window.tabGrafici->count(), views.size());
            for (int i = 0; i < views.size(); ++i) {
                QCOMPARE(window.tabGrafici->tabText(i), tabs[i]);
                auto* view = window.findChild<QChartView*>(views[i]);
                QVERIFY2(view, qPrintable(views[i]));
                QVERIFY(window.tabGrafici->widget(i)->isAncestorOf(view));
                QVERIFY(!view->chart()->title().isEmpty());
            }
            QCOMPARE(window.findChildren<QChartView*>().size(), views.size());
            QCOMPARE(window.lblTitolo->text(), charts.title);
            QCOMPARE(window.lblPeriodo->text(), charts.period);
        });
    }

    void summaryChartsDrawItsMonthsAndPlates()
    {
        withWindow(fleetCharts(), [](TfrmGrafici& window) {
            QCOMPARE(barValues(window.chvKm, QStringLiteral("Km percorsi")), QList<double>({400, 0, 500}));
            // January's litres are 20 + 35 = 55, counting the in-progress trip.
            QCOMPARE(barValues(window.chvLitriCosto, QStringLiteral("Litri")), QList<double>({30, 0, 55}));
            QCOMPARE(barValues(window.chvLitriCosto, QStringLiteral("Costo del carburante")),
                     QList<double>({52.5, 0, 91}));
            // A line a plate; December has no consumption, EF456GH never drove.
            QCOMPARE(linePoints(window.chvConsumo, QStringLiteral("AB123CD")), QList<QPointF>({{0, 7.5}, {2, 7}}));
            QVERIFY(linePoints(window.chvConsumo, QStringLiteral("EF456GH")).isEmpty());
            auto* bars = qobject_cast<QHorizontalBarSeries*>(window.chvCostoKm->chart()->series().value(0));
            QVERIFY(bars);
            QCOMPARE(bars->barSets().value(0)->at(0), 0.126); // (52,50 + 61) / 900 km with the summary's decimals
            auto* note
                = window.chvCostoKm->parentWidget()->parentWidget()->findChild<QLabel*>(QStringLiteral("lblNota"));
            // The cost-per-km page carries a note naming EF456GH, the plate with no kilometres.
            QVERIFY(note && note->isVisibleTo(note->parentWidget()));
            QVERIFY(note->text().contains(QStringLiteral("EF456GH")));
            // Every chart has data, so no page may hold the empty-period placeholder.
            for (QChartView* view : window.findChildren<QChartView*>())
                QVERIFY(!noDataLabel(view));
        });
    }

    // A year with no trips: every view is hidden behind the "Nessun dato nel periodo" label and
    // has no series. Both print and save must refuse with a warning.
    void nothingToDrawSaysSo()
    {
        ChartSet charts;
        charts.fleet = FleetFigures(QDate(2025, 1, 1), QDate(2025, 12, 31));
        withWindow(charts, [this](TfrmGrafici& window) {
            for (QChartView* view : window.findChildren<QChartView*>()) {
                QLabel* empty = noDataLabel(view);
                QVERIFY2(empty && empty->isVisibleTo(empty->parentWidget()), qPrintable(view->objectName()));
                QVERIFY(!view->isVisibleTo(view->parentWidget()));
                QCOMPARE(empty->text(), QStringLiteral("Nessun dato nel periodo"));
                QVERIFY(view->chart()->series().isEmpty());
            }
            // Each warning must be expected before its click.
            app->ui.expectMessage(MessageKind::Warning,
                                  QStringLiteral("Operazione non applicabile: il grafico non contiene nessun dato."));
            window.btnStampa->click();
            app->ui.expectMessage(MessageKind::Warning,
                                  QStringLiteral("Operazione non applicabile: il grafico non contiene nessun dato."));
            window.btnSalva->click();
            // The refused print must not produce a job.
            QVERIFY(app->ui.printed().isEmpty());
        });
    }

    void printHoldsTitlePeriodAndChart()
    {
        if (!havePdfToText())
            QSKIP("pdftotext is not installed");
        withWindow(fleetCharts(), [this](TfrmGrafici& window) {
            // Index 3 is the cost-per-km tab, whose page carries the note checked below.
            window.tabGrafici->setCurrentIndex(3);
            // The print dialog will be answered with acceptance.
            app->ui.answerPrint(true);
            window.btnStampa->click();
            QCOMPARE(app->ui.printed().size(), 1);
            const PrintJob& job = app->ui.printed().first();
            QCOMPARE(job.pageCount, 1);
            QCOMPARE(job.layout.orientation(), QPageLayout::Landscape);
            const QString pdf = app->path(QStringLiteral("stampa.pdf"));
            {
                // The job's one page is painted into a PDF, offset to the page's printable area.
                // The writer is closed when the block ends, before the file is read.
                QPdfWriter writer(pdf);
                writer.setPageLayout(job.layout);
                QPainter painter(&writer);
                painter.translate(job.layout.paintRectPixels(writer.resolution()).topLeft());
                job.paintPage(painter, 0, writer.resolution());
            }
            // The extracted text may render "fi" as its single ligature character, so it is
            // replaced before searching.
            const QString text = pdfToText(pdf).replace(QStringLiteral("\uFB01"), QStringLiteral("fi"));
            QVERIFY2(text.contains(QStringLiteral("Grafici del riepilogo consumi")), qPrintable(text));
            // Text extraction may or may not collapse the period's triple spaces, so both forms
            // are accepted.
            QVERIFY(text.contains(QStringLiteral("Dal 01/11/2024 al 31/01/2025"))
                    || text.contains(QStringLiteral("Dal   01/11/2024   al   31/01/2025")));
            QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data 10/03/2025")));
            // The note about the plate without kilometres must reach the printed page.
            QVERIFY(text.contains(QStringLiteral("EF456GH"))); // the note: a plate without kilometres
        });
    }

    // The chosen name is kept as typed, including an upper-case PDF extension. A name without an
    // extension is saved as PNG, and an empty answer stands for a cancelled dialog that writes
    // nothing.
    void saveWritesAPictureOrAPage_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        // clang-format off
        QTest::newRow("png")          << "grafico.png" << "grafico.png"     << QByteArray("\x89PNG");
        QTest::newRow("pdf")          << "grafico.PDF" << "grafico.PDF"     << QByteArray("%PDF");
        QTest::newRow("no extension") << "grafico"     << "grafico.png"     << QByteArray("\x89PNG");
        QTest::newRow("cancelled")    << ""            << ""                << QByteArray();
        // clang-format on
    }

    void saveWritesAPictureOrAPage()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        withWindow(fleetCharts(), [&](TfrmGrafici& window) {
            window.tabGrafici->setCurrentIndex(3);
            // An empty choice is passed on as a null string, meaning the user cancelled.
            app->ui.answerSaveFile(chosen.isEmpty() ? QString() : app->path(chosen));
            window.btnSalva->click();
            const QStringList files = QDir(app->folder()).entryList(QDir::Files);
            if (written.isEmpty()) {
                QVERIFY(files.filter(QStringLiteral("grafico")).isEmpty());
                return;
            }
            QCOMPARE(files.filter(QStringLiteral("grafico")), QStringList{written});
            // The file type is checked by its first bytes, not by its name.
            QVERIFY(app->readFile(written).startsWith(magic));
            if (magic.startsWith("\x89PNG")) {
                const QImage picture(app->path(written));
                // A saved picture is always 2400 × 1350 pixels, whatever the window's size.
                QCOMPARE(picture.size(), QSize(2400, 1350));
            }
        });
    }

    void saveIntoAFolderThatIsNotThereIsTold()
    {
        withWindow(fleetCharts(), [this](TfrmGrafici& window) {
            // The subfolder "manca" is never created, so the write must fail.
            app->ui.answerSaveFile(app->path(QStringLiteral("manca/grafico.png")));
            // The warning names only the file, not its folder.
            app->ui.expectMessage(MessageKind::Warning,
                                  QStringLiteral("Attenzione: non è stato possibile salvare il grafico nel file "
                                                 "\"grafico.png\".\r\n\r\nVerificare la cartella scelta e i permessi "
                                                 "di scrittura."));
            window.btnSalva->click();
        });
    }
};

// The two ways in: the summary's command and the vehicle card's.
class TestChartsCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Opens the summary for plates "AB" from January to March 2024, then its charts command. The
    // chart must leave out the unreadable trip, the other plate and the April trip, just as the
    // summary does.
    void summaryOpensTheChartsOfItsTrips()
    {
        SummaryFixture fx;
        const auto trip = [](const char* day, const char* place, const char* plate, const char* km) {
            return SummaryFixture::trip(QString::fromLatin1(day), QString::fromLatin1(place),
                                        QString::fromLatin1(plate), QStringLiteral("20"), QString::fromLatin1(km),
                                        QStringLiteral("30,00"));
        };
        fx.writeTrips({
            trip("12/01/2024", "Bologna", "AB123CD", "400"), trip("05/03/2024", "Milano", "AB123CD", "150"),
            trip("21/03/2024", "Pisa", "AB123CD", "1.000"), // left out, as the summary leaves it
            trip("22/03/2024", "Roma", "CD456EF", "100"),   // another plate
            trip("02/04/2024", "Roma", "AB123CD", "100"),   // after the interval
        });
        // The arguments give the year, the plate field, an empty field, then the start day and
        // month and the end day and month: 01/01/2024 to 31/03/2024.
        fx.ask(QStringLiteral("2024"), QStringLiteral("AB"), QString(), QStringLiteral("01"), QStringLiteral("Gennaio"),
               QStringLiteral("31"), QStringLiteral("Marzo"));
        // The "1.000" km trip on 21/03 is reported as unreadable once, when the summary opens.
        fx.env.ui.expectMessage(MessageKind::Warning,
                                unreadableTripsMessage(1, {{3, QStringLiteral("21/03/2024"), QStringLiteral("Pisa")}}));
        bool opened = false;
        // The handler for the summary dialog runs while that dialog is modal. It registers the
        // handler for the charts window before clicking the charts command, because that window is
        // also modal.
        fx.env.ui.onModal([&](QDialog& dialog) {
            auto* summary = qobject_cast<TfrmRiepCosti*>(&dialog);
            QVERIFY(summary);
            QCoreApplication::processEvents(); // the warning about the trip left out
            fx.env.ui.onModal([&](QDialog& charts) {
                auto* window = qobject_cast<TfrmGrafici*>(&charts);
                QVERIFY(window);
                opened = true;
                // January has 400 km, February has none, and March has only the Milano trip's 150.
                QCOMPARE(barValues(window->chvKm, QStringLiteral("Km percorsi")), QList<double>({400, 0, 150}));
                QCOMPARE(window->lblPeriodo->text(), QStringLiteral("Dal   01/01/2024   al   31/03/2024"));
                QCOMPARE(window->lblTitolo->text(), fleetChartsTitle(u"AB"));
                auto* note
                    = window->chvKm->parentWidget()->parentWidget()->findChild<QLabel*>(QStringLiteral("lblNota"));
                // The fleet note counts the same one unreadable trip the summary warned about.
                QCOMPARE(note->text(), fleetNotesText(1));
            });
            summary->cmdGrafici->click();
        });
        // Showing the summary starts the whole chain of modal handlers, and `opened` proves the
        // inner handler ran.
        fx.request->btnVisualizzaClick();
        QVERIFY(opened);
        // Every expected message must have been shown, and no unexpected one.
        QVERIFY2(fx.env.ui.finish(), qPrintable(fx.env.ui.report()));
    }

    // Builds a two-card archive and moves to the first card. It writes trips for that card's plate
    // and another plate, plus a ledger of two costs, then opens the card's charts. A new card that
    // has not been saved must refuse to open them.
    void vehicleCardOpensTheChartsOfItsCostsAndTrips()
    {
        CardFixture fx;
        fx.writeArchive(2);
        fx.card->cmdPrimoClick();
        const QString plate = fx.card->txtTarga->text();
        QByteArray trips;
        for (const auto& [day, tripPlate, cost] :
             {std::tuple{"10/01/2025", plate, "40,00"}, std::tuple{"12/01/2025", QStringLiteral("ALTRA"), "99,00"},
              std::tuple{"03/03/2025", plate, "20,00"}}) {
            T t = SummaryFixture::trip(QString::fromLatin1(day), QStringLiteral("Bologna"), tripPlate,
                                       QStringLiteral("20"), QStringLiteral("300"), QString::fromLatin1(cost));
            trips += t.encode();
        }
        fx.env.writeFile(QString::fromLatin1(kArchivioViaggi), trips);
        QByteArray costs;
        for (const auto& [day, amount] : {std::pair{"15/12/2024", "100,00"}, std::pair{"20/02/2025", "250,50"}}) {
            TVoceCosto c;
            c[TVoceCosto::Data] = QString::fromLatin1(day);
            c[TVoceCosto::Causale] = QStringLiteral("Tagliando");
            c[TVoceCosto::Importo] = QString::fromLatin1(amount);
            costs += c.encode();
        }
        // The checks below show this ledger belongs to the first card.
        fx.env.writeFile(QStringLiteral("Costi_Veicolo_1.pro"), costs);

        bool opened = false;
        fx.env.ui.onModal([&](QDialog& dialog) {
            auto* window = qobject_cast<TfrmGrafici*>(&dialog);
            QVERIFY(window);
            opened = true;
            // The period runs from the first cost, in December, to the last trip, in March, so the
            // months are December, January, February and March.
            QCOMPARE(window->lblPeriodo->text(), QStringLiteral("Da dic 2024 a mar 2025"));
            QVERIFY(window->lblTitolo->text().endsWith(QStringLiteral(" targata ") + plate));
            QCOMPARE(barValues(window->chvCostiVeicolo, QStringLiteral("Costi del registro")),
                     QList<double>({100, 0, 250.5, 0}));
            // The trip of plate "ALTRA" (99,00) is not counted, so only the card's own fuel
            // appears, in January and March.
            QCOMPARE(barValues(window->chvCostiVeicolo, QStringLiteral("Carburante")), QList<double>({0, 40, 0, 20}));
            QCOMPARE(linePoints(window->chvCostiVeicolo, QStringLiteral("Costo totale di possesso")),
                     QList<QPointF>({{0, 100}, {1, 140}, {2, 390.5}, {3, 410.5}}));
            QCOMPARE(barValues(window->chvKm, QStringLiteral("Km percorsi")), QList<double>({0, 300, 0, 300}));
            // The vehicle configuration has exactly three views, so there is no cost-per-km chart.
            QCOMPARE(window->findChildren<QChartView*>().size(), 3);
        });
        fx.card->cmdGrafici->click();
        QVERIFY(opened);

        // A card not yet saved has no costs nor trips to draw.
        fx.card->cmdNuovoClick();
        fx.env.ui.expectMessage(MessageKind::Warning,
                                QStringLiteral("Attenzione: i grafici possono essere visualizzati soltanto dopo che la "
                                               "scheda del veicolo è stata salvata in archivio."));
        fx.card->cmdGrafici->click();
        QVERIFY2(fx.env.ui.finish(), qPrintable(fx.env.ui.report()));
    }
};

ROTA_TEST(TestChartsWindow);
ROTA_TEST(TestChartsCommands);
#include "tst_charts_window.moc"
