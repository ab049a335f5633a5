/*
 * Tests the trip search dialog `TfrmTrovaServizi` and the list of trips in progress `TfrmInCorso`,
 * both opened over the fixture's trip card. Each test writes an archive built from `trip()`
 * records, opens a dialog and runs filters, finds or picks. It checks the listed lines through the
 * destinations `places` cuts from them, along with labels, focus and what a pick loads into the
 * card. `testserver::ArchiveOutage` makes archive access fail while the object exists, which
 * covers the failure paths.
 */
#include "PrintedText.h"
#include "TripFixture.h"

#include "TestMain.h"
#include "shared/FocusFrame.h"
#include "shared/core/ListLines.h"
#include "storage/ArchiveFile.h"
#include "trips/InCorso.h"
#include "trips/TrovaServizi.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

using F = TSchedaViaggio::Field;

namespace {

TSchedaViaggio trip(const QString& date, const QString& place, const QString& plate, const QString& driver,
                    const QString& inCorso = QStringLiteral("No"))
{
    // A minimal trip: fixed vehicle and totals, with the date, place, plate, driver and
    // in-progress text the tests vary. By default the trip is not in progress ("No").
    TSchedaViaggio t;
    t[F::DataPartenza] = date;
    t[F::Luogo] = place;
    t[F::Veicolo] = QStringLiteral("Fiat Panda");
    t[F::Targa] = plate;
    t[F::Conduttore] = driver;
    t[F::LitriTot] = QStringLiteral("40");
    t[F::ImportoTot] = QStringLiteral("70,00");
    t[F::KmPercorsi] = QStringLiteral("350");
    t[F::InCorso] = inCorso;
    return t;
}

// The destinations of the listed lines (columns 34-58 of a trip line), in list order.
QStringList places(const RecordList* list)
{
    QStringList result;
    for (const QString& line : list->lines())
        result.append(line.mid(33, 25).trimmed());
    return result;
}

} // namespace

// The trip search and the list of trips in progress.
class TestTripLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TripFixture> fx;

    void writeTrips()
    {
        // The in-progress texts are "No", "Sì", "Sì", "si" and empty, so only Napoli and Bari are
        // in progress. By departure date, the order is Pisa (2023), Bari, Roma, Lecce, Napoli.
        fx->writeArchive({
            trip(QStringLiteral("15/03/2024"), QStringLiteral("Roma"), QStringLiteral("AB123CD"),
                 QStringLiteral("Mario Rossi")),
            trip(QStringLiteral("02/04/2024"), QStringLiteral("Napoli"), QStringLiteral("ZZ999ZZ"),
                 QStringLiteral("Luca Rossi"), QStringLiteral("Sì")),
            trip(QStringLiteral("01/03/2024"), QStringLiteral("Bari"), QStringLiteral("XAB00YY"),
                 QStringLiteral("Anna Bianchi"), QStringLiteral("Sì")),
            trip(QStringLiteral("20/03/2023"), QStringLiteral("Pisa"), QStringLiteral("ab777cc"),
                 QStringLiteral("Rossini"), QStringLiteral("si")),
            trip(QStringLiteral("31/03/2024"), QStringLiteral("Lecce"), QStringLiteral("CD456EF"),
                 QStringLiteral("Rossi"), QString()),
        });
    }

