/*
 * Drives the vehicle search window against a vehicle archive that each test writes. The window
 * shows ten filter boxes, a result page with a list, and find and print, and a pick hands the
 * chosen vehicle to the window named by the caller tag held in lblMemory. Each test starts from a
 * fresh TestApp and the shared windows; init adds text boxes, found by object name, to the trip
 * and summary windows so a pick can fill them. Records have a fixed length, V::Length, and are
 * joined in archive order. Results are compared by their plate column, and expected messages are
 * registered before the action that raises them.
 */
#include "../deadlines/PrintedText.h"
#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "shared/CardChanges.h"
#include "shared/FocusFrame.h"
#include "shared/core/ListLines.h"
#include "storage/ArchiveFile.h"
#include "storage/TSchedaVeicolo.h"
#include "summary/MenuRiepCosti.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <optional>

using V = TSchedaVeicolo;

namespace {

// A vehicle: type, make, model, plate, and any further fields.
V vehicle(const QString& tipo, const QString& marca, const QString& modello, const QString& targa,
          std::initializer_list<std::pair<V::Field, QString>> more = {})
{
    // Owner, year and kilometres get fixed values; the fields in more are applied last and can
    // override them.
    V r;
    r[V::Tipo] = tipo;
    r[V::Marca] = marca;
    r[V::Modello] = modello;
    r[V::Targa] = targa;
    r[V::Proprietario] = QStringLiteral("Rossi Srl");
    r[V::Anno] = QStringLiteral("2019");
    r[V::Chilometri] = QStringLiteral("45000");
    for (const auto& [field, text] : more)
        r[field] = text;
    return r;
}

// Trims the padding, so lines compare by plate alone; a line shorter than 61 characters gives an
// empty plate.
QStringList platesOf(const QStringList& lines)
{
    QStringList plates;
    for (const QString& line : lines)
        plates << line.mid(61, 12).trimmed(); // the plate column of a search line
    return plates;
}

// A text box of a long-lived window, added when that window does not have it
// (yet): the search reaches it by name.
QLineEdit* boxOf(QWidget* window, const QString& name)
{
    // An existing box is returned, so repeated calls add nothing. A new box is parented to the
    // window and is deleted with it.
    if (auto* box = window->findChild<QLineEdit*>(name))
        return box;
    auto* box = new QLineEdit(window);
    box->setObjectName(name);
    return box;
}

} // namespace

