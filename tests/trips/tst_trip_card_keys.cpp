/*
 * Qt Test cases that drive the trip card from the keyboard and mouse and check the result. They
 * cover the key filters and Enter order of its boxes, the rewriting of numbers when a box is left,
 * the date boxes that open a calendar, field colours, command shortcuts and the hints they put in
 * the status line, and the dialogs the commands open. Every case runs on a card built by the
 * TripCardTest fixture, through card(), fx->box(name), focusBox() and press(). Dialogs and message
 * boxes a step will raise are handled by callbacks and expectations on fx->env.ui, which must be
 * registered before the key or click that raises them.
 */
#include "TripFixture.h"

#include "TestMain.h"
#include "reports/TripSheet.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/CardChanges.h"
#include "shared/FieldStyle.h"
#include "shared/Guida.h"
#include "shared/Istruzioni.h"
#include "shared/PictureButton.h"
#include "storage/ArchiveFile.h"
#include "storage/TSchedaVeicolo.h"
#include "trips/InCorso.h"
#include "trips/StampaIstruttore.h"
#include "trips/TrovaServizi.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

using F = TSchedaViaggio::Field;

namespace {

// Information text expected when Save writes over a card already in the archive, as in the
// shortcut case that starts on stored trip 3.
const QString kRewritten
    = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// Reads a box's fill colour from a fresh rendering of it: the pixel 3 from the left and 4 above
// the bottom edge, so for a 20-pixel-high box row 16, which stays clear of both the frame and the
// text.
QColor backgroundOf(QLineEdit* box)
{
    box->repaint();
    const QImage image = box->grab().toImage();
    return image.pixelColor(3, image.height() - 4); // inside the border, below any text
}

} // namespace