private Q_SLOTS:
    void init() { fx = std::make_unique<TripFixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    // --- Trip search --------------------------------------------------------

    void search_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("boxes"); // "txtName=text"
        // `needed` is the count of boxes that filter, shown in `lblConta`. A box holding only
        // blanks does not count.
        QTest::addColumn<int>("needed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every box empty lists every trip")
            << QStringList{} << 0 << QStringList{"Pisa", "Bari", "Roma", "Lecce", "Napoli"};
        // "03/2024" matches March 2024 only, so Pisa (20/03/2023) is left out. Results keep date
        // order.
        QTest::newRow("03/2024 in the departure date: March 2024")
            << QStringList{"txtDataPartenza=03/2024"} << 1 << QStringList{"Bari", "Roma", "Lecce"};
        // Filters match case-insensitively, anywhere in the field, and must all hold. "ab" matches
        // AB123CD, XAB00YY and ab777cc, but Anna Bianchi fails "rossi" while Rossini passes, which
        // leaves Pisa and Roma.
        QTest::newRow("plate ab and driver rossi")
            << QStringList{"txtTarga=ab", "txtConduttore=rossi"} << 2 << QStringList{"Pisa", "Roma"};
        QTest::newRow("a box of blanks is no filter")
            << QStringList{"txtLuogo=  ", "txtTarga=ZZ"} << 1 << QStringList{"Napoli"};
        QTest::newRow("no match") << QStringList{"txtLuogo=Torino"} << 1 << QStringList{};
        // clang-format on
    }
    void search()
    {
        QFETCH(QStringList, boxes);
        QFETCH(int, needed);
        QFETCH(QStringList, expected);
        writeTrips();
        TfrmTrovaServizi search(fx->card);
        // `lblMemory` set to "servizi" lets a pick load into the card. With "riepcosti",
        // `pickingForAnotherWindowLoadsNothing` shows the card stays empty.
        search.lblMemory->setText(QStringLiteral("servizi"));
        search.show();
        for (const QString& b : boxes) {
            const QStringList pair = b.split(QLatin1Char('='));
            search.findChild<QLineEdit*>(pair[0])->setText(pair[1]);
        }
        // Press and release are sent apart, so the wait label can be checked on mouse-down, before
        // the release runs the search.
        QTest::mousePress(search.btnCerca, Qt::LeftButton);
        QVERIFY(search.lblAttendere->isVisible()); // shown on the mouse-down
        QTest::mouseRelease(search.btnCerca, Qt::LeftButton);

        // The results page replaces the filter page, the count label reads the number of lines,
        // and focus goes to the find box.
        QVERIFY(search.panContainer->isVisible());
        QVERIFY(!search.panAvvio->isVisible());
        QCOMPARE(places(search.lstRecords), expected);
        QCOMPARE(search.lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(expected.size()));
        QCOMPARE(search.lblConta->text(), QString::number(needed));
        QCOMPARE(search.focusWidget(), search.txtTrova);
    }

    void searchFailureKeepsTheFilterPage()
    {
        writeTrips();
        TfrmTrovaServizi search(fx->card);
        search.show();
        // While the outage lives, the search reports it with a notice. The filter page and the
        // wait label stay as they were.
        const testserver::ArchiveOutage outage;
        fx->env.ui.expectMessage(MessageKind::Notice, outage.message());
        QTest::mouseClick(search.btnCerca, Qt::LeftButton);
        QVERIFY(search.panAvvio->isVisible());
        QVERIFY(search.lblAttendere->isVisible());
    }

    void enterWalksTheFilterBoxesAndTheirHighlights()
    {
        TfrmTrovaServizi search(fx->card);
        search.show();
        // The window must be active before the focus checks mean anything. Focus starts at the
        // departure-date box.
        QVERIFY(QTest::qWaitForWindowActive(&search));
        QCOMPARE(QApplication::focusWidget(), search.txtDataPartenza);
        const auto& boxes = search.boxes();
        const QStringList order{"txtDataPartenza", "txtDataRientro", "txtLuogo", "txtItinerario", "txtScopo",
                                "txtMerce",        "txtVeicolo",     "txtTarga", "txtConduttore", "txtPersone"};
        for (int i = 0; i < TfrmTrovaServizi::BoxCount; ++i) {
            QCOMPARE(boxes[std::size_t(i)]->objectName(), order[i]);
            // Each box has a `FocusFrame` named "eff" plus the box name without "txt", e.g.
            // `txtLuogo` gives `effLuogo`.
            auto* highlight = search.findChild<FocusFrame*>(QStringLiteral("eff") + order[i].mid(3));
            QVERIFY(highlight);
            QTRY_VERIFY(highlight->isLit());
            QTest::keyClick(boxes[std::size_t(i)], Qt::Key_Return);
            // Return moves to the next box in `boxes()` order. The modulo wraps the last box,
            // index 9, back to index 0, and the left box's frame goes dark.
            QTRY_COMPARE(QApplication::focusWidget(), boxes[std::size_t((i + 1) % TfrmTrovaServizi::BoxCount)]);
            QVERIFY(!highlight->isLit());
        }
        QCOMPARE(search.findChild<QLabel*>(QStringLiteral("lblCampo01"))->text(),
                 QStringLiteral("Data partenza (gg/mm/aaaa):"));
        QCOMPARE(search.findChild<QLabel*>(QStringLiteral("lblCampo10"))->text(),
                 QStringLiteral("Altre persone a bordo:"));
    }

    void pickingLoadsTheTripIntoTheCard()
    {
        // Trip 2 is marked in progress while the card's box is unchecked, so the check after the
        // pick can only pass if the box was loaded from the record.
        TSchedaViaggio full = TripFixture::sample(2);
        full[F::InCorso] = QStringLiteral("Sì");
        fx->writeArchive({TripFixture::sample(1), full});
        fx->card->chkInCorso->setChecked(false);
        TfrmTrovaServizi search(fx->card);
        search.lblMemory->setText(QStringLiteral("servizi"));
        search.show();
        search.txtLuogo->setText(QStringLiteral("Luogo 2"));
        search.btnCercaClick();
        QCOMPARE(search.lstRecords->count(), 1);
        search.lstRecords->selectRow(0);
        search.lstRecordsDblClick();

        QVERIFY(!search.isVisible());
        QCOMPARE(fx->card->lblPosizione->text(), QStringLiteral("2"));
        // `boxes()` follows the order of the first `TextFieldCount` fields, so box f must show
        // field f of the picked trip.
        for (int f = 0; f < TSchedaViaggio::TextFieldCount; ++f)
            QCOMPARE(fx->card->boxes()[std::size_t(f)]->text(), full[static_cast<F>(f)]);
        QCOMPARE(fx->card->lblFile03->text(), full[F::File03]);
        QCOMPARE(fx->card->lblDesc01->text(), full[F::Desc01]);
        QVERIFY(fx->card->chkInCorso->isChecked());
    }

    // Lines collide easily (a duplicated trip, names cut at 25 characters):
    // each entry loads the trip it was built from, never a look-alike. The
    // list of trips in progress lists only the first one; the finished later
    // trip with the same line must not stand in for it.
    void identicalLinesLoadEachItsOwnTrip_data()
    {
        // clang-format off
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("itinerario");
        QTest::addColumn<QString>("position");
        // `later` differs from `first` only in `Itinerario` and `InCorso`, and `sample(9)` between
        // them puts it at position 3. A Roma search lists both, and row 1 must load position 3.
        // Trips in progress list only `first`.
        QTest::newRow("trip search, first entry") << "search" << 0 << "prima" << "1";
        QTest::newRow("trip search, second entry") << "search" << 1 << "seconda" << "3";
        QTest::newRow("trips in progress") << "inprogress" << 0 << "prima" << "1";
        // clang-format on
    }
    void identicalLinesLoadEachItsOwnTrip()
    {
        QFETCH(QString, window);
        QFETCH(int, row);
        QFETCH(QString, itinerario);
        QFETCH(QString, position);
        TSchedaViaggio first = trip(QStringLiteral("01/03/2024"), QStringLiteral("Roma"), QStringLiteral("AB123CD"),
                                    QStringLiteral("Rossi"), QStringLiteral("Sì"));
        first[F::Itinerario] = QStringLiteral("prima");
        TSchedaViaggio later = first;
        later[F::Itinerario] = QStringLiteral("seconda");
        later[F::InCorso] = QStringLiteral("No");
        fx->writeArchive({first, TripFixture::sample(9), later});
        // The two lines are asserted equal, so the line text alone cannot tell which trip an entry
        // stands for.
        QCOMPARE(tripLine(first), tripLine(later));

        // The dialog is owned here for the whole test. `list` points into it and is only used
        // while `dialog` lives.
        std::unique_ptr<QDialog> dialog;
        RecordList* list = nullptr;
        if (window == QLatin1String("search")) {
            auto* search = new TfrmTrovaServizi(fx->card);
            dialog.reset(search);
            search->lblMemory->setText(QStringLiteral("servizi"));
            search->show();
            search->txtLuogo->setText(QStringLiteral("Roma"));
            search->btnCercaClick();
            list = search->lstRecords;
            QCOMPARE(list->count(), 2);
        } else {
            auto* inProgress = new TfrmInCorso(fx->card);
            dialog.reset(inProgress);
            inProgress->show();
            list = inProgress->lstRecords;
            QCOMPARE(list->count(), 1);
        }
        QCOMPARE(list->line(row), tripLine(first)); // the lines look as before
        list->selectRow(row);
        // The signal is emitted as a double-click on the row would emit it, and that drives the
        // pick.
        Q_EMIT list->lineDoubleClicked(row);
        QCOMPARE(fx->card->txtItinerario->text(), itinerario);
        QCOMPARE(fx->card->lblPosizione->text(), position);
        QVERIFY(!dialog->isVisible());
    }

    // Another copy of the program changed the trip after the list was made:
    // the picked entry still loads that trip, as it now reads.
    void pickingLoadsTheRecordEvenWhenItChangedMeanwhile()
    {
        TSchedaViaggio first = TripFixture::sample(1);
        first[F::InCorso] = QStringLiteral("Sì");
        fx->writeArchive({TripFixture::sample(2), first});
        TfrmInCorso list(fx->card);
        list.show();
        QCOMPARE(list.lstRecords->count(), 1);

        // The archive is rewritten after the list was built. The trip is no longer in progress,
        // yet the entry still loads it, at position 2, as it now reads.
        first[F::Luogo] = QStringLiteral("Cambiato altrove");
        first[F::InCorso] = QStringLiteral("No");
        fx->writeArchive({TripFixture::sample(2), first});
        list.lstRecords->selectRow(0);
        list.lstRecordsDblClick();
        QCOMPARE(fx->card->lblPosizione->text(), QStringLiteral("2"));
        QCOMPARE(fx->card->txtLuogo->text(), QStringLiteral("Cambiato altrove"));
        QVERIFY(!fx->card->chkInCorso->isChecked());
    }

    void pickingForAnotherWindowLoadsNothing()
    {
        fx->writeArchive(1);
        TfrmTrovaServizi search(fx->card);
        search.lblMemory->setText(QStringLiteral("riepcosti"));
        search.show();
        search.btnCercaClick();
        search.lstRecords->selectRow(0);
        search.lstRecordsDblClick();
        QVERIFY(!search.isVisible());
        QCOMPARE(fx->card->lblPosizione->text(), QString());
        QCOMPARE(fx->card->txtLuogo->text(), QString());
    }

    void pickingWithoutSelectionOrArchiveClosesSilently()
    {
        // The outage covers only the double-click: the dialog closes without a message and the
        // card stays empty.
        fx->writeArchive(1);
        TfrmTrovaServizi search(fx->card);
        search.lblMemory->setText(QStringLiteral("servizi"));
        search.show();
        search.btnCercaClick();
        search.lstRecords->selectRow(0);
        {
            const testserver::ArchiveOutage outage;
            search.lstRecordsDblClick();
        }
        QVERIFY(!search.isVisible());
        QCOMPARE(fx->card->lblPosizione->text(), QString());

        // With nothing selected in the in-progress list, a double-click just closes it.
        TfrmInCorso inProgress(fx->card);
        inProgress.show();
        inProgress.lstRecordsDblClick();
        QVERIFY(!inProgress.isVisible());
    }

    void findAndPrintInTheResults()
    {
        writeTrips();
        TfrmTrovaServizi search(fx->card);
        search.show();
        search.btnCercaClick();
        // "rossi" is only in a driver name, which is not on any line, so the selection stays on
        // row 0. "napoli" moves it to the Napoli line.
        search.txtTrova->setText(QStringLiteral("rossi"));
        search.btnTrovaClick();
        QCOMPARE(search.lstRecords->selectedRow(), 0); // the driver is not on any line: the first stays selected
        search.txtTrova->setText(QStringLiteral("napoli"));
        search.btnTrovaClick();
        QCOMPARE(places(search.lstRecords).at(search.lstRecords->selectedRow()), QStringLiteral("Napoli"));

        // The print dialog is answered yes, and the one printed document is turned back into text.
        fx->env.ui.answerPrint(true);
        search.btnStampaClick();
        QCOMPARE(fx->env.ui.printed().size(), 1);
        const QString printed = printedText(fx->env.ui.printed().first());
        // `printedText` returns a null string when pdftotext is missing, so the content checks are
        // skipped rather than failed.
        if (printed.isNull())
            QSKIP("pdftotext is not installed");
        QVERIFY(printed.contains(QLatin1String("Registro viaggi")));
        QVERIFY(printed.contains(QLatin1String("Napoli")));
        // Printing leaves the search window open.
        QVERIFY(search.isVisible());
    }

    // --- Trips in progress --------------------------------------------------

    void onlySiExactlyIsInProgress()
    {
        writeTrips();
        TfrmInCorso list(fx->card);
        list.show();
        // "si" in lower case and an empty text are not in progress. Only "Sì" exactly is.
        QCOMPARE(places(list.lstRecords), (QStringList{"Bari", "Napoli"}));
        QCOMPARE(list.windowTitle(), QStringLiteral(" Riepilogo viaggi in corso"));
        QCOMPARE(list.size(), QSize(862, 560));
    }

    void aTripLeavesTheListOnceClearedAndSaved()
    {
        fx->writeArchive({trip(QStringLiteral("01/03/2024"), QStringLiteral("Roma"), QStringLiteral("AB123CD"),
                               QStringLiteral("Rossi"))});
        // The stored trip is loaded to position 1, marked in progress and saved.
        fx->card->cmdPrimoClick();
        fx->card->chkInCorso->setChecked(true);
        fx->env.ui.expectMessage(
            MessageKind::Information,
            QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        fx->card->cmdSalvaClick();
        {
            // Inside the braces, this list is destroyed before the card is changed again.
            TfrmInCorso list(fx->card);
            list.show();
            QCOMPARE(places(list.lstRecords), QStringList{"Roma"});
        }
        // Clearing the box and saving again removes the trip from a list opened afterwards.
        fx->card->chkInCorso->setChecked(false);
        fx->env.ui.expectMessage(
            MessageKind::Information,
            QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        fx->card->cmdSalvaClick();
        TfrmInCorso list(fx->card);
        list.show();
        QCOMPARE(list.lstRecords->count(), 0);
    }

    void printTitleOfTheTripsInProgress()
    {
        writeTrips();
        TfrmInCorso list(fx->card);
        list.show();
        fx->env.ui.answerPrint(true);
        list.btnStampaClick();
        QCOMPARE(fx->env.ui.printed().size(), 1);
        const QString printed = printedText(fx->env.ui.printed().first());
        if (printed.isNull())
            QSKIP("pdftotext is not installed");
        QVERIFY(printed.contains(QLatin1String("Riepilogo viaggi in corso")));
        QVERIFY(printed.contains(QLatin1String("Bari")));
    }

    // Silently on the folder's files; a server that does not answer is told.
    void anUnreadableArchiveGivesAnEmptyList()
    {
        writeTrips();
        const testserver::ArchiveOutage outage;
        // Only a server-backed archive reports the failure, as an error. An archive read from the
        // folder's files fails silently, and either way the list is empty.
        if (fx->env.onServer())
            fx->env.ui.expectMessage(MessageKind::Error, outage.message());
        TfrmInCorso list(fx->card);
        list.show();
        QCOMPARE(list.lstRecords->count(), 0);
        QCOMPARE(fx->env.ui.messages().size(), fx->env.onServer() ? 1 : 0);
    }
};

ROTA_TEST(TestTripLists);

#include "tst_trip_lists.moc"