// The vehicle search: ten partial keys, the result list, and picking a vehicle
// for the window that opened the search.
class TestVehicleSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    // Writes the archive under the kArchivioVeicoli file name, each record encoded in list order.
    void writeArchive(const QList<V>& vehicles)
    {
        QByteArray bytes;
        for (const V& v : vehicles)
            bytes += v.encode();
        app->writeFile(QString::fromLatin1(kArchivioVeicoli), bytes);
    }

    // A search window shown over an archive; the boxes by name.
    std::unique_ptr<TfrmTrovaAutomezzi> openSearch(const QString& tag = {})
    {
        // The tag is set before the window is shown; a pick later reads it to choose where the
        // vehicle goes.
        auto w = std::make_unique<TfrmTrovaAutomezzi>();
        w->lblMemory->setText(tag);
        w->show();
        w->activateWindow();
        // QVERIFY returns from its function on failure, so it sits in a lambda, and the window is
        // still returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w.get())); }();
        return w;
    }
    QLineEdit* box(TfrmTrovaAutomezzi& w, const char* name)
    {
        // qFatal aborts the whole run, not one test, when a box name is wrong.
        auto* b = w.findChild<QLineEdit*>(QLatin1String(name));
        if (!b)
            qFatal("no box %s", name);
        return b;
    }
    // Searches and returns the listed lines.
    QStringList search(TfrmTrovaAutomezzi& w)
    {
        w.btnCerca->click();
        return w.lstRecords->lines();
    }
    // The double click on the cell centre is what makes the pick; the selection and single click
    // before it set the current entry.
    void pick(TfrmTrovaAutomezzi& w, int row)
    {
        w.lstRecords->selectRow(row);
        const QRect cell = w.lstRecords->visualRect(w.lstRecords->model()->index(row, 0));
        QTest::mouseClick(w.lstRecords->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.lstRecords->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Archive order. "Alfiere" and "Nuova Fiat" both contain "fi", and the two notes differ only
    // in the case of È.
    const QList<V> fleet{
        vehicle("Autovettura", "FIAT", "Panda", "AB123CD"),
        vehicle("Autovettura", "FIAT", "Tipo", "ZZ999ZZ"),
        vehicle("Autocarro", "Alfiere", "Serie 3", "AB555EF"),
        vehicle("Autovettura", "FERRARI", "Roma", "FE001RR"),
        vehicle("Furgone", "Nuova Fiat", "Cargo", "NF100NF", {{V::Note, "revisione È urgente"}}),
        vehicle("Furgone", "IVECO", "Daily", "IV200IV", {{V::Note, "revisione è urgente"}}),
    };

private Q_SLOTS:
    // The boxes are added before any test reads them by name.
    void init()
    {
        app = std::make_unique<TestApp>();
        app::createWindows();
        boxOf(app::frmServizi, QStringLiteral("txtVeicolo"));
        boxOf(app::frmServizi, QStringLiteral("txtTarga"));
        boxOf(app::frmMenuRiepCosti, QStringLiteral("txtCliente"));
    }
    void cleanup()
    {
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    // The filter page opens with the result counters hidden, no close button, and the focus on the
    // type box.
    void windowAndPages()
    {
        auto w = openSearch();
        QCOMPARE(w->windowTitle(), QStringLiteral(" Trova schede veicoli in archivio"));
        QCOMPARE(w->size(), QSize(862, 560));
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(w->panAvvio->isVisible());
        QVERIFY(!w->panContainer->isVisible());
        QVERIFY(!w->lblAttendere->isVisible());
        QVERIFY(!w->lblConta->isVisible());
        QVERIFY(!w->lblMemory->isVisible());
        QCOMPARE(w->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede"));
        QVERIFY(w->txtTipo->hasFocus());

        // The label numbers do not follow screen order, so each caption is checked by name.
        const char* const captions[][2] = {
            {"lblCampo01", "Tipo veicolo:"}, {"lblCampo02", "Destinazione ed uso:"},
            {"lblCampo09", "Marca:"},        {"lblCampo10", "Modello:"},
            {"lblCampo05", "Targa:"},        {"lblCampo06", "Stato veicolo:"},
            {"lblCampo07", "Autista:"},      {"lblCampo08", "Meccanico:"},
            {"lblCampo03", "Proprietario:"}, {"lblCampo04", "Note:"},
        };
        for (const auto& [name, caption] : captions) {
            auto* label = w->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(label, name);
            QCOMPARE(label->text(), QString::fromUtf8(caption));
        }
    }

    // Enter walks the boxes in table order and comes back to the first; the
    // yellow frame follows the focus.
    void enterMovesThroughTheBoxes()
    {
        auto w = openSearch();
        // Ten boxes, then txtTipo again to check that the last Return wraps to the first.
        const char* const order[]
            = {"txtTipo",    "txtDestinazione", "txtMarca",        "txtModello", "txtTarga", "txtStato",
               "txtAutista", "txtMeccanico",    "txtProprietario", "txtNote",    "txtTipo"};
        // Each frame belongs to the box at the same index; the frames are numbered like the
        // labels.
        const char* const frames[] = {"effCampo01", "effCampo02", "effCampo09", "effCampo10", "effCampo05",
                                      "effCampo06", "effCampo07", "effCampo08", "effCampo03", "effCampo04"};
        // Typing keeps the text after Return, and the box's frame goes dark once it loses the
        // focus.
        for (int i = 0; i < 10; ++i) {
            QLineEdit* current = box(*w, order[i]);
            QVERIFY2(current->hasFocus(), order[i]);
            auto* frame = w->findChild<FocusFrame*>(QLatin1String(frames[i]));
            QVERIFY2(frame && frame->isLit(), frames[i]);
            QTest::keyClicks(current, QStringLiteral("ab"));
            QTest::keyClick(current, Qt::Key_Return);
            QCOMPARE(current->text(), QStringLiteral("ab"));
            QVERIFY2(!frame->isLit(), frames[i]);
        }
        QVERIFY(box(*w, "txtTipo")->hasFocus());
    }

    void filters_data()
    {
        // clang-format off
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxName2");
        QTest::addColumn<QString>("text2");
        // Expected plates in list order.
        QTest::addColumn<QStringList>("plates");
        // Expected lblConta: how many boxes hold text that is not only spaces.
        QTest::addColumn<int>("needed");

        // The list is ordered by type, then make, then model, not archive order: Autocarro first,
        // FERRARI before FIAT, Panda before Tipo.
        const QStringList all{"AB555EF", "FE001RR", "AB123CD", "ZZ999ZZ", "IV200IV", "NF100NF"};
        // "fi" matches Alfiere, both FIAT cards and Nuova Fiat, but not FERRARI: matching ignores
        // case and looks anywhere in the make.
        QTest::newRow("part of a make, any case") << "txtMarca" << "fi" << "" << ""
                                                  << QStringList{"AB555EF", "AB123CD", "ZZ999ZZ", "NF100NF"} << 1;
        QTest::newRow("make and plate") << "txtMarca" << "fiat" << "txtTarga" << "AB"
                                        << QStringList{"AB123CD"} << 2;
        // The leading space is kept, so only "Nuova Fiat" has a space before "Fiat".
        QTest::newRow("leading space is searched") << "txtMarca" << " fiat" << "" << "" << QStringList{"NF100NF"} << 1;
        // Case folding does not join È and è, so each note is found only by its own letter.
        QTest::newRow("capital È is not è") << "txtNote" << "È" << "" << "" << QStringList{"NF100NF"} << 1;
        QTest::newRow("small è is not È") << "txtNote" << "è urgente" << "" << "" << QStringList{"IV200IV"} << 1;
        QTest::newRow("every box empty") << "" << "" << "" << "" << all << 0;
        // A box of spaces is not counted and does not filter, so every card is listed.
        QTest::newRow("box of spaces alone") << "txtModello" << "   " << "" << "" << all << 0;
        QTest::newRow("box of spaces is ignored") << "txtTipo" << "  " << "txtMarca" << "FIAT"
                                                  << QStringList{"AB123CD", "ZZ999ZZ", "NF100NF"} << 1;
        QTest::newRow("nothing matches") << "txtModello" << "Punto" << "" << "" << QStringList{} << 1;
        // clang-format on
    }
    void filters()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, text);
        QFETCH(QString, boxName2);
        QFETCH(QString, text2);
        QFETCH(QStringList, plates);
        QFETCH(int, needed);
        writeArchive(fleet);
        auto w = openSearch();
        // An empty name leaves the boxes untouched.
        if (!boxName.isEmpty())
            box(*w, qPrintable(boxName))->setText(text);
        if (!boxName2.isEmpty())
            box(*w, qPrintable(boxName2))->setText(text2);
        const QStringList lines = search(*w);
        QCOMPARE(platesOf(lines), plates);
        // lblConta reports how many boxes were used.
        QCOMPARE(w->lblConta->text(), QString::number(needed));
        QCOMPARE(w->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene %1 schede").arg(plates.size()));
    }

    // The result page takes the place of the filter page, listing search lines in list order.
    void searchShowsTheResultPage()
    {
        writeArchive(fleet);
        auto w = openSearch();
        // Lower-case "autovettura" matches the capitalised type.
        box(*w, "txtTipo")->setText(QStringLiteral("autovettura"));
        const QStringList lines = search(*w);
        QVERIFY(w->panContainer->isVisible());
        QVERIFY(!w->panAvvio->isVisible());
        QVERIFY(w->txtTrova->hasFocus());
        // FERRARI Roma before FIAT Panda and FIAT Tipo, following the list order.
        QCOMPARE(lines,
                 (QStringList{vehicleSearchLine(fleet[3]), vehicleSearchLine(fleet[0]), vehicleSearchLine(fleet[1])}));
        QCOMPARE(w->lblRigo03->text(),
                 QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"));
        // The archive size is unchanged, so searching does not rewrite the file.
        QCOMPARE(app->readFile(QString::fromLatin1(kArchivioVeicoli)).size(), fleet.size() * V::Length);
    }

    // With no archive, the search creates an empty file and shows an empty result page.
    void missingArchiveIsCreatedEmpty()
    {
        auto w = openSearch();
        QCOMPARE(search(*w).size(), 0);
        QVERIFY(w->panContainer->isVisible());
        QCOMPARE(w->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede"));
        QCOMPARE(QFileInfo(app->path(QString::fromLatin1(kArchivioVeicoli))).size(), 0);
    }

    // The filter page stays, with its wait notice, and the user may try again.
    void archiveFailureKeepsTheFilterPage_data()
    {
        // clang-format off
        QTest::addColumn<int>("fault"); // -1: the archives cannot be reached (testserver::ArchiveOutage)
        // An int column carries both kinds: −1 means an outage, other values name a FaultInjector
        // fault.
        QTest::newRow("archives out of reach") << -1;
        // Read faults go through the platform file calls, so this row is added only when no test
        // server is given.
        if (!testserver::given()) // a file call of the folder's archive
            QTest::newRow("read fails") << int(platform::FaultInjector::ReadFails);
        // clang-format on
    }
    void archiveFailureKeepsTheFilterPage()
    {
        QFETCH(int, fault);
        writeArchive(fleet);
        auto w = openSearch();
        {
            std::optional<testserver::ArchiveOutage> outage;
            std::optional<platform::FaultInjector> injector;
            if (fault < 0)
                outage.emplace();
            else
                injector.emplace(static_cast<platform::FaultInjector::Fault>(fault));
            // A notice here, whereas a failed ledger save warns.
            app->ui.expectMessage(MessageKind::Notice, outage ? outage->message() : ArchiveError::message());
            search(*w);
        }
        // The filter page stays, with its wait notice left visible.
        QVERIFY(w->panAvvio->isVisible());
        QVERIFY(!w->panContainer->isVisible());
        QVERIFY(w->lblAttendere->isVisible());
        QCOMPARE(w->lblAttendere->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));

        // The fault ended with the block, so a second search lists the whole archive.
        QCOMPARE(search(*w).size(), fleet.size()); // again, once the archive can be read
        QVERIFY(w->panContainer->isVisible());
    }

    void findAndEnterInFindBox()
    {
        writeArchive(fleet);
        auto w = openSearch();
        search(*w);
        QTest::keyClicks(w->txtTrova, QStringLiteral("fiat"));
        // Return moves the focus to Trova without running the find.
        QTest::keyClick(w->txtTrova, Qt::Key_Return);
        QVERIFY(w->btnTrova->hasFocus());
        QCOMPARE(w->lstRecords->selectedRow(), -1); // Enter does not run the find
        w->btnTrova->click();
        QVERIFY(w->lstRecords->selectedText().contains(QStringLiteral("FIAT")));
        const int first = w->lstRecords->selectedRow();
        w->btnTrova->click();
        // Each click moves on to a later match.
        QVERIFY(w->lstRecords->selectedRow() > first);
    }

    void findInAnEmptyList()
    {
        // Searching an empty archive shows the result page with no entries.
        auto w = openSearch();
        search(*w);
        app->ui.expectMessage(MessageKind::Notice,
                              QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        w->btnTrova->click();
    }

    void printSendsTitleAndLines()
    {
        writeArchive(fleet);
        auto w = openSearch();
        box(*w, "txtMarca")->setText(QStringLiteral("FIAT"));
        // The FIAT cards are listed, and the printed lines are expected to match the list exactly.
        const QStringList lines = search(*w);
        app->ui.answerPrint(true);
        w->btnStampa->click();
        QCOMPARE(app->ui.printed().size(), 1);
        const QStringList printed = PrintedText::of(app->ui.printed().front());
        // The header line of the printed summary.
        QVERIFY(printed.contains(QStringLiteral("Riepilogo schede veicoli in archivio")));
        const qsizetype at = printed.indexOf(lines[0]);
        QVERIFY(at >= 0);
        // The list lines must appear in the print as one contiguous run.
        QCOMPARE(printed.mid(at, lines.size()), lines);
    }

    // Picking a vehicle hands it to the window named by the caller tag.
    void pickingAppliesTheTagEffect_data()
    {
        // clang-format off
        QTest::addColumn<QString>("tag");
        // The vehicle card takes the whole record.
        QTest::newRow("vehicle card") << "autoparco";
        // The trip card takes make and model, and the plate.
        QTest::newRow("trip card") << "servizi";
        QTest::newRow("summary request") << "riepcosti";
        // An unknown or empty tag fills nothing.
        QTest::newRow("unknown tag") << "altro";
        QTest::newRow("no tag") << "";
        // clang-format on
    }
    void pickingAppliesTheTagEffect()
    {
        QFETCH(QString, tag);
        // The two cards differ in spaces and in further fields, yet give the same search line; the
        // pick must load the card behind the chosen entry.
        const V earlier = vehicle("Autovettura", "  FIAT", "Panda  ", "AB123CD",
                                  {{V::Colore, "rosso"}, {V::ScadBollo, "01/04/2025"}, {V::File01, "a.pdf"}});
        const V later = vehicle("Autovettura", "FIAT", "Panda", "AB123CD",
                                {{V::Colore, "blu"}, {V::ScadBollo, "02/04/2025"}, {V::Desc03, "libretto"}});
        writeArchive({earlier, vehicle("Furgone", "IVECO", "Daily", "IV200IV"), later});
        QCOMPARE(vehicleSearchLine(earlier), vehicleSearchLine(later));

        auto* trip = app::frmServizi->findChild<QLineEdit*>(QStringLiteral("txtVeicolo"));
        auto* tripPlate = app::frmServizi->findChild<QLineEdit*>(QStringLiteral("txtTarga"));
        auto* summaryPlate = app::frmMenuRiepCosti->findChild<QLineEdit*>(QStringLiteral("txtCliente"));
        auto* card = app::frmAutoparco;
        // "PRIMA" marks text that only the pick may replace.
        trip->setText(QStringLiteral("PRIMA"));
        tripPlate->setText(QStringLiteral("PRIMA"));
        summaryPlate->setText(QStringLiteral("PRIMA"));
        // Typing on the vehicle card makes it changed, which raises the question for the autoparco
        // tag.
        card->txtColore->setText(QStringLiteral("PRIMA"));

        auto w = openSearch(tag);
        box(*w, "txtMarca")->setText(QStringLiteral("fiat"));
        // Both FIAT cards are listed; row 1 is the third record, later.
        QCOMPARE(search(*w).size(), 2);
        // The typing on the vehicle card is asked about before the pick replaces it.
        if (tag == QLatin1String("autoparco"))
            app->ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        pick(*w, 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->lstRecords->count(), 0); // closing empties the list

        const bool toCard = tag == QLatin1String("autoparco");
        const bool toTrip = tag == QLatin1String("servizi");
        const bool toSummary = tag == QLatin1String("riepcosti");
        // Only the autoparco pick changes the card; it takes the later colour, blu.
        QCOMPARE(card->txtColore->text(), toCard ? QStringLiteral("blu") : QStringLiteral("PRIMA"));
        if (toCard) {
            QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
            QCOMPARE(card->txtScadBollo->text(), QStringLiteral("02/04/2025"));
            // File01 is set only on earlier, so this blank shows the whole card was loaded from
            // later, clearing fields it does not hold.
            QCOMPARE(card->lblFile01->text(), QString());
            QCOMPARE(card->lblDesc03->text(), QStringLiteral("libretto"));
        }
        // The trip gets make and model joined by a space.
        QCOMPARE(trip->text(), toTrip ? QStringLiteral("FIAT Panda") : QStringLiteral("PRIMA"));
        QCOMPARE(tripPlate->text(), toTrip ? QStringLiteral("AB123CD") : QStringLiteral("PRIMA"));
        QCOMPARE(summaryPlate->text(), toSummary ? QStringLiteral("AB123CD") : QStringLiteral("PRIMA"));
    }

    // A duplicated card has the same line as its original: each entry opens
    // the card it was built from, so both stay reachable by search.
    void identicalLinesOpenEachItsOwnCard_data()
    {
        // clang-format off
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("colour");
        QTest::newRow("first entry") << 0 << "1" << "rosso";
        QTest::newRow("second entry") << 1 << "3" << "blu";
        // clang-format on
    }
    void identicalLinesOpenEachItsOwnCard()
    {
        QFETCH(int, row);
        QFETCH(QString, position);
        QFETCH(QString, colour);
        // The Iveco between them makes the record positions 1 and 3, not 1 and 2.
        writeArchive({vehicle("Autovettura", "FIAT", "Panda", "AB123CD", {{V::Colore, "rosso"}}),
                      vehicle("Furgone", "IVECO", "Daily", "IV200IV"),
                      vehicle("Autovettura", "FIAT", "Panda", "AB123CD", {{V::Colore, "blu"}})});
        auto w = openSearch(QStringLiteral("autoparco"));
        box(*w, "txtMarca")->setText(QStringLiteral("fiat"));
        const QStringList lines = search(*w);
        QCOMPARE(lines.size(), 2);
        // Equal lines are a precondition: only the entry can tell the cards apart.
        QCOMPARE(lines[0], lines[1]);
        pick(*w, row);
        QCOMPARE(app::frmAutoparco->lblPosizione->text(), position);
        QCOMPARE(app::frmAutoparco->txtColore->text(), colour);
    }

    // Enter in the list does what a double click does: on the selected entry,
    // or on the entry with the focus frame when none is selected.
    void enterOnAnEntryPicksIt_data()
    {
        // clang-format off
        QTest::addColumn<int>("selected"); // -1: none
        // −1 leaves no current entry.
        QTest::addColumn<int>("current");  // the entry with the focus frame; -1: none
        // The card position expected after Return; empty means nothing is picked and the window
        // stays open.
        QTest::addColumn<QString>("picked"); // the position shown by the card; empty: nothing picked
        // The list reads Alfiere (record 1), FIAT (record 3), IVECO (record 2), so row 1 shows
        // position 3.
        QTest::newRow("selected entry") << 1 << 1 << "3";
        // Row 0 is the Alfiere, record 1.
        QTest::newRow("focus frame only") << -1 << 0 << "1";
        QTest::newRow("nothing to pick") << -1 << -1 << "";
        // clang-format on
    }
    void enterOnAnEntryPicksIt()
    {
        QFETCH(int, selected);
        QFETCH(int, current);
        QFETCH(QString, picked);
        writeArchive({vehicle("Autocarro", "Alfiere", "Serie 3", "AB555EF"),
                      vehicle("Furgone", "IVECO", "Daily", "IV200IV"),
                      vehicle("Autovettura", "FIAT", "Panda", "AB123CD")});
        auto w = openSearch(QStringLiteral("autoparco"));
        QCOMPARE(search(*w).size(), 3);
        w->lstRecords->setFocus();
        // The selection is cleared first, so only what the row sets decides the pick.
        w->lstRecords->selectionModel()->clear();
        if (current >= 0)
            w->lstRecords->selectionModel()->setCurrentIndex(w->lstRecords->model()->index(current, 0),
                                                             QItemSelectionModel::NoUpdate);
        if (selected >= 0)
            w->lstRecords->selectRow(selected);
        QTest::keyClick(w->lstRecords, Qt::Key_Return);
        QCOMPARE(w->isVisible(), picked.isEmpty());
        QCOMPARE(app::frmAutoparco->lblPosizione->text(), picked);
    }

    // Whatever fails while picking, the window just closes.
    void pickingFailureClosesSilently_data()
    {
        // clang-format off
        QTest::addColumn<bool>("select");
        // With nothing selected, the double click closes the window without changing anything.
        QTest::newRow("nothing selected") << false;
        // The archive cannot be read when the pick is made.
        QTest::newRow("archive unreadable") << true;
        // clang-format on
    }
    void pickingFailureClosesSilently()
    {
        QFETCH(bool, select);
        writeArchive(fleet);
        auto* summaryPlate = app::frmMenuRiepCosti->findChild<QLineEdit*>(QStringLiteral("txtCliente"));
        summaryPlate->setText(QStringLiteral("PRIMA"));
        auto w = openSearch(QStringLiteral("riepcosti"));
        search(*w);
        if (select)
            w->lstRecords->selectRow(0);
        // The outage covers both rows; no message is registered, and the summary keeps "PRIMA".
        const testserver::ArchiveOutage outage;
        // The double-click slot is called directly.
        w->lstRecordsDblClick();
        QVERIFY(!w->isVisible());
        QCOMPARE(summaryPlate->text(), QStringLiteral("PRIMA"));
    }

    // The entry point used by the three openers.
    void openVehicleSearchRunsItModally()
    {
        writeArchive(fleet);
        auto* summaryPlate = app::frmMenuRiepCosti->findChild<QLineEdit*>(QStringLiteral("txtCliente"));
        // Runs while the search is shown modally: it checks the tag, searches a partial plate, and
        // picks the single match.
        app->ui.onModal([&](QDialog& dialog) {
            auto* w = qobject_cast<TfrmTrovaAutomezzi*>(&dialog);
            QVERIFY(w);
            QCOMPARE(w->lblMemory->text(), QStringLiteral("riepcosti"));
            // "fe0" matches FE001RR, ignoring case.
            w->txtTarga->setText(QStringLiteral("fe0"));
            w->btnCerca->click();
            QCOMPARE(w->lstRecords->count(), 1);
            w->lstRecords->selectRow(0);
            w->lstRecordsDblClick();
        });
        // The opener passes the summary window and its tag; once the modal search returns, the
        // summary holds the picked plate.
        openVehicleSearch(app::frmMenuRiepCosti, QStringLiteral("riepcosti"));
        QCOMPARE(summaryPlate->text(), QStringLiteral("FE001RR"));
    }
};

// The moc include that follows is needed because the Q_OBJECT test class is defined in this source
// file.
ROTA_TEST(TestVehicleSearch);
#include "tst_search.moc"