// The trip card from the keyboard: the key rules of its boxes, Enter through the
// boxes, the keys of its commands, their hints, and the windows they open.
class TestTripCardKeys : public QObject, private TripCardTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these around every test function and every data row, so each row starts from a
    // newly set up card.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // --- Boxes --------------------------------------------------------------

    void keyFilters_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        // Characters typed one at a time into the box.
        QTest::addColumn<QString>("typed");
        // What the box holds after the key filter has dropped or kept each character.
        QTest::addColumn<QString>("text");
        // Trace: 4 kept, a dropped, comma kept, 5 kept, space, minus and period dropped, 9 kept,
        // giving 4,59.
        QTest::newRow("litres take digits and a decimal comma") << "txtLitri01" << "4a,5 -.9" << "4,59";
        QTest::newRow("litres from a fuel receipt") << "txtLitri02" << "32,5" << "32,5";
        // A third decimal is refused once two follow the comma: 1,2345 stops at 1,23.
        QTest::newRow("litres keep two decimals") << "txtLitri03" << "1,2345" << "1,23";
        QTest::newRow("litres take one comma") << "txtLitri04" << "3,,5," << "3,5";
        // The fifth character ends the input: 123,45 stops at 123,4.
        QTest::newRow("litres within five characters") << "txtLitri05" << "123,45" << "123,4";
        QTest::newRow("travellers take digits only") << "txtTotViaggiatori" << "3 x" << "3";
        // Km boxes drop both the period and the comma, so 12.500,7 becomes 125007.
        QTest::newRow("km take digits only") << "txtKmRientro" << "12.500,7" << "125007";
        // Amounts keep digits and one comma: x, period, minus, e and space are dropped, leaving
        // 12,50.
        QTest::newRow("amounts take digits and the comma") << "txtImporto03" << "12,5x.-e 0" << "12,50";
        QTest::newRow("plain text boxes take anything") << "txtStazione02" << "Q8 n.4, km 12" << "Q8 n.4, km 12";
        // clang-format on
    }
    void keyFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QLineEdit* field = fx->box(box);
        focusBox(field);
        // Cleared after focusing, so anything already in the box does not count against the length
        // or comma limits being tested.
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), text);
    }

    // Home and Tab do nothing in a number box. With 12 in the box, a working Home would put the 3
    // in front, and a working Tab would take the focus away.
    void tabHomeAndEndAreSwallowedInNumberBoxes()
    {
        focusBox(card()->txtLitri02);
        card()->txtLitri02->setText(QStringLiteral("12"));
        QTest::keyClick(card()->txtLitri02, Qt::Key_Home);
        QTest::keyClick(card()->txtLitri02, Qt::Key_Tab);
        QVERIFY(card()->txtLitri02->hasFocus());
        QTest::keyClicks(card()->txtLitri02, QStringLiteral("3"));
        QCOMPARE(card()->txtLitri02->text(), QStringLiteral("123"));
    }

    // Enter moves the focus down each refuelling row, then to the next row's date, and after the
    // last row or the km boxes to the matching calculation button.
    void enterMovesToTheNextField_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next");
        QTest::newRow("litres to amount") << "txtLitri01" << "txtImporto01";
        QTest::newRow("amount to the next row's date") << "txtImporto01" << "txtDataRif02";
        QTest::newRow("amount of row 4 to row 5") << "txtImporto04" << "txtDataRif05";
        QTest::newRow("last amount to the calculation") << "txtImporto05" << "btnCalcolaRif";
        QTest::newRow("km departure to km return") << "txtKmPartenza" << "txtKmRientro";
        QTest::newRow("km return to the calculation") << "txtKmRientro" << "btnCalcolaKm";
        QTest::newRow("travellers to goods") << "txtTotViaggiatori" << "txtMerce";
        QTest::newRow("plate to driver") << "txtTarga" << "txtConduttore";
        // clang-format on
    }
    void enterMovesToTheNextField()
    {
        QFETCH(QString, box);
        QFETCH(QString, next);
        // The totals are seeded with text no calculation would produce, so pressing a calculation
        // button by mistake would show up below.
        card()->txtLitriTot->setText(QStringLiteral("stale"));
        card()->txtKmPercorsi->setText(QStringLiteral("stale"));
        QLineEdit* field = fx->box(box);
        focusBox(field);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        // Reaching a calculation button does not press it.
        QCOMPARE(card()->txtLitriTot->text(), QStringLiteral("stale"));
        QCOMPARE(card()->txtKmPercorsi->text(), QStringLiteral("stale"));
    }

    // Leaving a box rewrites it by kind. Amounts get at least two decimals and at most four, with
    // a fifth decimal rounded (12,34567 to 12,3457). Blank litres, km and traveller boxes become
    // 0, and a trailing comma on litres is dropped.
    void leavingANumberBox_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::newRow("blank amount") << "txtImporto01" << "" << "0,00";
        QTest::newRow("zero amount") << "txtImporto02" << "0" << "0,00";
        QTest::newRow("whole amount") << "txtImporto03" << "45" << "45,00";
        QTest::newRow("one decimal") << "txtImporto04" << "45,5" << "45,50";
        QTest::newRow("four places") << "txtImporto05" << "12,34567" << "12,3457";
        // Three decimals are within the two-to-four range, so they are left as they are.
        QTest::newRow("three decimals kept") << "txtImporto05" << "12,999" << "12,999";
        // A pasted text that is not a number is kept for the save to point at.
        QTest::newRow("unreadable amount kept") << "txtImporto01" << "1,2,3" << "1,2,3";
        QTest::newRow("blank litres") << "txtLitri04" << "" << "0";
        QTest::newRow("litres kept as typed") << "txtLitri04" << "007" << "007";
        QTest::newRow("decimal litres kept") << "txtLitri02" << "32,5" << "32,5";
        // A bare trailing comma is dropped rather than padded with zeros.
        QTest::newRow("litres with a bare comma") << "txtLitri03" << "32," << "32";
        QTest::newRow("blank km") << "txtKmPartenza" << "  " << "0";
        QTest::newRow("blank travellers") << "txtTotViaggiatori" << "" << "0";
        QTest::newRow("other boxes untouched") << "txtStazione01" << "" << "";
        // clang-format on
    }
    void leavingANumberBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, left);
        QLineEdit* field = fx->box(box);
        focusBox(field);
        // setText skips the key filter, so the box can hold text that typing could not produce, as
        // a paste would.
        field->setText(text);
        // Moving the focus to another box is what makes the left box rewrite itself.
        focusBox(card()->txtLuogo);
        QCOMPARE(field->text(), left);
    }

    // Two refuellings of 32,5 and 10,25 litres add up to 42,75. The printed sheet carries that
    // total, and each refuelling line keeps its litres as typed.
    void litresFromAReceiptReachTheTotalAndTheSheet()
    {
        focusBox(card()->txtLitri01);
        QTest::keyClicks(card()->txtLitri01, QStringLiteral("32,5"));
        focusBox(card()->txtLitri02);
        QTest::keyClicks(card()->txtLitri02, QStringLiteral("10,25"));
        card()->btnCalcolaRif->click();
        QCOMPARE(card()->txtLitriTot->text(), QStringLiteral("42,75"));

        // The print form is built on the card and prepares its pages without being shown. items(0,
        // name) reads the named items of the first page.
        TfrmStampaIstruttore print(card());
        const report::PreparedReport sheet = print.prepareDocument();
        QCOMPARE(sheet.items(0, QStringLiteral("txtLitriTot")).value(0).text, QStringLiteral("42,75"));
        QVERIFY(sheet.items(0, QStringLiteral("txtRifornimento01")).value(0).text.contains(u"   Litri: 32,5   "));
        QVERIFY(sheet.items(0, QStringLiteral("txtRifornimento02")).value(0).text.contains(u"   Litri: 10,25   "));
    }

    // The plate box drops spaces and upper-cases each letter as it is typed, while keeping the
    // hyphen: " ab" then " 12-x " gives AB12-X.
    void plateIsUpperCaseAndTrimmedAsTyped()
    {
        focusBox(card()->txtTarga);
        QTest::keyClicks(card()->txtTarga, QStringLiteral(" ab"));
        QCOMPARE(card()->txtTarga->text(), QStringLiteral("AB"));
        QTest::keyClicks(card()->txtTarga, QStringLiteral(" 12-x "));
        QCOMPARE(card()->txtTarga->text(), QStringLiteral("AB12-X"));
    }

    // Backspace and Delete empty a date box at once. Other keys open the calendar, whose lblMemory
    // tag names the box it was opened for.
    void dateBoxKeys_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("calendarTag"); // empty: the box is emptied, no calendar
        QTest::newRow("backspace empties") << "txtDataRif03" << int(Qt::Key_Backspace) << "";
        QTest::newRow("delete empties") << "txtDataPartenza" << int(Qt::Key_Delete) << "";
        QTest::newRow("enter opens the calendar") << "txtDataRientro" << int(Qt::Key_Return) << "datarientro";
        QTest::newRow("a slash opens the calendar") << "txtDataRif01" << int(Qt::Key_Slash) << "datarif01";
        QTest::newRow("a letter opens the calendar") << "txtDataRif05" << int(Qt::Key_A) << "datarif05";
        QTest::newRow("departure") << "txtDataPartenza" << int(Qt::Key_Space) << "datapartenza";
        // clang-format on
    }
    void dateBoxKeys()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, calendarTag);
        QLineEdit* field = fx->box(box);
        field->setText(QStringLiteral("01/01/2020"));
        focusBox(field);
        if (!calendarTag.isEmpty()) {
            // Registered before the key is sent, so it runs on the modal calendar the key opens.
            // Cancelling closes it without writing, so the date must survive.
            fx->env.ui.onModal([&](QDialog& dialog) {
                auto* calendar = qobject_cast<TfrmCalendario*>(&dialog);
                QVERIFY(calendar);
                QCOMPARE(calendar->lblMemory->text(), calendarTag);
                calendar->btnAnnullaClick();
            });
        }
        QTest::keyClick(field, Qt::Key(key));
        // An emptied box must be empty. A cancelled calendar must leave the starting date
        // unchanged.
        QCOMPARE(field->text(), calendarTag.isEmpty() ? QString() : QStringLiteral("01/01/2020"));
    }

    // The date chosen in the calendar is written as dd/MM/yyyy into the box that opened it (5
    // March 2025 becomes 05/03/2025), and the neighbouring rows stay empty.
    void theCalendarWritesIntoItsOwnRowOnly()
    {
        focusBox(card()->txtDataRif03);
        fx->env.ui.onModal([](QDialog& dialog) {
            auto* calendar = qobject_cast<TfrmCalendario*>(&dialog);
            QVERIFY(calendar);
            calendar->calAppuntamenti->setSelectedDate(QDate(2025, 3, 5));
            calendar->btnImportaDataClick();
        });
        QTest::keyClick(card()->txtDataRif03, Qt::Key_Return);
        QCOMPARE(card()->txtDataRif03->text(), QStringLiteral("05/03/2025"));
        QCOMPARE(card()->txtDataRif02->text(), QString());
        QCOMPARE(card()->txtDataRif04->text(), QString());
    }

    // --- Look and status line -----------------------------------------------

    void fieldColoursFollowTheFocus()
    {
        // An idle box is AliceBlue and turns the focus colour while focused. The total box keeps
        // the Total colour even when it holds the focus.
        const QColor yellow = QColor::fromRgba(fieldcolor::Focused);
        const QColor alice = QColor::fromRgba(fieldcolor::AliceBlue);
        const QColor steel = QColor::fromRgba(fieldcolor::Total);
        QCOMPARE(backgroundOf(card()->txtLuogo), alice);
        focusBox(card()->txtLuogo);
        QCOMPARE(backgroundOf(card()->txtLuogo), yellow);
        focusBox(card()->txtKmPartenza);
        QCOMPARE(backgroundOf(card()->txtLuogo), alice);
        QCOMPARE(backgroundOf(card()->txtKmPartenza), yellow);
        QCOMPARE(backgroundOf(card()->txtImportoTot), steel);
        focusBox(card()->txtImportoTot);
        QCOMPARE(backgroundOf(card()->txtImportoTot), steel);
    }

    // Every command has its keys, shown in its hint and tooltip, and works
    // with the focus in a text box. Each run starts on trip 3 of 5.
    void everyCommandHasItsKeys_data()
    {
        // clang-format off
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("effect"); // "pos:N", "dialog:Name", "info", "saved", "litres", "km", "closed"
        // An empty number after "pos:" means the new card shows no position at all.
        QTest::newRow("new") << "Ctrl+N" << "cmdNuovo" << "pos:";
        QTest::newRow("duplicate") << "Ctrl+D" << "cmdDuplica" << "info";
        QTest::newRow("save") << "Ctrl+S" << "cmdSalva" << "saved";
        QTest::newRow("search") << "Ctrl+F" << "cmdTrova" << "dialog:TfrmTrovaServizi";
        QTest::newRow("attachments") << "Ctrl+T" << "cmdFile" << "dialog:TfrmAllegaCartella";
        QTest::newRow("print") << "Ctrl+P" << "cmdStampa" << "dialog:TfrmStampaIstruttore";
        QTest::newRow("first") << "Alt+Home" << "cmdPrimo" << "pos:1";
        QTest::newRow("previous") << "Alt+Left" << "cmdIndietro" << "pos:2";
        QTest::newRow("next") << "Alt+Right" << "cmdAvanti" << "pos:4";
        QTest::newRow("last") << "Alt+End" << "cmdUltimo" << "pos:5";
        QTest::newRow("export") << "Ctrl+E" << "cmdEsporta" << "dialog:TfrmExpServizi";
        QTest::newRow("in progress") << "Ctrl+R" << "cmdInCorso" << "dialog:TfrmInCorso";
        QTest::newRow("help") << "F1" << "cmdGuida" << "dialog:TfrmGuida";
        QTest::newRow("exit") << "Ctrl+W" << "cmdEsci" << "closed";
        QTest::newRow("vehicle") << "Ctrl+I" << "impVeicolo" << "dialog:TfrmTrovaAutomezzi";
        QTest::newRow("instructions") << "Shift+F1" << "icoInfo" << "dialog:TfrmIstruzioni";
        QTest::newRow("refuellings") << "Ctrl+L" << "btnCalcolaRif" << "litres";
        QTest::newRow("distance") << "Ctrl+K" << "btnCalcolaKm" << "km";
        // clang-format on
    }
    // Each command is checked twice. First its tooltip must end with its keys in the platform's
    // own notation, such as " (Ctrl+N)". Then the keys, sent to a text box, must have their effect
    // on a five-card archive whose third card is open.
    void everyCommandHasItsKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, command);
        QFETCH(QString, effect);
        // Parsed from the portable form in the table. NativeText then renders it as the tooltip is
        // expected to show it on the running platform.
        const QKeySequence sequence(keys);
        auto* control = card()->findChild<QWidget*>(command);
        QVERIFY(control);
        const QString shown = QStringLiteral(" (") + sequence.toString(QKeySequence::NativeText) + QLatin1Char(')');
        QVERIFY2(control->toolTip().endsWith(shown), qPrintable(control->toolTip()));

        fx->writeArchive(5, true);
        // Last, then Previous twice, moves through positions 5, 4 and 3.
        press(card()->cmdUltimo);
        press(card()->cmdIndietro);
        press(card()->cmdIndietro);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("3"));
        // Every litres and amount row is zeroed first, so the totals depend only on the values set
        // below: litres 10 + 5 = 15, and km 250 - 100 = 150.
        for (QLineEdit* litres :
             {card()->txtLitri01, card()->txtLitri02, card()->txtLitri03, card()->txtLitri04, card()->txtLitri05})
            litres->setText(QStringLiteral("0"));
        for (QLineEdit* amount : {card()->txtImporto01, card()->txtImporto02, card()->txtImporto03,
                                  card()->txtImporto04, card()->txtImporto05})
            amount->setText(QStringLiteral("0,00"));
        card()->txtLitri01->setText(QStringLiteral("10"));
        card()->txtLitri02->setText(QStringLiteral("5"));
        card()->txtKmPartenza->setText(QStringLiteral("100"));
        card()->txtKmRientro->setText(QStringLiteral("250"));
        // The shortcut is sent from inside a text box, so it has to work while a box holds the
        // focus.
        focusBox(card()->txtLuogo);

        // The numbers typed are changes: leaving the trip asks first (dropped here).
        if (effect.startsWith(QLatin1String("pos:")) || effect == QLatin1String("info")
            || effect == QLatin1String("closed"))
            fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        // Receives the object name of the dialog, if any, that the shortcut opens.
        QString opened;
        if (effect.startsWith(QLatin1String("dialog:")))
            fx->env.ui.onModal([&](QDialog& d) { opened = d.objectName(); });
        else if (effect == QLatin1String("info"))
            fx->env.ui.expectMessage(MessageKind::Information,
                                     QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda "
                                                    "corrente.\n\r\n\rAl termine premere Salva per inserire la "
                                                    "scheda in archivio."));
        else if (effect == QLatin1String("saved"))
            fx->env.ui.expectMessage(MessageKind::Information, kRewritten);

        // All expectations and dialog handlers are registered above, before this call, because the
        // keys may open a modal window or message at once.
        QTest::keySequence(card()->txtLuogo, sequence);

        // mid(4) strips "pos:" and mid(7) strips "dialog:", leaving the expected position or
        // dialog name.
        if (effect.startsWith(QLatin1String("pos:")))
            QCOMPARE(card()->lblPosizione->text(), effect.mid(4));
        else if (effect.startsWith(QLatin1String("dialog:")))
            QCOMPARE(opened, effect.mid(7));
        else if (effect == QLatin1String("info"))
            QCOMPARE(card()->lblPosizione->text(), QString());
        else if (effect == QLatin1String("closed"))
            QVERIFY(!card()->isVisible());
        else if (effect == QLatin1String("litres")) // a push button's keys press it visibly, a moment later
            QTRY_COMPARE(card()->txtLitriTot->text(), QStringLiteral("15"));
        else if (effect == QLatin1String("km"))
            QTRY_COMPARE(card()->txtKmPercorsi->text(), QStringLiteral("150"));
        // The two calculations run only by their own keys (and by saving).
        const bool calculated = effect == QLatin1String("saved");
        // Both sides are booleans. The litres total must read 15 exactly when the effect was a
        // save or the litres calculation; for every other command it must not.
        QVERIFY2((card()->txtLitriTot->text() == QLatin1String("15"))
                     == (calculated || effect == QLatin1String("litres")),
                 qPrintable(card()->txtLitriTot->text()));
        QVERIFY2((card()->txtKmPercorsi->text() == QLatin1String("150"))
                     == (calculated || effect == QLatin1String("km")),
                 qPrintable(card()->txtKmPercorsi->text()));
    }

    // Entering a control writes its hint to the status line panInfo, with the keys in brackets
    // where the control has them. Plain boxes and captions have no hint and leave the line as it
    // was.
    void hints_data()
    {
        // clang-format off
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("cmdNuovo") << "cmdNuovo" << "Predisponi la schermata per l'inserimento di una nuova scheda. (Ctrl+N)";
        QTest::newRow("cmdDuplica") << "cmdDuplica"
                                    << "Prepara la schermata per l'inserimento di una nuova scheda duplicando i dati correnti. (Ctrl+D)";
        QTest::newRow("cmdSalva") << "cmdSalva" << "Salva la scheda corrente in archivio. (Ctrl+S)";
        QTest::newRow("cmdTrova") << "cmdTrova" << "Trova una scheda in archivio. (Ctrl+F)";
        QTest::newRow("cmdFile") << "cmdFile" << "Allega file alla scheda corrente. (Ctrl+T)";
        QTest::newRow("cmdStampa") << "cmdStampa" << "Stampa la scheda corrente. (Ctrl+P)";
        QTest::newRow("cmdPrimo") << "cmdPrimo" << "Visualizza la prima scheda in archivio. (Alt+Home)";
        QTest::newRow("cmdIndietro") << "cmdIndietro" << "Visualizza la scheda precedente in archivio. (Alt+Left)";
        QTest::newRow("cmdAvanti") << "cmdAvanti" << "Visualizza la scheda successiva in archivio. (Alt+Right)";
        QTest::newRow("cmdUltimo") << "cmdUltimo" << "Visualizza l'ultima scheda in archivio. (Alt+End)";
        QTest::newRow("cmdEsporta") << "cmdEsporta" << "Esporta le schede in archivio in un file di Microsoft Excel. (Ctrl+E)";
        QTest::newRow("cmdInCorso") << "cmdInCorso" << "Visualizza il riepilogo dei viaggi in corso. (Ctrl+R)";
        QTest::newRow("cmdGuida") << "cmdGuida" << "Visualizza la pagina della guida sensibile al contesto. (F1)";
        QTest::newRow("cmdEsci") << "cmdEsci" << "Esci da questa schermata di lavoro. (Ctrl+W)";
        QTest::newRow("impVeicolo") << "impVeicolo" << "Importa i dati dal Parco Automezzi. (Ctrl+I)";
        const QString instructions =
            QStringLiteral("Visualizza le istruzioni per l'uso su come calcolare i consumi di carburante. (Shift+F1)");
        QTest::newRow("icoInfo") << "icoInfo" << instructions;
        // Both the icon and its title show the same instructions hint.
        QTest::newRow("titInfo") << "titInfo" << instructions;
        QTest::newRow("btnCalcolaRif") << "btnCalcolaRif"
                                       << "Calcola il totale dei litri di carburante e l'importo complessivo pagato per i "
                                          "rifornimenti effettuati. (Ctrl+L)";
        QTest::newRow("btnCalcolaKm") << "btnCalcolaKm" << "Calcola il totale dei chilometri percorsi. (Ctrl+K)";
        QTest::newRow("chkInCorso") << "chkInCorso"
                                    << "Spunta questa casella per annotare che il viaggio non è ancora terminato.";
        const QString date = QStringLiteral(
            "Fai clic su questo campo e premi un tasto qualsiasi per importare una data dal calendario.");
        QTest::newRow("txtDataPartenza") << "txtDataPartenza" << date;
        QTest::newRow("txtDataRientro") << "txtDataRientro" << date;
        QTest::newRow("txtDataRif04") << "txtDataRif04" << date;
        QTest::newRow("a plain box leaves the line") << "txtLuogo" << "before";
        QTest::newRow("a caption leaves the line") << "lblPosizione" << "before";
        // clang-format on
    }
    void hints()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        auto* widget = card()->findChild<QWidget*>(control);
        QVERIFY(widget);
        card()->panInfo->setText(QStringLiteral("before"));
        // A synthetic enter event with local, card-relative and global positions, sent straight to
        // the widget because no real pointer moves in the test.
        QEnterEvent enter(QPointF(1, 1), widget->mapTo(card(), QPointF(1, 1)), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &enter);
        QCOMPARE(card()->panInfo->text(), hint);
    }

    // Moving the mouse over bare background, a section, a header or the toolbar clears the status
    // line.
    void theBackgroundAndPanelsEmptyTheStatusLine_data()
    {
        // clang-format off
        QTest::addColumn<QString>("area");
        QTest::newRow("window") << "content";
        QTest::newRow("trip section") << "panViaggio";
        QTest::newRow("people section") << "panPersone";
        QTest::newRow("refuelling section") << "panRifornimenti";
        QTest::newRow("refuelling header") << "hdrImporto";
        QTest::newRow("km section") << "panChilometri";
        QTest::newRow("km header") << "hdrKmpercorsi";
        QTest::newRow("in-progress frame") << "panInCorso";
        QTest::newRow("toolbar") << "panComandi";
        // clang-format on
    }
    // The scan steps two pixels at a time from (1, 1). The outer condition stops it once the inner
    // loop has found a point with no child control, and an area with no free point fails the test.
    void theBackgroundAndPanelsEmptyTheStatusLine()
    {
        QFETCH(QString, area);
        auto* widget = card()->findChild<QWidget*>(area);
        QVERIFY(widget);
        // A point of the area itself, not covered by one of its controls.
        QPoint free(-1, -1);
        for (int y = 1; y < widget->height() && free.x() < 0; y += 2)
            for (int x = 1; x < widget->width(); x += 2)
                if (!widget->childAt(x, y)) {
                    free = QPoint(x, y);
                    break;
                }
        QVERIFY(free.x() >= 0);
        card()->panInfo->setText(QStringLiteral("hint"));
        QMouseEvent move(QEvent::MouseMove, QPointF(free), widget->mapToGlobal(QPointF(free)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QCOMPARE(card()->panInfo->text(), QString());

        // Over a caption inside a section the line stays.
        if (area == QLatin1String("panViaggio")) {
            card()->panInfo->setText(QStringLiteral("hint"));
            auto* caption = widget->findChildren<QLabel*>().first();
            const QPoint onCaption = caption->geometry().center();
            QMouseEvent over(QEvent::MouseMove, QPointF(onCaption), widget->mapToGlobal(QPointF(onCaption)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &over);
            QCOMPARE(card()->panInfo->text(), QStringLiteral("hint"));
        }
    }

    // --- The windows opened from the card -----------------------------------

    void commandsOpenTheirWindows_data()
    {
        // clang-format off
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("tag");
        QTest::newRow("trip search") << "cmdTrova" << "TfrmTrovaServizi" << "servizi";
        QTest::newRow("trips in progress") << "cmdInCorso" << "TfrmInCorso" << "";
        QTest::newRow("trip sheet") << "cmdStampa" << "TfrmStampaIstruttore" << "";
        QTest::newRow("attachments") << "cmdFile" << "TfrmAllegaCartella" << "servizi";
        QTest::newRow("vehicle search") << "impVeicolo" << "TfrmTrovaAutomezzi" << "servizi";
        QTest::newRow("instructions") << "icoInfo" << "TfrmIstruzioni" << "";
        QTest::newRow("help") << "cmdGuida" << "TfrmGuida" << "";
        // clang-format on
    }
    // Each command's button opens its own dialog class. A dialog with an lblMemory label must
    // carry the expected tag, and an empty tag means it has none or it is blank. The attachments
    // dialog must also start with the card's row-2 file and description.
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, control);
        QFETCH(QString, dialog);
        QFETCH(QString, tag);
        // A file and a description are put in attachment row 2, so the attachments dialog can be
        // checked for copying them over.
        card()->lblFile02->setText(QStringLiteral("preventivo.pdf"));
        card()->lblDesc02->setText(QStringLiteral("Preventivo"));
        QString opened;
        QString openedTag;
        fx->env.ui.onModal([&](QDialog& d) {
            // The class name from the meta-object is compared, not the object name used in the
            // shortcut cases.
            opened = QString::fromLatin1(d.metaObject()->className());
            if (auto* memory = d.findChild<QLabel*>(QStringLiteral("lblMemory")))
                openedTag = memory->text();
            if (auto* attachments = qobject_cast<TfrmAllegaCartella*>(&d)) {
                QCOMPARE(attachments->txtFile02->text(), QStringLiteral("preventivo.pdf"));
                QCOMPARE(attachments->txtDesc02->text(), QStringLiteral("Preventivo"));
            }
        });
        card()->findChild<PictureButton*>(control)->click();
        QCOMPARE(opened, dialog);
        QCOMPARE(openedTag, tag);
    }
};

// Registers the test class with the test runner.
ROTA_TEST(TestTripCardKeys);

#include "tst_trip_card_keys.moc"
