/*
 * Drives the vehicle cost ledger window through its widgets against a cost file that each test
 * writes, then checks the listed lines, the total, the stored records, the focus and the messages
 * raised. Each test starts from a fresh TestApp and the shared windows, with the vehicle card set
 * to position 3 and to FIAT Panda AB123CD. The ledger takes its title and file from that card, as
 * windowAndTexts checks against kFile. Records have a fixed length, C::Length, so the file is
 * written and read back by joining or slicing whole blocks. Every expected message is registered
 * on app->ui before the click that raises it.
 */
#include "../deadlines/PrintedText.h"
#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "shared/CardChanges.h"
#include "shared/PictureButton.h"
#include "shared/core/ListLines.h"
#include "storage/ArchiveFile.h"
#include "storage/TVoceCosto.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/Autoparco.h"
#include "vehicles/core/CostLedgerRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

using C = TVoceCosto;

namespace {

// Builds a cost with the five fields the ledger lists. Payer and payee have defaults, so most
// tests vary only the date, the reason and the amount.
C cost(const QString& data, const QString& causale, const QString& importo,
       const QString& pagatore = QStringLiteral("Ufficio"),
       const QString& beneficiario = QStringLiteral("Officina Bianchi"))
{
    C c;
    c[C::Data] = data;
    c[C::Causale] = causale;
    c[C::Pagatore] = pagatore;
    c[C::Beneficiario] = beneficiario;
    c[C::Importo] = importo;
    return c;
}

// The cost file of the vehicle at position 3; windowAndTexts checks that the ledger shows this
// path in lblFile.
const QString kFile = QStringLiteral("Costi_Veicolo_3.pro");
// Information shown by the first save of a new entry, which appends a record.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
// Information shown by a later save of an entry that already has a record, which rewrites that
// record.
const QString kChanged = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

} // namespace

// The cost ledger of the vehicle at position 3 on the vehicle card.
class TestCostLedger : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    // Joins the encodings in list order, so the file holds N × C::Length bytes. An empty list
    // writes an empty file.
    void writeCosts(const QList<C>& costs)
    {
        QByteArray bytes;
        for (const C& c : costs)
            bytes += c.encode();
        app->writeFile(kFile, bytes);
    }
    // Slices the file into whole records. The loop needs a full C::Length block left, so trailing
    // bytes shorter than a record are ignored: 3 × Length + 5 bytes gives 3 costs.
    QList<C> storedCosts() const
    {
        const QByteArray bytes = app->readFile(kFile);
        QList<C> costs;
        for (qsizetype at = 0; at + C::Length <= bytes.size(); at += C::Length)
            costs << C::decode(bytes.constData() + at);
        return costs;
    }

    // The window is shown and made active before it is returned, because focus checks such as
    // txtTrova->hasFocus() only hold in an active window.
    std::unique_ptr<TfrmAllegaExcel> openLedger()
    {
        auto w = std::make_unique<TfrmAllegaExcel>();
        w->show();
        w->activateWindow();
        // QVERIFY returns from the function it sits in when it fails, and this function returns a
        // value, so the check runs inside a lambda: a failure is recorded and the window is still
        // returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w.get())); }();
        return w;
    }

    // setText sends no key events, so the amount box's key filtering is bypassed here; normalising
    // the amount happens only when a box later loses focus.
    void fill(TfrmAllegaExcel& w, const QString& data, const QString& causale, const QString& pagatore,
              const QString& beneficiario, const QString& importo)
    {
        w.txtData->setText(data);
        w.txtCausale->setText(causale);
        w.txtPagatore->setText(pagatore);
        w.txtBeneficiario->setText(beneficiario);
        w.txtImporto->setText(importo);
    }

