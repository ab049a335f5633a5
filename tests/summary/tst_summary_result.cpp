/*
 * Drives the fuel and kilometre summary window end to end: each test writes a trip register
 * through SummaryFixture, fills the request, clicks its show button and inspects the result window
 * from inside the modal action that openSummary queues. Messages, modal dialogs and print answers
 * are scripted on fx->env.ui before the click that triggers them, in the order they are meant to
 * appear. Data-driven rows check the listed destinations, the labels with their totals and
 * averages, and the warning for unreadable trips. Other tests cover the averages note, closing,
 * the find button, the help dialog and the print path.
 */
#include "../deadlines/PrintedText.h"
#include "SummaryFixture.h"

#include "TestMain.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "shared/Guida.h"
#include "shared/PictureButton.h"
#include "shared/core/ListLines.h"
#include "summary/RiepCosti.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>

using T = TSchedaViaggio;

namespace {

// Turns the UTF-8 literals into QStrings for SummaryFixture::trip; an empty returnDate leaves the
// return unset.
TSchedaViaggio trip(const char* departure, const char* place, const char* plate, const char* litres, const char* km,
                    const char* cost, const char* returnDate = "")
{
    return SummaryFixture::trip(QString::fromUtf8(departure), QString::fromUtf8(place), QString::fromUtf8(plate),
                                QString::fromUtf8(litres), QString::fromUtf8(km), QString::fromUtf8(cost),
                                QString::fromUtf8(returnDate));
}

// A register over two years: two cars, a van, one trip whose kilometres cannot be read.
QList<TSchedaViaggio> registerOfTrips()
{
    // The order matters: Pisa is the fifth entry, which is why the warning names "Scheda n. 5".
    // Verona leaves in February and comes back in March, so a March interval leaves it out. Torino
    // (April) and Napoli (2025) fall outside the first quarter of 2024.
    return {
        trip("12/01/2024", "Bologna", "AB123CD", "30", "400", "52,50"),
        trip("28/02/2024", "Verona", "AB123CD", "25", "350", "43,75", "02/03/2024"), // back in March
        trip("05/03/2024", "Milano", "XAB1", "40", "150", "10,50"),
        trip("20/03/2024", "Firenze", "AB123CD", "35", "80,5", "20,00"),
        trip("21/03/2024", "Pisa", "AB123CD", "20", "1.000", "30,00"), // unreadable kilometres
        trip("31/03/2024", "Roma", "CD456EF", "50", "600", "90,00"),
        trip("02/04/2024", "Torino", "AB123CD", "10", "100", "15,00"),
        trip("15/03/2025", "Napoli", "AB123CD", "45", "500", "80,00"),
    };
}

} // namespace

// The summary: what it lists and totals, the warning for trips left out, the
// find, the help and the print.
class TestSummaryResult : public QObject {
    Q_OBJECT

    std::unique_ptr<SummaryFixture> fx;

