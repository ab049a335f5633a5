#include "TripFixture.h"

#include "app/Guida.h"
#include "app/Istruzioni.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/FieldStyle.h"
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

const QString kArchiveMessage = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kRewritten = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

QColor backgroundOf(QLineEdit* box)
{
    box->repaint();
    const QImage image = box->grab().toImage();
    return image.pixelColor(3, image.height() - 4); // inside the border, below any text
}

} // namespace

// The trip card: new card, navigation, save, duplicate, the rules of its boxes.
class TestTripCard : public QObject {
    Q_OBJECT

    std::unique_ptr<TripFixture> fx;
    TfrmServizi* card() const { return fx->card; }

    void press(PictureButton* command) { command->click(); }
    void focusBox(QLineEdit* box)
    {
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<TripFixture>();
        QVERIFY(QTest::qWaitForWindowActive(card()));
    }
    void cleanup()
    {
        ROTA_CLEANUP(fx, fx->env);
    }

    // --- New card -----------------------------------------------------------

    void showingTheCardStartsANewCardDatedNow()
    {
        card()->txtLuogo->setText(QStringLiteral("typed before"));
        card()->lblPosizione->setText(QStringLiteral("4"));
        card()->chkInCorso->setChecked(true);
        card()->lblFile02->setText(QStringLiteral("a.pdf"));
        card()->hide();
        fx->env.setNow(QDateTime(QDate(2025, 3, 11), QTime(7, 5, 59)));
        card()->open();
        QVERIFY(QTest::qWaitForWindowActive(card()));

        QCOMPARE(card()->txtDataPartenza->text(), QStringLiteral("11/03/2025"));
        QCOMPARE(card()->txtOraPartenza->text(), QStringLiteral("07:05"));
        QCOMPARE(card()->txtLuogo->text(), QString());
        QCOMPARE(card()->lblPosizione->text(), QString());
        QVERIFY(!card()->chkInCorso->isChecked());
        QCOMPARE(card()->lblFile02->text(), QString());
        QCOMPARE(card()->focusWidget(), card()->txtDataRientro);
    }