private Q_SLOTS:
    // The card's position, make, model and plate are set after the windows exist, and they are
    // what a newly opened ledger reads for its title and file.
    void init()
    {
        app = std::make_unique<TestApp>();
        app::createWindows();
        auto* card = app::frmAutoparco;
        card->lblPosizione->setText(QStringLiteral("3"));
        card->txtMarca->setText(QStringLiteral("FIAT"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(QStringLiteral("AB123CD"));
    }
    // Windows are destroyed before the app they were created in.
    void cleanup()
    {
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    // isVisibleTo checks the labels' own hidden state relative to the window, since lblPosizione
    // and lblFile hold working data and are never shown.
    void windowAndTexts()
    {
        auto w = openLedger();
        QCOMPARE(w->windowTitle(), QStringLiteral(" Gestione costi veicolo"));
        QCOMPARE(w->lblTitolo->text(), QStringLiteral("FIAT Panda targata AB123CD"));
        QCOMPARE(w->lblFile->text(), app->path(kFile));
        QVERIFY(w->panContainer->isVisible());
        QVERIFY(!w->panCosti->isVisible());
        QVERIFY(!w->lblPosizione->isVisibleTo(w.get()));
        QVERIFY(!w->lblFile->isVisibleTo(w.get()));
        QCOMPARE(w->btnTrova->text(), QStringLiteral("Trova"));
        QCOMPARE(w->btnChiudi->text(), QStringLiteral("Chiudi"));
        QCOMPARE(w->btnAggiungi->text(), QStringLiteral("Aggiungi costo"));
        QCOMPARE(w->btnModifica->text(), QStringLiteral("Modifica costo"));
        QCOMPARE(w->btnStampa->text(), QStringLiteral("Stampa riepilogo"));
        QCOMPARE(w->btnSalva->text(), QStringLiteral("Salva"));
        QCOMPARE(w->cmdClose->text(), QStringLiteral("Chiudi"));
        QCOMPARE(w->txtImporto->text(), QStringLiteral("0,00"));
        QCOMPARE(w->lblTotale->alignment() & Qt::AlignRight, Qt::AlignRight);
        QVERIFY(w->lblTotale->font().bold());
        QVERIFY(w->txtTrova->hasFocus());
        // Maximum lengths of the five entry boxes, in characters.
        const QPair<QLineEdit*, int> lengths[] = {
            {w->txtData, 10}, {w->txtCausale, 40}, {w->txtPagatore, 26}, {w->txtBeneficiario, 26}, {w->txtImporto, 15}};
        for (const auto& [box, length] : lengths)
            QCOMPARE(box->maxLength(), length);
        // Each hint must match the whole text of some label in the window. The literals are UTF-8,
        // so they are converted with fromUtf8 for the accented letters to compare equal.
        for (const char* hint : {"Immettere una o più parole consecutive presenti nella scheda in elenco da cercare e "
                                 "premere il pulsante Trova.",
                                 "Per modificare una voce in elenco, selezionarla con un clic e premere il pulsante "
                                 "Modifica costo.",
                                 "Immettere i dati nei campi sottostanti e premere Salva.",
                                 "Data:", "Causale:", "Pagatore:", "Beneficiario:", "Importo: €"}) {
            bool found = false;
            for (const QLabel* label : w->findChildren<QLabel*>())
                found = found || label->text() == QString::fromUtf8(hint);
            QVERIFY2(found, hint);
        }
    }

    // File order, blank amounts left out, the running total; an amount that
    // is not a number is listed all the same and counts 0, the costs after it
    // are listed and added, and one warning tells how many did not read.
    void loadingListAndTotal_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("amounts");
        // The amounts expected as list lines; a blank amount is absent here because it gives no
        // line.
        QTest::addColumn<QStringList>("listedAmounts");
        QTest::addColumn<QString>("total");
        // How many amounts the single load warning reports as unreadable.
        QTest::addColumn<int>("unreadable");
        QTest::newRow("three costs") << QStringList{"10", "2,5", "0,25"} << QStringList{"10", "2,5", "0,25"}
                                     << "€ 12,75" << 0;
        QTest::newRow("no costs") << QStringList{} << QStringList{} << "€ 0,00" << 0;
        QTest::newRow("blank amount skipped") << QStringList{"10,00", "", "5,50"} << QStringList{"10,00", "5,50"}
                                              << "€ 15,50" << 0;
        QTest::newRow("a zero amount is listed") << QStringList{"0,00"} << QStringList{"0,00"} << "€ 0,00" << 0;
        // 10 + 2,5 + 7 = 19,50; "abc" still gets a line and adds 0.
        QTest::newRow("not a number counts 0")
            << QStringList{"10", "2,5", "abc", "7"} << QStringList{"10", "2,5", "abc", "7"} << "€ 19,50" << 1;
        // "1.000" does not read either, so the dot is not taken as a thousands separator: only 7
        // is added, giving € 7,00, and 2 are reported.
        QTest::newRow("two not numbers")
            << QStringList{"1.000", "7", "x"} << QStringList{"1.000", "7", "x"} << "€ 7,00" << 2;
        // clang-format on
    }
    void loadingListAndTotal()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, listedAmounts);
        QFETCH(QString, total);
        QFETCH(int, unreadable);
        // The day is 28 − 9i, giving 28, 19, 10, 01: descending dates, so a list sorted by date
        // would come out reversed, and the expected lines follow file order.
        QList<C> costs;
        // Dates that would sort differently from the file order.
        for (int i = 0; i < amounts.size(); ++i)
            costs << cost(QStringLiteral("%1/01/2025").arg(28 - i * 9, 2, 10, QLatin1Char('0')),
                          QStringLiteral("Causale %1").arg(i), amounts[i]);
        writeCosts(costs);
        // The warning is expected only when some amount does not read, so a clean load raises no
        // message.
        if (unreadable > 0)
            app->ui.expectMessage(MessageKind::Warning, unreadableAmountsText(unreadable));
        auto w = openLedger();
        // Expected lines are the costs whose amount is listed, in file order; the size cap stops
        // once listedAmounts is used up. costLine gives the text of one list line.
        QStringList expected;
        for (const C& c : costs)
            if (listedAmounts.contains(c[C::Importo]) && expected.size() < listedAmounts.size())
                expected << costLine(c);
        QCOMPARE(w->lstRecords->lines(), expected);
        QCOMPARE(w->lblTotale->text(), total);
    }

    // Opening with no cost file creates it as a zero-byte archive file and lists nothing.
    void missingCostFileIsCreatedEmpty()
    {
        auto w = openLedger();
        QCOMPARE(w->lstRecords->count(), 0);
        QCOMPARE(w->lblTotale->text(), QStringLiteral("€ 0,00"));
        QVERIFY(app->archiveExists(kFile));
        QCOMPARE(app->readFile(kFile).size(), 0);
    }

    // A cost file that cannot be opened ends the loading silently; a server
    // that does not answer is told.
    void unreadableCostFileLoadsNothing()
    {
        // The outage object lasts to the end of the test, so it covers the opening of the ledger.
        writeCosts({cost("01/02/2025", "Gasolio", "50")});
        const testserver::ArchiveOutage outage;
        // The error is expected only when a test server is given; otherwise the load is expected
        // to fail without a message.
        if (testserver::given())
            app->ui.expectMessage(MessageKind::Error, outage.message());
        auto w = openLedger();
        QCOMPARE(w->lstRecords->count(), 0);
        // The total reads "0,00" without the euro sign, unlike the "€ 0,00" of an empty file,
        // which tells this path apart from a normal empty load.
        QCOMPARE(w->lblTotale->text(), QStringLiteral("0,00"));
    }

    // Two existing costs; the new entry becomes record 3, and saving it again must rewrite that
    // record, not append a fourth.
    void addingACostAndSavingTwiceMakesOneRecord()
    {
        writeCosts({cost("01/02/2025", "Gasolio", "50,00"), cost("02/02/2025", "Lavaggio", "15,00")});
        auto w = openLedger();
        w->btnAggiungi->click();
        QVERIFY(w->panCosti->isVisible());
        QVERIFY(!w->panContainer->isVisible());
        QVERIFY(w->txtData->hasFocus());
        QCOMPARE(w->txtImporto->text(), QStringLiteral("0,00"));
        // A blank position marks an entry with no record yet.
        QCOMPARE(w->lblPosizione->text(), QString());

        // The reason has spaces around it, and the stored value checked below is trimmed.
        fill(*w, QStringLiteral("03/02/2025"), QStringLiteral(" Tagliando "), QStringLiteral("Ufficio"),
             QStringLiteral("Officina"), QStringLiteral("180,00"));
        app->ui.expectMessage(MessageKind::Information, kInserted);
        w->btnSalva->click();
        // After the first save the position holds the 1-based number of the appended record, and
        // the next save reports a change instead of an insertion.
        QCOMPARE(w->lblPosizione->text(), QStringLiteral("3"));
        QVERIFY(w->panCosti->isVisible()); // the entry panel stays with the saved values

        w->txtImporto->setText(QStringLiteral("185,00"));
        app->ui.expectMessage(MessageKind::Information, kChanged);
        w->btnSalva->click();
        QCOMPARE(w->lblPosizione->text(), QStringLiteral("3"));

        const QList<C> stored = storedCosts();
        QCOMPARE(stored.size(), 3);
        // A file size of exactly three records shows that the second save rewrote the record and
        // added nothing.
        QCOMPARE(app->readFile(kFile).size(), 3 * C::Length);
        QCOMPARE(stored[2][C::Causale], QStringLiteral("Tagliando"));
        QCOMPARE(stored[2][C::Importo], QStringLiteral("185,00"));
        QCOMPARE(stored[1][C::Causale], QStringLiteral("Lavaggio"));
        // Saving does not refresh the list, so it still shows the two costs it loaded.
        QCOMPARE(w->lstRecords->count(), 2); // the list is not reloaded
    }

    // Two costs with identical lines: each entry edits its own cost, and
    // saving rewrites exactly that one in place.
    void editingOpensTheCostOfTheEntry_data()
    {
        // clang-format off
        QTest::addColumn<int>("row");
        // The record expected to change; the position label should read edited + 1.
        QTest::addColumn<int>("edited");
        // Rows 0 and 2 hold equal lines, with a different cost between them.
        QTest::newRow("first of two identical") << 0 << 0;
        QTest::newRow("second of two identical") << 2 << 2;
        // clang-format on
    }
    void editingOpensTheCostOfTheEntry()
    {
        QFETCH(int, row);
        QFETCH(int, edited);
        writeCosts({cost("01/02/2025", "Gasolio", "50,00"), cost("05/02/2025", "Bollo", "120,00"),
                    cost("01/02/2025", "Gasolio", "50,00")});
        auto w = openLedger();
        // Equal lines are a precondition: only which entry was selected can tell the two costs
        // apart.
        QCOMPARE(w->lstRecords->line(0), w->lstRecords->line(2));
        w->lstRecords->selectRow(row);
        w->btnModifica->click();
        QVERIFY(w->panCosti->isVisible());
        QVERIFY(w->txtData->hasFocus());
        QCOMPARE(w->lblPosizione->text(), QString::number(edited + 1));
        QCOMPARE(w->txtData->text(), QStringLiteral("01/02/2025"));
        QCOMPARE(w->txtCausale->text(), QStringLiteral("Gasolio"));
        QCOMPARE(w->txtPagatore->text(), QStringLiteral("Ufficio"));
        QCOMPARE(w->txtBeneficiario->text(), QStringLiteral("Officina Bianchi"));
        QCOMPARE(w->txtImporto->text(), QStringLiteral("50,00"));

        w->txtImporto->setText(QStringLiteral("55,00"));
        app->ui.expectMessage(MessageKind::Information, kChanged);
        w->btnSalva->click();
        const QList<C> stored = storedCosts();
        QCOMPARE(stored.size(), 3);
        // Of the two equal costs, only the one behind the selected entry takes the new amount; the
        // other keeps 50,00.
        for (int i : {0, 2})
            QCOMPARE(stored[i][C::Importo], i == edited ? QStringLiteral("55,00") : QStringLiteral("50,00"));
        QCOMPARE(stored[1][C::Importo], QStringLiteral("120,00"));
    }

    // The amount box takes one comma and selects its "0,00" on entry, so
    // that "195,2189,64" cannot be typed and typing replaces the zero. A
    // pasted amount that is not a number stops the save with a warning.
    void amountBoxTakesOneCommaAndSelectsOnEntry()
    {
        // Entry panel opened for a new cost with every field filled, so the only problem left at
        // save is the amount.
        auto w = openLedger();
        w->btnAggiungi->click();
        fill(*w, QStringLiteral("03/02/2025"), QStringLiteral("Tagliando"), QStringLiteral("Ufficio"),
             QStringLiteral("Officina"), QStringLiteral("0,00"));
        // A Tab focus selects all of "0,00", so the first typed key replaces it.
        w->txtImporto->setFocus(Qt::TabFocusReason);
        QCOMPARE(w->txtImporto->selectedText(), QStringLiteral("0,00"));
        // The second comma is dropped as a key: "195,2189,64" becomes "195,218964".
        QTest::keyClicks(w->txtImporto, QStringLiteral("195,2189,64"));
        QCOMPARE(w->txtImporto->text(), QStringLiteral("195,218964"));

        // setText bypasses the key filter, as a paste does, so a dot gets in.
        w->txtImporto->setText(QStringLiteral("1.000,00")); // pasted
        w->txtData->setFocus();                             // leaving keeps what cannot be read
        QCOMPARE(w->txtImporto->text(), QStringLiteral("1.000,00"));
        app->ui.expectMessage(MessageKind::Warning,
                              QStringLiteral("Attenzione: l'importo indicato non è un numero valido.\r\n\r\n"
                                             "Correggere il valore e premere nuovamente Salva."));
        // The refused save puts the focus back on the amount and writes nothing.
        w->btnSalva->click();
        QVERIFY(w->txtImporto->hasFocus());
        QVERIFY(storedCosts().isEmpty());
    }

    // With an empty list the edit button only informs; the list page stays.
    void editingNeedsASelection()
    {
        auto w = openLedger();
        app->ui.expectMessage(MessageKind::Information,
                              QStringLiteral("Modifica non applicabile: la lista non contiene nessuna voce."));
        w->btnModifica->click();
        QVERIFY(w->panContainer->isVisible());
        w->close();

        writeCosts({cost("01/02/2025", "Gasolio", "50,00")});
        // Reassigning w deletes the first window before the second opens over a file with one
        // cost.
        w = openLedger();
        app->ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Attenzione: selezionare una voce dall'elenco prima di premere il pulsante di modifica."));
        // With entries but no selection, a warning is raised and the entry panel stays hidden.
        w->btnModifica->click();
        QVERIFY(w->panContainer->isVisible());
        QVERIFY(!w->panCosti->isVisible());
    }

    // The file is readable at opening, then the archives become unreachable before the edit; the
    // ledger closes and no message is registered.
    void editingWithAnUnreadableFileClosesTheLedger()
    {
        writeCosts({cost("01/02/2025", "Gasolio", "50,00")});
        auto w = openLedger();
        w->lstRecords->selectRow(0);
        const testserver::ArchiveOutage outage;
        w->btnModifica->click();
        QVERIFY(!w->isVisible());
    }

    // The first blank field (blanks removed) is named and takes the focus; nothing is written.
    void saveWarningsInOrder_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("fields"); // Data, Causale, Pagatore, Beneficiario, Importo
        // The warning for the first blank field, checked in the order Data, Causale, Pagatore,
        // Beneficiario, Importo.
        QTest::addColumn<QString>("warning");
        // Index in boxes of the field that should hold the focus after the warning.
        QTest::addColumn<int>("focused");
        const QString need = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
        QTest::newRow("all blank") << QStringList{"", "", "", "", ""} << need + "la data del costo sostenuto." << 0;
        // A field of spaces counts as blank.
        QTest::newRow("date of spaces") << QStringList{"   ", "x", "x", "x", "1"} << need + "la data del costo sostenuto."
                                        << 0;
        // Later fields are blank too, but only the first blank one is named.
        QTest::newRow("reason") << QStringList{"d", "", "", "", ""} << need + "la causale del costo." << 1;
        QTest::newRow("payer") << QStringList{"d", "c", " ", "b", "1"} << need + "il nome del pagatore." << 2;
        QTest::newRow("payee") << QStringList{"d", "c", "p", "", "1"} << need + "il nome del beneficiario." << 3;
        QTest::newRow("amount") << QStringList{"d", "c", "p", "b", " "} << need + "l'importo pagato." << 4;
        // clang-format on
    }
    void saveWarningsInOrder()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, warning);
        QFETCH(int, focused);
        auto w = openLedger();
        w->btnAggiungi->click();
        fill(*w, fields[0], fields[1], fields[2], fields[3], fields[4]);
        // Same order as the fields column, so focused indexes into it.
        const QList<QLineEdit*> boxes{w->txtData, w->txtCausale, w->txtPagatore, w->txtBeneficiario, w->txtImporto};
        w->txtData->setFocus();
        app->ui.expectMessage(MessageKind::Warning, warning);
        w->btnSalva->click();
        QCOMPARE(w->focusWidget(), boxes[focused]);
        QCOMPARE(w->lblPosizione->text(), QString());
        // The file opening created stays at zero bytes.
        QCOMPARE(app->readFile(kFile).size(), 0);
        // A refused save leaves every box as typed, spaces included.
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(boxes[i]->text(), fields[i]);
    }

    // A cost that cannot be written is reported; the fields keep what was typed.
    void saveFailureKeepsTheTyping_data()
    {
        // clang-format off
        QTest::addColumn<QString>("fault");
        // The save path is pointed at a subfolder that does not exist.
        QTest::newRow("folder that cannot hold the file") << "missing folder";
        // The write fault is injected through the platform file calls, so this row is added only
        // when no test server is given.
        if (!testserver::given()) // a file call of the folder's archive
            QTest::newRow("write refused") << "write refused";
        QTest::newRow("archives out of reach") << "out of reach";
        // clang-format on
    }
    void saveFailureKeepsTheTyping()
    {
        QFETCH(QString, fault);
        auto w = openLedger();
        if (fault == QLatin1String("missing folder"))
            w->lblFile->setText(app->path(QStringLiteral("manca/") + kFile));
        w->btnAggiungi->click();
        fill(*w, QStringLiteral("03/02/2025"), QStringLiteral("Tagliando"), QStringLiteral("Ufficio"),
             QStringLiteral("Officina"), QStringLiteral("180,00"));
        {
            // At most one fault is active, and it ends when the inner block closes, before
            // storedCosts reads the file back.
            std::optional<platform::FaultInjector> injector;
            std::optional<testserver::ArchiveOutage> outage;
            if (fault == QLatin1String("write refused"))
                injector.emplace(platform::FaultInjector::WriteFails);
            else if (fault == QLatin1String("out of reach"))
                outage.emplace();
            // An outage has its own message; the other two faults raise the archive error message.
            app->ui.expectMessage(MessageKind::Warning, outage ? outage->message() : ArchiveError::message());
            w->btnSalva->click();
        }
        // A failed save leaves the position blank, so the entry still counts as not stored.
        QCOMPARE(w->lblPosizione->text(), QString());
        QVERIFY(w->panCosti->isVisible());
        QCOMPARE(w->txtCausale->text(), QStringLiteral("Tagliando"));
        QCOMPARE(w->txtImporto->text(), QStringLiteral("180,00"));
        QCOMPARE(storedCosts().size(), 0);
    }

    void entryFieldKeys()
    {
        // Entry panel of a new cost.
        auto w = openLedger();
        w->btnAggiungi->click();
        // impData fills the date box; the expected value is fixed for the test app.
        w->impData->click();
        QCOMPARE(w->txtData->text(), QStringLiteral("10/03/2025"));

        // Enter walks Data, Causale, Pagatore, Beneficiario, Importo and back to Data.
        QList<QLineEdit*> order{w->txtData,         w->txtCausale, w->txtPagatore,
                                w->txtBeneficiario, w->txtImporto, w->txtData};
        // Each Return moves the focus one box on; the last step goes from the amount back to Data.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QVERIFY(order[i]->hasFocus());
            QTest::keyClick(order[i], Qt::Key_Return);
            QVERIFY(order[i + 1]->hasFocus());
        }

        // Only digits, the comma and the editing keys reach the amount; leaving it normalises it.
        w->txtImporto->setFocus();
        w->txtImporto->clear();
        // Letters, the dot, the minus and the space are dropped: 1, 2, 5, comma, 5, 5 remain,
        // giving "125,55".
        QTest::keyClicks(w->txtImporto, QStringLiteral("12a.5-,5 5"));
        QCOMPARE(w->txtImporto->text(), QStringLiteral("125,55"));
        // The result "125,5" shows Home does not move the cursor, so Backspace removes the last 5;
        // Tab is held too, and the focus stays in the box.
        QTest::keyClick(w->txtImporto, Qt::Key_Home);
        QTest::keyClick(w->txtImporto, Qt::Key_Backspace);
        QTest::keyClick(w->txtImporto, Qt::Key_Tab);
        QVERIFY(w->txtImporto->hasFocus());
        QCOMPARE(w->txtImporto->text(), QStringLiteral("125,5"));
        // Enter leaves the box, and leaving pads to two decimals: 125,5 becomes 125,50.
        QTest::keyClick(w->txtImporto, Qt::Key_Enter);
        QVERIFY(w->txtData->hasFocus());
        QCOMPARE(w->txtImporto->text(), QStringLiteral("125,50"));

        w->txtImporto->setFocus();
        // Leaving rounds to two decimals: 12,999 becomes 13,00; an emptied box becomes 0,00.
        w->txtImporto->setText(QStringLiteral("12,999"));
        w->txtCausale->setFocus();
        QCOMPARE(w->txtImporto->text(), QStringLiteral("13,00"));
        w->txtImporto->setFocus();
        w->txtImporto->clear();
        w->txtData->setFocus();
        QCOMPARE(w->txtImporto->text(), QStringLiteral("0,00"));
    }

    void findInTheList()
    {
        // Finding in an empty list raises a notice.
        auto w = openLedger();
        app->ui.expectMessage(MessageKind::Notice,
                              QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        w->btnTrova->click();
        w->close();

        writeCosts({cost("01/02/2025", "Gasolio", "50,00"), cost("05/02/2025", "Bollo", "120,00"),
                    cost("06/02/2025", "Gasolio", "40,00")});
        w = openLedger();
        // Lower-case "gasolio" still finds "Gasolio" below, so the find ignores case for these
        // letters.
        QTest::keyClicks(w->txtTrova, QStringLiteral("gasolio"));
        // Return in the find box moves the focus to Trova without running the find; nothing is
        // selected yet.
        QTest::keyClick(w->txtTrova, Qt::Key_Return);
        QVERIFY(w->btnTrova->hasFocus());
        QCOMPARE(w->lstRecords->selectedRow(), -1);
        // Each click selects the next match: row 0, then row 2, skipping the Bollo line.
        w->btnTrova->click();
        QCOMPARE(w->lstRecords->selectedRow(), 0);
        w->btnTrova->click();
        QCOMPARE(w->lstRecords->selectedRow(), 2);
    }

    // Title from the card at the time of printing, the lines, a rule and the total.
    void printTheLedger_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("amounts");
        // Expected total: 10 + 2,5 = 12,50.
        QTest::addColumn<QString>("total");
        QTest::newRow("two costs") << QStringList{"10", "2,5"} << "€ 12,50";
        QTest::newRow("no costs") << QStringList{} << "€ 0,00";
        // clang-format on
    }
    void printTheLedger()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        QList<C> costs;
        for (const QString& amount : amounts)
            costs << cost(QStringLiteral("01/02/2025"), QStringLiteral("Voce ") + amount, amount);
        writeCosts(costs);
        auto w = openLedger();
        // The make is changed after the ledger opened; the printed title uses the card's trimmed
        // value at printing time.
        app::frmAutoparco->txtMarca->setText(QStringLiteral("  Fiat "));
        // The print dialog is answered with acceptance, so one document is printed.
        app->ui.answerPrint(true);
        w->btnStampa->click();
        QCOMPARE(app->ui.printed().size(), 1);
        const QStringList printed = PrintedText::of(app->ui.printed().front());
        QVERIFY2(printed.contains(QStringLiteral("Riepilogo costi sostenuti per Fiat Panda targata AB123CD")),
                 qPrintable(printed.join(u'\n')));
        QStringList block;
        for (const C& c : costs)
            block << costLine(c);
        // Lines, a rule, then the total must appear as one contiguous run; with no costs the run
        // starts at the rule.
        block << QStringLiteral("--------------------------") << QStringLiteral("TOTALE COSTI:      ") + total;
        const qsizetype at = printed.indexOf(block.front());
        QVERIFY2(at >= 0, qPrintable(printed.join(u'\n')));
        QCOMPARE(printed.mid(at, block.size()), block);
    }

    // Closing the entry panel with a cost not yet saved asks first.
    void closingAnEntryNotSavedAsksFirst_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("typed");
        // Index of the expected answer to the unsaved-changes question; −1 means no question is
        // expected.
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("costs");  // in the file afterwards
        // Answers are carried as ints in the data table.
        const int none = -1, yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No),
                  cancel = int(MessageAnswer::Cancel);
        // The close button and closing the window must act alike, four cases each.
        for (const char* way : {"cmdClose", "close"}) {
            const QString how = QString::fromUtf8(way);
            QTest::addRow("%s, nothing typed", way) << how << false << none << true << 1;
            QTest::addRow("%s, Sì", way) << how << true << yes << true << 2;
            QTest::addRow("%s, No", way) << how << true << no << true << 1;
            // Annulla keeps the ledger open with the typing in place and nothing stored.
            QTest::addRow("%s, Annulla", way) << how << true << cancel << false << 1;
        }
        // clang-format on
    }
    void closingAnEntryNotSavedAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, costs);
        writeCosts({cost("01/02/2025", "Gasolio", "50,00")});
        auto w = openLedger();
        w->btnAggiungi->click();
        if (typed)
            fill(*w, QStringLiteral("03/02/2025"), QStringLiteral("Tagliando"), QStringLiteral("Ufficio"),
                 QStringLiteral("Officina"), QStringLiteral("180"));
        // The question is registered with its answer before the close that raises it.
        if (answer >= 0)
            app->ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer(answer));
        // Answering Yes saves first, so the insertion message follows and the file then holds 2
        // costs.
        if (answer == int(MessageAnswer::Yes))
            app->ui.expectMessage(MessageKind::Information, kInserted);
        if (how == QLatin1String("close"))
            w->close();
        else
            w->cmdClose->click();
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(storedCosts().size(), costs);
        if (!closes)
            QCOMPARE(w->txtCausale->text(), QStringLiteral("Tagliando"));
    }

    // A saved or untouched cost closes at once; so does typing undone.
    void closingAfterSavingOrUndoingAsksNothing()
    {
        // An existing cost is opened for editing and its values are typed over with values equal
        // to those stored.
        writeCosts({cost("01/02/2025", "Gasolio", "50,00")});
        auto w = openLedger();
        w->lstRecords->selectRow(0);
        // The edit slot is called directly, skipping the button click.
        w->btnModificaClick();
        // The reason is changed and changed back, so only the final text counts.
        w->txtCausale->setText(QStringLiteral("Gasolio!"));
        w->txtCausale->setText(QStringLiteral("Gasolio"));
        // "50" equals the stored "50,00" once normalised, so it is not a change either; no
        // question is registered before the close.
        w->txtImporto->setText(QStringLiteral("50")); // reads as 50,00 once left
        w->cmdClose->click();
        QVERIFY(!w->isVisible());
    }

    // The cost date must exist: 31/02 is refused at saving and when the box is left.
    void costDateMustExist_data()
    {
        // clang-format off
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("saved");
        // Each row is saved or refused with the date warning.
        QTest::newRow("a date") << "28/02/2024" << true;
        QTest::newRow("31 February") << "31/02/2024" << false;
        QTest::newRow("29 February of a common year") << "29/02/2023" << false;
        // The year is outside the 1900–2100 range the warning states.
        QTest::newRow("1899") << "01/01/1899" << false;
        QTest::newRow("free text") << "febbraio" << false;
        // clang-format on
    }
    void costDateMustExist()
    {
        QFETCH(QString, date);
        QFETCH(bool, saved);
        auto w = openLedger();
        w->btnAggiungi->click();
        fill(*w, date, QStringLiteral("Tagliando"), QStringLiteral("Ufficio"), QStringLiteral("Officina"),
             QStringLiteral("180,00"));
        // The warning is shown both by a refused save and by leaving the box.
        const QString warning = QStringLiteral("Attenzione: la data indicata nel campo \"Data\" non è valida.\r\n\r\n"
                                               "Indicare una data esistente nella forma gg/mm/aaaa, con l'anno "
                                               "compreso tra il 1900 e il 2100.");
        // One expectation covers both outcomes, insertion or warning.
        app->ui.expectMessage(saved ? MessageKind::Information : MessageKind::Warning, saved ? kInserted : warning);
        w->btnSalva->click();
        QCOMPARE(storedCosts().size(), saved ? 1 : 0);
        if (saved)
            return;
        // A refused date puts the focus on the date box.
        QVERIFY(w->txtData->hasFocus());
        // Leaving the box with it warns too, and brings the focus back.
        w->txtData->setFocus(Qt::OtherFocusReason);
        app->ui.expectMessage(MessageKind::Warning, warning);
        w->txtCausale->setFocus(Qt::TabFocusReason);
        // QTRY polls while events run, so the focus can return to Data and the second warning can
        // arrive later; the saving warning and this one make 2 messages.
        QTRY_VERIFY(w->txtData->hasFocus());
        QTRY_COMPARE(app->ui.messages().size(), 2);
    }

    // The entry point of the vehicle card: a modal ledger, emptied when it closes.
    void openCostLedgerRunsItModally()
    {
        // One cost, so the modal ledger lists one line.
        writeCosts({cost("01/02/2025", "Gasolio", "50,00")});
        TfrmAllegaExcel* seen = nullptr;
        // The callback runs when a dialog is shown modally; the checks run inside it, while the
        // ledger is open.
        app->ui.onModal([&](QDialog& dialog) {
            seen = qobject_cast<TfrmAllegaExcel*>(&dialog);
            QVERIFY(seen);
            QCOMPARE(seen->lstRecords->count(), 1);
            // A new entry with nothing typed closes without a question.
            seen->btnAggiungi->click();
            seen->cmdClose->click();
            QVERIFY(!seen->isVisible());
            // Closing empties the list.
            QCOMPARE(seen->lstRecords->count(), 0);
        });
        openCostLedger(app::frmAutoparco);
        // A non-null pointer shows that a ledger was run modally at all.
        QVERIFY(seen);
    }
};

// The moc include that follows is needed because the Q_OBJECT test class is defined in this source
// file.
ROTA_TEST(TestCostLedger);
#include "tst_ledger.moc"