    // Asks for the summary and hands the open result window to `act`.
    void openSummary(const QString& year, const QString& plate, const QString& place, const QString& startDay,
                     const QString& startMonth, const QString& endDay, const QString& endMonth,
                     const std::function<void(TfrmRiepCosti&)>& act)
    {
        // The action is queued after the request is filled and before the click, because the
        // result window opens through env.ui's modal run; without a queued action it would be
        // logged as an unexpected dialog and rejected.
        fx->ask(year, plate, place, startDay, startMonth, endDay, endMonth);
        bool opened = false;
        fx->env.ui.onModal([&](QDialog& dialog) {
            auto* result = qobject_cast<TfrmRiepCosti*>(&dialog);
            QVERIFY(result);
            opened = true;
            act(*result);
        });
        fx->request->btnVisualizzaClick();
        // A failed QVERIFY inside the lambda only leaves the lambda, so this flag is what catches
        // a click that never opened the window.
        QVERIFY(opened);
    }

private Q_SLOTS:
    void init() { fx = std::make_unique<SummaryFixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void summaryListsAndTotals_data()
    {
        // clang-format off
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("interval"); // start day, month, end day, month (2024)
        QTest::addColumn<QStringList>("listed");   // destinations in list order
        // In these rows conta reads 0, 1 or 2, matching how many of plate and place are filled in.
        QTest::addColumn<QStringList>("labels");   // plate, interval, conta, litres, km, cost, l/100 km, cost/km
        QTest::addColumn<int>("leftOut");

        // AB123CD from 01/01 to 31/03: Bologna, Verona and Firenze give 30+25+35 = 90 l,
        // 400+350+80,5 = 830,5 km and 52,50+43,75+20,00 = 116,25. That makes 90/830,5*100 = 10,84
        // l/100 km and 116,25/830,5 = 0,140 per km. Pisa matches but cannot be read, so one trip
        // is left out.
        QTest::newRow("one car, first quarter")
            << "AB123CD" << "" << QStringList{"01", "Gennaio", "31", "Marzo"}
            << QStringList{"Bologna", "Verona", "Firenze"}
            << QStringList{"AB123CD", "Dal   01/01/2024   al   31/03/2024", "1", "90", "830,5", "116,25", "10,84",
                           "0,140"}
            << 1;
        // Verona's February departure keeps it out. Milano, Firenze and Roma give 125 l over 830,5
        // km, so 125/830,5*100 = 15,05, and 120,50/830,5 = 0,145.
        QTest::newRow("all vehicles, March: the list follows the departure dates")
            << "" << "" << QStringList{"01", "Marzo", "31", "Marzo"}
            << QStringList{"Milano", "Firenze", "Roma"}
            << QStringList{"- - -", "Dal   01/03/2024   al   31/03/2024", "0", "125", "830,5", "120,50", "15,05",
                           "0,145"}
            << 1;
        // The match ignores case and takes any part of the plate: "ab1" finds XAB1. AB123CD also
        // contains AB1, but none of its trips goes to Milano. The plate label shows the text as
        // typed: 40/150*100 = 26,67 and 10,50/150 = 0,070.
        QTest::newRow("plate and destination")
            << "ab1" << "mila" << QStringList{"01", "Gennaio", "31", "Dicembre"} << QStringList{"Milano"}
            << QStringList{"ab1", "Dal   01/01/2024   al   31/12/2024", "2", "40", "150", "10,50", "26,67", "0,070"}
            << 0;
        // With no kilometres the averages show "- - -" rather than a division by zero.
        QTest::newRow("nothing matches")
            << "ZZ" << "" << QStringList{"01", "Gennaio", "31", "Dicembre"} << QStringList{}
            << QStringList{"ZZ", "Dal   01/01/2024   al   31/12/2024", "1", "0", "0", "0,00", "- - -", "- - -"} << 0;
        // clang-format on
    }
    void summaryListsAndTotals()
    {
        QFETCH(QString, plate);
        QFETCH(QString, place);
        QFETCH(QStringList, interval);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, labels);
        QFETCH(int, leftOut);
        fx->writeTrips(registerOfTrips());
        // Rows with leftOut 0 queue nothing, so any warning in them becomes an unexpected message
        // and fails the test at finish.
        if (leftOut)
            fx->env.ui.expectMessage(
                MessageKind::Warning,
                QStringLiteral("Attenzione: 1 viaggio non è stato incluso nel riepilogo perché la data di partenza, i "
                               "litri, i chilometri o il costo non risultano leggibili.\n\r\n\r"
                               "Scheda n. 5: partenza 21/03/2024, destinazione Pisa\n\r\n\rI totali si "
                               "riferiscono ai soli viaggi elencati: correggere i dati nel Registro Viaggi per "
                               "includerli."));
        openSummary(QStringLiteral("2024"), plate, place, interval[0], interval[1], interval[2], interval[3],
                    [&](TfrmRiepCosti& w) {
                        QStringList places;
                        // The destination is read from its fixed-width column, 25 characters from
                        // offset 33.
                        for (const QString& line : w.lstRecords->lines())
                            places << line.mid(33, 25).trimmed();
                        QCOMPARE(places, listed);
                        const QStringList shown{w.titTipologia->text(),    w.lblIntervallo->text(),
                                                w.lblConta->text(),        w.lblLitriTot->text(),
                                                w.lblKmPercorsi->text(),   w.lblTotCosti->text(),
                                                w.lblConsumoMedio->text(), w.lblCostoKm->text()};
                        QCOMPARE(shown, labels);
                        // The totals are right-aligned, and focus starts in the find box.
                        QVERIFY(w.lblTotCosti->alignment() & Qt::AlignRight);
                        QCOMPARE(w.focusWidget(), w.txtTrova);
                        // The warning comes once the list shows, and only once.
                        QTRY_COMPARE(fx->env.ui.messages().size(), leftOut);
                        // Letting pending events run gives a repeated warning the chance to appear
                        // before the count is checked again.
                        QCoreApplication::processEvents();
                        QCOMPARE(fx->env.ui.messages().size(), leftOut);
                    });
        // Once the result window is closed, the request's waiting label must be hidden again.
        QVERIFY(!fx->request->lblAttendere->isVisible());
    }