    void newCardTexts_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("alignment");
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int centre = Qt::AlignHCenter | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        QTest::newRow("departure date") << "txtDataPartenza" << "10/03/2025" << 10 << centre;
        QTest::newRow("departure time") << "txtOraPartenza" << "09:30" << 5 << centre;
        QTest::newRow("return date") << "txtDataRientro" << "" << 10 << centre;
        QTest::newRow("destination") << "txtLuogo" << "" << 120 << left;
        QTest::newRow("plate") << "txtTarga" << "" << 30 << left;
        QTest::newRow("travellers") << "txtTotViaggiatori" << "0" << 5 << centre;
        QTest::newRow("goods") << "txtMerce" << "" << 250 << left;
        QTest::newRow("refuelling date") << "txtDataRif04" << "" << 10 << centre;
        QTest::newRow("refuelling time") << "txtOraRif02" << "" << 5 << centre;
        QTest::newRow("station") << "txtStazione05" << "" << 50 << left;
        QTest::newRow("litres") << "txtLitri03" << "0" << 5 << centre;
        QTest::newRow("amount") << "txtImporto05" << "0,00" << 15 << right;
        // The totals are written by the program and never cut by their box.
        const int uncut = QLineEdit().maxLength();
        QTest::newRow("litres total") << "txtLitriTot" << "0" << uncut << centre;
        QTest::newRow("amount total") << "txtImportoTot" << "0,00" << uncut << right;
        QTest::newRow("km departure") << "txtKmPartenza" << "0" << 15 << centre;
        QTest::newRow("km return") << "txtKmRientro" << "0" << 15 << centre;
        QTest::newRow("km driven") << "txtKmPercorsi" << "0" << uncut << centre;
    }
    void newCardTexts()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(int, alignment);
        card()->txtLuogo->setText(QStringLiteral("x"));
        card()->box(F::Importo05)->setText(QStringLiteral("99,00"));
        card()->txtKmPercorsi->setText(QStringLiteral("12"));
        press(card()->cmdNuovo);
        QLineEdit* field = fx->box(box);
        QVERIFY2(field, qPrintable(box));
        QCOMPARE(field->text(), text);
        QCOMPARE(field->maxLength(), maxLength);
        QCOMPARE(int(field->alignment()), alignment);
    }

    void theDateBoxesAndTotalsAreReadOnly()
    {
        for (QLineEdit* box : card()->boxes()) {
            const QString name = box->objectName();
            const bool readOnly = name.startsWith(QLatin1String("txtData")) || name == QLatin1String("txtLitriTot")
                                  || name == QLatin1String("txtImportoTot") || name == QLatin1String("txtKmPercorsi");
            QVERIFY2(box->isReadOnly() == readOnly, qPrintable(name));
        }
        QCOMPARE(card()->panInfo->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
        for (const char* name : {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"})
            QVERIFY2(!card()->findChild<QLabel*>(QLatin1String(name))->isVisible(), name);
    }

    // --- Navigation ---------------------------------------------------------

    void navigation_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("emptyMessage");

        QTest::newRow("first") << 3 << "2" << "cmdPrimo" << "1" << false;
        QTest::newRow("last") << 3 << "1" << "cmdUltimo" << "3" << false;
        QTest::newRow("next") << 3 << "1" << "cmdAvanti" << "2" << false;
        QTest::newRow("next on the last card does nothing") << 3 << "3" << "cmdAvanti" << "3" << false;
        QTest::newRow("next on a new card") << 3 << "" << "cmdAvanti" << "1" << false;
        QTest::newRow("previous") << 3 << "3" << "cmdIndietro" << "2" << false;
        QTest::newRow("previous from 2") << 3 << "2" << "cmdIndietro" << "1" << false;
        QTest::newRow("previous on a new card") << 3 << "" << "cmdIndietro" << "1" << false;
        QTest::newRow("previous on the first card does nothing") << 3 << "1" << "cmdIndietro" << "1" << false;
        QTest::newRow("empty archive: first") << 0 << "" << "cmdPrimo" << "" << true;
        QTest::newRow("empty archive: last") << 0 << "" << "cmdUltimo" << "" << true;
        QTest::newRow("empty archive: next empties the position") << 0 << "4" << "cmdAvanti" << "" << true;
        QTest::newRow("empty archive: previous keeps the position") << 0 << "4" << "cmdIndietro" << "4" << true;
        QTest::newRow("empty archive: previous on 1 says nothing") << 0 << "1" << "cmdIndietro" << "1" << false;
    }
    void navigation()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QFETCH(bool, emptyMessage);
        if (stored > 0)
            fx->writeArchive(stored);
        card()->lblPosizione->setText(shown);
        card()->txtLuogo->setText(QStringLiteral("edited"));
        if (emptyMessage)
            fx->env.ui.expectMessage(MessageKind::Information, kEmpty);

        press(card()->findChild<PictureButton*>(command));

        QCOMPARE(card()->lblPosizione->text(), expected);
        const bool loaded = !expected.isEmpty() && expected != shown;
        QCOMPARE(card()->txtLuogo->text(), loaded ? QStringLiteral("Luogo ") + expected : QStringLiteral("edited"));
        if (command != QLatin1String("cmdIndietro") || shown != QLatin1String("1"))
            QVERIFY(fx->archiveExists()); // a missing archive is created empty
    }

    void loadingFillsEveryFieldOfTheCard()
    {
        TSchedaViaggio trip = TripFixture::sample(2);
        trip[F::InCorso] = QStringLiteral("Sì");
        fx->writeArchive({TripFixture::sample(1), trip});
        press(card()->cmdUltimo);
        for (int f = 0; f < TSchedaViaggio::TextFieldCount; ++f) {
            const auto field = static_cast<F>(f);
            QCOMPARE(fx->box(QStringLiteral("txt") + QLatin1String(TSchedaViaggio::fieldName(field)))->text(),
                     trip[field]);
        }
        for (F field : {F::File01, F::File02, F::File03, F::Desc01, F::Desc02, F::Desc03})
            QCOMPARE(card()->findChild<QLabel*>(QStringLiteral("lbl") + QLatin1String(TSchedaViaggio::fieldName(field)))->text(),
                     trip[field]);
        QVERIFY(card()->chkInCorso->isChecked());
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("2"));
    }

    void inCorsoTicksOnlyForSiAndClearsOnlyForNo_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("after");
        QTest::newRow("Sì ticks") << false << QStringLiteral("Sì") << true;
        QTest::newRow("No clears") << true << QStringLiteral("No") << false;
        QTest::newRow("empty keeps ticked") << true << QString() << true;
        QTest::newRow("empty keeps clear") << false << QString() << false;
        QTest::newRow("si keeps clear") << false << QStringLiteral("si") << false;
        QTest::newRow("no keeps ticked") << true << QStringLiteral("no") << true;
    }
    void inCorsoTicksOnlyForSiAndClearsOnlyForNo()
    {
        QFETCH(bool, before);
        QFETCH(QString, stored);
        QFETCH(bool, after);
        TSchedaViaggio trip = TripFixture::sample(1);
        trip[F::InCorso] = stored;
        fx->writeArchive({trip});
        card()->chkInCorso->setChecked(before);
        press(card()->cmdPrimo);
        QCOMPARE(card()->chkInCorso->isChecked(), after);
    }

    void navigationFailureReportsAndKeepsTheCard()
    {
        fx->writeArchive(2);
        card()->txtLuogo->setText(QStringLiteral("edited"));
        card()->lblPosizione->setText(QStringLiteral("1"));
        platform::FaultInjector fault(platform::FaultInjector::ReadFails);
        fx->env.ui.expectMessage(MessageKind::Error, kArchiveMessage);
        press(card()->cmdAvanti);
        QCOMPARE(card()->txtLuogo->text(), QStringLiteral("edited"));
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("1"));
    }

    // --- Save ---------------------------------------------------------------

    void firstSaveCreatesTheArchiveAtPositionOne()
    {
        QVERIFY(!fx->archiveExists());
        fx->fillRequired();
        card()->txtItinerario->setText(QStringLiteral("  A1, A14  "));
        card()->chkInCorso->setChecked(true);
        card()->lblDesc03->setText(QStringLiteral("ricevuta"));
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);

        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("1"));
        QCOMPARE(fx->archiveBytes().size(), qsizetype(TSchedaViaggio::Length));
        const TSchedaViaggio stored = fx->storedRecord(1);
        QCOMPARE(stored[F::DataPartenza], QStringLiteral("10/03/2025"));
        QCOMPARE(stored[F::OraPartenza], QStringLiteral("09:30"));
        QCOMPARE(stored[F::Itinerario], QStringLiteral("A1, A14"));
        QCOMPARE(stored[F::Targa], QStringLiteral("AB123CD"));
        QCOMPARE(stored[F::InCorso], QStringLiteral("Sì"));
        QCOMPARE(stored[F::Desc03], QStringLiteral("ricevuta"));
        QCOMPARE(fx->archiveBytes().mid(TSchedaViaggio::offset(F::InCorso), 3), QByteArray("\x02S\xEC"));
    }

    void savingTwiceAppendsOnceThenRewritesInPlace()
    {
        fx->writeArchive(2);
        fx->fillRequired();
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("3"));

        card()->txtLuogo->setText(QStringLiteral("Torino"));
        fx->env.ui.expectMessage(MessageKind::Information, kRewritten);
        press(card()->cmdSalva);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("3"));
        QCOMPARE(fx->archiveCount(), 3);
        QCOMPARE(fx->storedRecord(3)[F::Luogo], QStringLiteral("Torino"));
        QCOMPARE(fx->storedRecord(1)[F::Luogo], QStringLiteral("Luogo 1"));
    }

    void requiredFieldsInOrder_data()
    {
        QTest::addColumn<QStringList>("blank");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("warning");
        const QString date = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare la data di partenza.");
        const QString vehicle = QStringLiteral(
            "Attenzione: per salvare la scheda è necessario indicare la marca e il modello di veicolo.");
        const QString place = QStringLiteral(
            "Attenzione: per salvare la scheda è necessario indicare il luogo di destinazione.");
        const QString plate = QStringLiteral(
            "Attenzione: per salvare la scheda è necessario indicare la targa del veicolo.");
        const QStringList all{"txtDataPartenza", "txtVeicolo", "txtLuogo", "txtTarga"};
        QTest::newRow("all four missing") << all << "txtDataPartenza" << date;
        QTest::newRow("vehicle before destination") << all.mid(1) << "txtVeicolo" << vehicle;
        QTest::newRow("destination before plate") << all.mid(2) << "txtLuogo" << place;
        QTest::newRow("plate") << all.mid(3) << "txtTarga" << plate;
        QTest::newRow("blanks only count as missing") << QStringList{"txtLuogo"} << "txtLuogo" << place;
    }
    void requiredFieldsInOrder()
    {
        QFETCH(QStringList, blank);
        QFETCH(QString, focus);
        QFETCH(QString, warning);
        fx->fillRequired();
        for (const QString& name : blank)
            fx->box(name)->setText(name == QLatin1String("txtLuogo") ? QStringLiteral("   ") : QString());
        fx->env.ui.expectMessage(MessageKind::Warning, warning);
        press(card()->cmdSalva);
        QCOMPARE(QApplication::focusWidget(), fx->box(focus));
        QCOMPARE(card()->lblPosizione->text(), QString());
        QVERIFY(!fx->archiveExists());
    }

    void saveCalculatesTotalsAndDistanceFirst()
    {
        fx->fillRequired();
        card()->txtLitri01->setText(QStringLiteral("40"));
        card()->txtLitri02->clear();
        card()->txtLitri03->setText(QStringLiteral("15"));
        card()->txtImporto01->setText(QStringLiteral("10,5"));
        card()->txtImporto02->setText(QStringLiteral("20"));
        card()->txtImporto03->clear();
        card()->txtLitriTot->setText(QStringLiteral("999"));
        card()->txtKmPartenza->setText(QStringLiteral("12000"));
        card()->txtKmRientro->setText(QStringLiteral("12500"));
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);

        const TSchedaViaggio stored = fx->storedRecord(1);
        QCOMPARE(stored[F::Litri02], QStringLiteral("0"));
        QCOMPARE(stored[F::LitriTot], QStringLiteral("55"));
        QCOMPARE(stored[F::Importo03], QStringLiteral("0,00"));
        QCOMPARE(stored[F::ImportoTot], QStringLiteral("30,50"));
        QCOMPARE(stored[F::KmPercorsi], QStringLiteral("500"));
        QCOMPARE(card()->txtKmPercorsi->text(), QStringLiteral("500"));
    }

    void saveLeavesTheFocusedFieldFirst()
    {
        fx->fillRequired();
        focusBox(card()->txtImporto02);
        card()->txtImporto02->setText(QStringLiteral("12,34567"));
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);
        QCOMPARE(QApplication::focusWidget(), card()->btnFocus);
        QCOMPARE(fx->storedRecord(1)[F::Importo02], QStringLiteral("12,3457"));
    }

    void saveFailureReportsAndKeepsTheCard()
    {
        fx->fillRequired();
        platform::FaultInjector fault(platform::FaultInjector::WriteFails);
        fx->env.ui.expectMessage(MessageKind::Error, kArchiveMessage);
        press(card()->cmdSalva);
        QCOMPARE(card()->lblPosizione->text(), QString());
        QCOMPARE(card()->txtLuogo->text(), QStringLiteral("Milano"));
    }

    // --- Duplicate ----------------------------------------------------------

    void duplicatingANewCardIsRefused()
    {
        fx->fillRequired();
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo "
                                                "che questa è stata inserita in archivio."));
        press(card()->cmdDuplica);
        QCOMPARE(card()->txtLuogo->text(), QStringLiteral("Milano"));
        QCOMPARE(card()->txtDataPartenza->text(), QStringLiteral("10/03/2025"));
    }

    void duplicateKeepsTheTripWithNowAndWithoutAttachments()
    {
        TSchedaViaggio trip = TripFixture::sample(1);
        trip[F::DataPartenza] = QStringLiteral("01/02/2025");
        trip[F::OraPartenza] = QStringLiteral("06:00");
        trip[F::InCorso] = QStringLiteral("Sì");
        for (F litres : {F::Litri01, F::Litri02, F::Litri03, F::Litri04, F::Litri05})
            trip[litres] = QStringLiteral("10");
        for (F amount : {F::Importo01, F::Importo02, F::Importo03, F::Importo04, F::Importo05})
            trip[amount] = QStringLiteral("5,00");
        trip[F::KmPartenza] = QStringLiteral("100");
        trip[F::KmRientro] = QStringLiteral("150");
        fx->writeArchive({trip});
        press(card()->cmdPrimo);
        fx->env.setNow(QDateTime(QDate(2025, 3, 12), QTime(18, 45, 10)));
        fx->env.ui.expectMessage(MessageKind::Information,
                                 QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                                "Al termine premere Salva per inserire la scheda in archivio."));
        press(card()->cmdDuplica);

        QCOMPARE(card()->txtDataPartenza->text(), QStringLiteral("12/03/2025"));
        QCOMPARE(card()->txtOraPartenza->text(), QStringLiteral("18:45"));
        QCOMPARE(card()->lblPosizione->text(), QString());
        QCOMPARE(card()->lblFile01->text(), QString());
        QCOMPARE(card()->lblDesc03->text(), QString());
        QCOMPARE(QApplication::focusWidget(), card()->txtDataRientro);
        for (F field : {F::DataRientro, F::OraRientro, F::Luogo, F::Targa, F::DataRif03, F::Stazione05, F::Litri02,
                        F::Importo04, F::LitriTot, F::ImportoTot, F::KmPartenza, F::KmPercorsi})
            QCOMPARE(card()->box(field)->text(), trip[field]);
        QVERIFY(card()->chkInCorso->isChecked());

        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("2"));
        const TSchedaViaggio copy = fx->storedRecord(2);
        QCOMPARE(copy[F::DataPartenza], QStringLiteral("12/03/2025"));
        QCOMPARE(copy[F::File02], QString());
        QCOMPARE(copy[F::InCorso], QStringLiteral("Sì"));
        QCOMPARE(copy[F::Itinerario], trip[F::Itinerario]);
    }

    // --- Boxes --------------------------------------------------------------

    void keyFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("litres take digits only") << "txtLitri01" << "4a,5 -.9" << "459";
        QTest::newRow("travellers take digits only") << "txtTotViaggiatori" << "3 x" << "3";
        QTest::newRow("km take digits only") << "txtKmRientro" << "12.500,7" << "125007";
        QTest::newRow("amounts take digits and the comma") << "txtImporto03" << "12,5x.-e 0" << "12,50";
        QTest::newRow("plain text boxes take anything") << "txtStazione02" << "Q8 n.4, km 12" << "Q8 n.4, km 12";
    }
    void keyFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QLineEdit* field = fx->box(box);
        focusBox(field);
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), text);
    }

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

    void enterMovesToTheNextField_data()
    {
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
    }
    void enterMovesToTheNextField()
    {
        QFETCH(QString, box);
        QFETCH(QString, next);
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

    void leavingANumberBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::newRow("blank amount") << "txtImporto01" << "" << "0,00";
        QTest::newRow("zero amount") << "txtImporto02" << "0" << "0,00";
        QTest::newRow("whole amount") << "txtImporto03" << "45" << "45,00";
        QTest::newRow("one decimal") << "txtImporto04" << "45,5" << "45,50";
        QTest::newRow("four places") << "txtImporto05" << "12,34567" << "12,3457";
        QTest::newRow("three decimals kept") << "txtImporto05" << "12,999" << "12,999";
        // A pasted text that is not a number is kept for the save to point at.
        QTest::newRow("unreadable amount kept") << "txtImporto01" << "1,2,3" << "1,2,3";
        QTest::newRow("blank litres") << "txtLitri04" << "" << "0";
        QTest::newRow("litres kept as typed") << "txtLitri04" << "007" << "007";
        QTest::newRow("blank km") << "txtKmPartenza" << "  " << "0";
        QTest::newRow("blank travellers") << "txtTotViaggiatori" << "" << "0";
        QTest::newRow("other boxes untouched") << "txtStazione01" << "" << "";
    }
    void leavingANumberBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, left);
        QLineEdit* field = fx->box(box);
        focusBox(field);
        field->setText(text);
        focusBox(card()->txtLuogo);
        QCOMPARE(field->text(), left);
    }

    void plateIsUpperCaseAndTrimmedAsTyped()
    {
        focusBox(card()->txtTarga);
        QTest::keyClicks(card()->txtTarga, QStringLiteral(" ab"));
        QCOMPARE(card()->txtTarga->text(), QStringLiteral("AB"));
        QTest::keyClicks(card()->txtTarga, QStringLiteral(" 12-x "));
        QCOMPARE(card()->txtTarga->text(), QStringLiteral("AB12-X"));
    }

    void dateBoxKeys_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("calendarTag"); // empty: the box is emptied, no calendar
        QTest::newRow("backspace empties") << "txtDataRif03" << int(Qt::Key_Backspace) << "";
        QTest::newRow("delete empties") << "txtDataPartenza" << int(Qt::Key_Delete) << "";
        QTest::newRow("enter opens the calendar") << "txtDataRientro" << int(Qt::Key_Return) << "datarientro";
        QTest::newRow("a digit opens the calendar") << "txtDataRif01" << int(Qt::Key_5) << "datarif01";
        QTest::newRow("a letter opens the calendar") << "txtDataRif05" << int(Qt::Key_A) << "datarif05";
        QTest::newRow("departure") << "txtDataPartenza" << int(Qt::Key_Space) << "datapartenza";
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
            fx->env.ui.onModal([&](QDialog& dialog) {
                auto* calendar = qobject_cast<TfrmCalendario*>(&dialog);
                QVERIFY(calendar);
                QCOMPARE(calendar->lblMemory->text(), calendarTag);
                calendar->btnAnnullaClick();
            });
        }
        QTest::keyClick(field, Qt::Key(key));
        QCOMPARE(field->text(), calendarTag.isEmpty() ? QString() : QStringLiteral("01/01/2020"));
    }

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
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("effect"); // "pos:N", "dialog:Name", "info", "saved", "litres", "km", "closed"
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
    }
    void everyCommandHasItsKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, command);
        QFETCH(QString, effect);
        const QKeySequence sequence(keys);
        auto* control = card()->findChild<QWidget*>(command);
        QVERIFY(control);
        const QString shown = QStringLiteral(" (") + sequence.toString(QKeySequence::NativeText) + QLatin1Char(')');
        QVERIFY2(control->toolTip().endsWith(shown), qPrintable(control->toolTip()));

        fx->writeArchive(5);
        press(card()->cmdUltimo);
        press(card()->cmdIndietro);
        press(card()->cmdIndietro);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("3"));
        for (QLineEdit* litres : {card()->txtLitri01, card()->txtLitri02, card()->txtLitri03, card()->txtLitri04,
                                  card()->txtLitri05})
            litres->setText(QStringLiteral("0"));
        for (QLineEdit* amount : {card()->txtImporto01, card()->txtImporto02, card()->txtImporto03,
                                  card()->txtImporto04, card()->txtImporto05})
            amount->setText(QStringLiteral("0,00"));
        card()->txtLitri01->setText(QStringLiteral("10"));
        card()->txtLitri02->setText(QStringLiteral("5"));
        card()->txtKmPartenza->setText(QStringLiteral("100"));
        card()->txtKmRientro->setText(QStringLiteral("250"));
        focusBox(card()->txtLuogo);

        QString opened;
        const bool pending = !control->isEnabled(); // a command whose window is still to come does nothing
        if (effect.startsWith(QLatin1String("dialog:")) && !pending)
            fx->env.ui.onModal([&](QDialog& d) { opened = d.objectName(); });
        else if (effect == QLatin1String("info"))
            fx->env.ui.expectMessage(MessageKind::Information,
                                     QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda "
                                                    "corrente.\n\r\n\rAl termine premere Salva per inserire la "
                                                    "scheda in archivio."));
        else if (effect == QLatin1String("saved"))
            fx->env.ui.expectMessage(MessageKind::Information, kRewritten);

        QTest::keySequence(card()->txtLuogo, sequence);

        if (effect.startsWith(QLatin1String("pos:")))
            QCOMPARE(card()->lblPosizione->text(), effect.mid(4));
        else if (effect.startsWith(QLatin1String("dialog:")))
            QCOMPARE(opened, pending ? QString() : effect.mid(7));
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
        QVERIFY2((card()->txtLitriTot->text() == QLatin1String("15")) == (calculated || effect == QLatin1String("litres")),
                 qPrintable(card()->txtLitriTot->text()));
        QVERIFY2((card()->txtKmPercorsi->text() == QLatin1String("150")) == (calculated || effect == QLatin1String("km")),
                 qPrintable(card()->txtKmPercorsi->text()));
    }

    void hints_data()
    {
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
    }
    void hints()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        auto* widget = card()->findChild<QWidget*>(control);
        QVERIFY(widget);
        card()->panInfo->setText(QStringLiteral("before"));
        QEnterEvent enter(QPointF(1, 1), widget->mapTo(card(), QPointF(1, 1)), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &enter);
        QCOMPARE(card()->panInfo->text(), hint);
    }

    void theBackgroundAndPanelsEmptyTheStatusLine_data()
    {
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
    }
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
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, control);
        QFETCH(QString, dialog);
        QFETCH(QString, tag);
        card()->lblFile02->setText(QStringLiteral("preventivo.pdf"));
        card()->lblDesc02->setText(QStringLiteral("Preventivo"));
        QString opened;
        QString openedTag;
        fx->env.ui.onModal([&](QDialog& d) {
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

    void appliedAttachmentsReachTheFileOnSave()
    {
        fx->fillRequired();
        fx->env.ui.onModal([](QDialog& d) {
            auto* attachments = qobject_cast<TfrmAllegaCartella*>(&d);
            QVERIFY(attachments);
            attachments->txtFile03->setText(QStringLiteral("ricevuta.pdf"));
            attachments->txtDesc03->setText(QStringLiteral("Ricevuta pedaggio"));
            attachments->btnApplicaClick();
        });
        press(card()->cmdFile);
        QCOMPARE(card()->lblFile03->text(), QStringLiteral("ricevuta.pdf"));
        QVERIFY(!fx->archiveExists()); // nothing is stored before the card is saved
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);
        QCOMPARE(fx->storedRecord(1)[F::File03], QStringLiteral("ricevuta.pdf"));
        QCOMPARE(fx->storedRecord(1)[F::Desc03], QStringLiteral("Ricevuta pedaggio"));
    }

    void tabOrderFollowsTheRecordThenTotalsAndKilometres()
    {
        QStringList order;
        QWidget* w = card()->txtDataPartenza;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(card()) && w->isEnabled()
                && w->window() == card())
                order.append(w->objectName());
            w = w->nextInFocusChain();
        } while (w != card()->txtDataPartenza && order.size() < 80);
        QStringList expected;
        for (int f = 0; f <= F::Importo05; ++f)
            expected.append(QStringLiteral("txt") + QLatin1String(TSchedaViaggio::fieldName(static_cast<F>(f))));
        expected << "btnCalcolaRif" << "txtLitriTot" << "txtImportoTot" << "txtKmPartenza" << "txtKmRientro"
                 << "btnCalcolaKm" << "txtKmPercorsi" << "chkInCorso";
        QCOMPARE(order.mid(0, expected.size()), expected);
    }

    void theInstructionsTextOpensTheInstructions()
    {
        QString opened;
        fx->env.ui.onModal([&](QDialog& d) { opened = QString::fromLatin1(d.metaObject()->className()); });
        QTest::mouseClick(card()->titInfo, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("TfrmIstruzioni"));
    }

    void theVehicleSearchFillsVehicleAndPlate()
    {
        TSchedaVeicolo vehicle;
        vehicle[TSchedaVeicolo::Marca] = QStringLiteral("Fiat");
        vehicle[TSchedaVeicolo::Modello] = QStringLiteral("Panda");
        vehicle[TSchedaVeicolo::Targa] = QStringLiteral("EF456GH");
        fx->env.writeFile(QString::fromLatin1(kArchivioVeicoli), vehicle.encode());
        fx->env.ui.onModal([](QDialog& d) {
            auto* search = qobject_cast<TfrmTrovaAutomezzi*>(&d);
            QVERIFY(search);
            search->btnCercaClick();
            search->lstRecords->selectRow(0);
            search->lstRecordsDblClick();
        });
        press(card()->impVeicolo);
        QCOMPARE(card()->txtVeicolo->text(), QStringLiteral("Fiat Panda"));
        QCOMPARE(card()->txtTarga->text(), QStringLiteral("EF456GH"));
    }

    void exitClosesTheCard()
    {
        press(card()->cmdEsci);
        QVERIFY(!card()->isVisible());
    }
};

QObject* makeTripCardTest()
{
    return new TestTripCard;
}

#include "tst_trip_card.moc"