    // Litres add up over both trips (30+60 = 90), but the averages use only the trip with
    // kilometres: 30/450*100 = 6,67 and 45,00/450 = 0,100. The note says 1 of 2 and closes the
    // printed lines.
    void averagesCountTheTripsWithKilometresOnly()
    {
        // 30 l over 450 km, and a trip still out: 60 l bought, no kilometres yet.
        fx->writeTrips({trip("05/03/2024", "Milano", "AB123CD", "30", "450", "45,00"),
                        trip("06/03/2024", "Roma", "AB123CD", "60", "0", "90,00")});
        const QString note = QStringLiteral(
            "Consumo e costo per km calcolati su 1 viaggio su 2: esclusi i viaggi senza chilometri percorsi.");
        openSummary(QStringLiteral("2024"), {}, {}, QStringLiteral("01"), QStringLiteral("Marzo"), QStringLiteral("31"),
                    QStringLiteral("Marzo"), [&](TfrmRiepCosti& w) {
                        QCOMPARE(w.lblLitriTot->text(), QStringLiteral("90"));
                        QCOMPARE(w.lblConsumoMedio->text(), QStringLiteral("6,67"));
                        QCOMPARE(w.lblCostoKm->text(), QStringLiteral("0,100"));
                        QCOMPARE(w.lblMedie->text(), note);
                        QVERIFY(w.lblMedie->isVisible());
                        QCOMPARE(w.printedLines().constLast(), note);
                    });
        // Every trip counted: nothing to say.
        fx->writeTrips({trip("05/03/2024", "Milano", "AB123CD", "30", "450", "45,00")});
        openSummary(QStringLiteral("2024"), {}, {}, QStringLiteral("01"), QStringLiteral("Marzo"), QStringLiteral("31"),
                    QStringLiteral("Marzo"), [&](TfrmRiepCosti& w) {
                        QCOMPARE(w.lblMedie->text(), QString());
                        QVERIFY(!w.lblMedie->isVisible());
                        // With no note, the printed lines end on the cost-per-km line.
                        QVERIFY(w.printedLines().constLast().startsWith(u"COSTO CARBURANTE PER KM:"));
                    });
    }

    void closingEmptiesTheList()
    {
        // For 2025 only the Napoli trip falls in the interval, hence one line.
        fx->writeTrips(registerOfTrips());
        TfrmRiepCosti* window = nullptr;
        openSummary(QStringLiteral("2025"), {}, {}, QStringLiteral("01"), QStringLiteral("Gennaio"),
                    QStringLiteral("31"), QStringLiteral("Dicembre"), [&](TfrmRiepCosti& w) {
                        window = &w;
                        QCOMPARE(w.lstRecords->count(), 1);
                        QCOMPARE(w.windowTitle(),
                                 QStringLiteral(" Rotamondo - Riepilogo consumi carburante e chilometri percorsi"));
                        QVERIFY(w.windowState() & Qt::WindowMaximized);
                        // Esci both hides the window and empties its list.
                        w.btnEsci->click();
                        QVERIFY(!w.isVisible());
                        QCOMPARE(w.lstRecords->count(), 0);
                    });
        QVERIFY(window);
    }

    void findMovesThroughTheLines()
    {
        fx->writeTrips(registerOfTrips());
        openSummary(QStringLiteral("2024"), {}, {}, QStringLiteral("01"), QStringLiteral("Gennaio"),
                    QStringLiteral("31"), QStringLiteral("Dicembre"), [&](TfrmRiepCosti& w) {
                        const QStringList lines = w.lstRecords->lines();
                        w.txtTrova->setText(QStringLiteral("ab123"));
                        // Return in the find box has no handler of its own, so no row gets
                        // selected.
                        QTest::keyClick(w.txtTrova, Qt::Key_Return); // no special handling: nothing is found
                        QCOMPARE(w.lstRecords->selectedRow(), -1);
                        // The find button ignores case, so "ab123" finds the AB123CD lines. Each
                        // click moves to a later matching row.
                        w.btnTrova->click();
                        const int first = w.lstRecords->selectedRow();
                        QVERIFY(lines[first].contains(QStringLiteral("AB123CD")));
                        w.btnTrova->click();
                        QVERIFY(w.lstRecords->selectedRow() > first);
                        QVERIFY(lines[w.lstRecords->selectedRow()].contains(QStringLiteral("AB123CD")));
                    });
    }

    void helpShowsTheSummaryTopic()
    {
        openSummary(QStringLiteral("2024"), {}, {}, QStringLiteral("01"), QStringLiteral("Gennaio"),
                    QStringLiteral("31"), QStringLiteral("Dicembre"), [&](TfrmRiepCosti& w) {
                        bool shown = false;
                        // This is queued from inside the result window's own action. runModal
                        // takes its entry off the queue before running it, so this new entry goes
                        // to the help dialog opened by the click below.
                        fx->env.ui.onModal([&](QDialog& dialog) {
                            auto* help = qobject_cast<TfrmGuida*>(&dialog);
                            QVERIFY(help);
                            shown = true;
                            QCOMPARE(help->lblTitolo->text(),
                                     QStringLiteral("App Riepilogo consumi carburante e chilometri percorsi"));
                            QVERIFY(help->txtGuida->toPlainText().contains(QStringLiteral("100 km")));
                        });
                        w.imgGuida->click();
                        QVERIFY(shown);
                    });
    }

    void printTitleAndClosingLines_data()
    {
        // clang-format off
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("closing");
        const QString dashes = QStringLiteral("- - - - - - - - - - - - - - - -");
        QTest::newRow("one car") << "AB123CD"
                                 << "Riepilogo consumi carburante e km percorsi   -   Targa veicolo:  AB123CD"
                                 << QStringList{dashes,
                                                "INTERVALLO SELEZIONATO:            Dal   01/01/2024   al   31/03/2024",
                                                "TOTALE LITRI CARBURANTE:           90",
                                                "KM PERCORSI:                       830,5",
                                                "TOTALE COSTI CARBURANTE:           € 116,25",
                                                "CONSUMO MEDIO (LITRI/100 KM):      10,84",
                                                "COSTO CARBURANTE PER KM:           € 0,140"};
        // Every vehicle, with Pisa removed: Bologna, Verona, Milano, Firenze and Roma give 180 l
        // over 1580,5 km, costing 216,75. That makes 180/1580,5*100 = 11,39 and 216,75/1580,5 =
        // 0,137.
        QTest::newRow("all vehicles") << ""
                                      << "Riepilogo consumi carburante e km percorsi   -   Targa veicolo:  - - -"
                                      << QStringList{dashes,
                                                     "INTERVALLO SELEZIONATO:            Dal   01/01/2024   al   "
                                                     "31/03/2024",
                                                     "TOTALE LITRI CARBURANTE:           180",
                                                     "KM PERCORSI:                       1580,5",
                                                     "TOTALE COSTI CARBURANTE:           € 216,75",
                                                     "CONSUMO MEDIO (LITRI/100 KM):      11,39",
                                                     "COSTO CARBURANTE PER KM:           € 0,137"};
        // clang-format on
    }
    void printTitleAndClosingLines()
    {
        QFETCH(QString, plate);
        QFETCH(QString, title);
        QFETCH(QStringList, closing);
        QList<TSchedaViaggio> trips = registerOfTrips();
        // Without the unreadable trip no warning comes up, so none has to be queued.
        trips.removeAt(4); // the unreadable one
        fx->writeTrips(trips);
        openSummary(QStringLiteral("2024"), plate, {}, QStringLiteral("01"), QStringLiteral("Gennaio"),
                    QStringLiteral("31"), QStringLiteral("Marzo"), [&](TfrmRiepCosti& w) {
                        const QStringList entries = w.lstRecords->lines();
                        QCOMPARE(w.printTitle(), title);
                        // The printed lines are the list entries followed by the dashes and the
                        // six closing lines.
                        QCOMPARE(w.printedLines(), entries + closing);

                        // The prepared pages: the title, then the entries and the closing
                        // lines as one block, each line at the left edge of the block.
                        const report::PreparedReport pages = listreport::prepare(w.printTitle(), w.printedLines());
                        QCOMPARE(pages.pageCount(), 1);
                        QCOMPARE(pages.texts(0).front(), title);
                        const auto block = pages.items(0, QStringLiteral("txtRiepilogo"));
                        QCOMPARE(block.size(), entries.size() + closing.size());
                        for (qsizetype i = 0; i < block.size(); ++i) {
                            QCOMPARE(block[i].text, i < entries.size() ? entries[i] : closing[i - entries.size()]);
                            QCOMPARE(block[i].rect.left(), block[0].rect.left());
                        }
                        // Values in column 36, amounts after the euro sign in column 38.
                        for (qsizetype i = 1; i < closing.size(); ++i) {
                            const QString& line = closing[i];
                            // Index 35 is column 36 counted from one: one space before the value
                            // and none inside the padding gap.
                            QVERIFY2(line[34] == u' ' && line[35] != u' ', qPrintable(line));
                            if (line[35] == u'€')
                                QVERIFY2(line[36] == u' ' && line[37] != u' ', qPrintable(line));
                        }

                        // What the window sends to the printer, after asking.
                        fx->env.ui.expectMessage(MessageKind::Confirmation,
                                                 QStringLiteral("Si vuole stampare il presente riepilogo?"),
                                                 MessageAnswer::Yes);
                        fx->env.ui.answerPrint(true);
                        w.btnStampa->click();
                        // printed() only gathers jobs whose answer was Printed.
                        QCOMPARE(fx->env.ui.printed().size(), 1);
                        const QStringList printed = PrintedText::of(fx->env.ui.printed().front());
                        QCOMPARE(printed.front(), title);
                        QCOMPARE(printed.mid(1, entries.size() + closing.size()), entries + closing);
                        QCOMPARE(printed.back(), QStringLiteral("Stampa eseguita in data 10/03/2025 - Pagina 1 di 1"));
                    });
    }

    void printAsksFirstAndRefusesAnEmptySummary()
    {
        fx->writeTrips(registerOfTrips());
        openSummary(QStringLiteral("2024"), QStringLiteral("CD4"), {}, QStringLiteral("01"), QStringLiteral("Marzo"),
                    QStringLiteral("31"), QStringLiteral("Marzo"), [&](TfrmRiepCosti& w) {
                        // "CD4" matches only CD456EF, so only the Roma trip is listed.
                        QCOMPARE(w.lstRecords->count(), 1);
                        fx->env.ui.expectMessage(MessageKind::Confirmation,
                                                 QStringLiteral("Si vuole stampare il presente riepilogo?"),
                                                 MessageAnswer::No);
                        // Answering No stops before the print dialog. No print answer is queued,
                        // so reaching it would also be logged as a failure.
                        w.btnStampa->click();
                        QVERIFY(fx->env.ui.printed().isEmpty());
                    });
        openSummary(
            QStringLiteral("2024"), QStringLiteral("QQ"), {}, QStringLiteral("01"), QStringLiteral("Marzo"),
            QStringLiteral("31"), QStringLiteral("Marzo"), [&](TfrmRiepCosti& w) {
                // An empty list gets this warning instead of the confirmation, and no print dialog
                // opens.
                fx->env.ui.expectMessage(
                    MessageKind::Warning,
                    QStringLiteral("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce."));
                w.btnStampa->click();
                QVERIFY(fx->env.ui.printed().isEmpty());
            });
    }
};

ROTA_TEST(TestSummaryResult);

#include "tst_summary_result.moc"
