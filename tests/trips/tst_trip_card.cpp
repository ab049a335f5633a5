/*
 * Qt Test cases drive the trip card window through its buttons and check its boxes, labels, focus
 * and the records it writes. Each test function, and each row of a data-driven one, runs between
 * init and cleanup, so every case starts from a fresh card. Every message box a button will raise
 * is registered with expectMessage before the press, in the order it should appear, with the
 * answer to give. A question about unsaved changes is answered No, which drops the edit. Dialogs
 * opened by a button are handled by onModal callbacks that act on the dialog while it is open.
 */
#include "TripFixture.h"

#include "TestMain.h"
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
#include <optional>

using F = TSchedaViaggio::Field;

namespace {

// Information text expected when a navigation button finds no records; the navigation rows flagged
// emptyMessage register it.
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
// Expected after a save that adds a new record, that is a card whose position label was empty.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
// Expected after a save of a card that already shows a position, where the record is written over
// in place.
const QString kRewritten
    = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

} // namespace

// The trip card: new card, navigation, save, duplicate, the rules of its boxes.
class TestTripCard : public QObject, private TripCardTest {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and before each data row, so state from one row never leaks
    // into the next.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // --- New card -----------------------------------------------------------

    void showingTheCardStartsANewCardDatedNow()
    {
        // The boxes are dirtied and the card hidden before open(), so the checks below prove that
        // open() resets them rather than finding them already empty.
        card()->txtLuogo->setText(QStringLiteral("typed before"));
        card()->lblPosizione->setText(QStringLiteral("4"));
        card()->chkInCorso->setChecked(true);
        card()->lblFile02->setText(QStringLiteral("a.pdf"));
        card()->hide();
        // The clock reads 07:05:59 and the time box must show 07:05, so the seconds are dropped,
        // not rounded up to 07:06.
        fx->env.setNow(QDateTime(QDate(2025, 3, 11), QTime(7, 5, 59)));
        card()->open();
        QVERIFY(QTest::qWaitForWindowActive(card()));

        QCOMPARE(card()->txtDataPartenza->text(), QStringLiteral("11/03/2025"));
        QCOMPARE(card()->txtOraPartenza->text(), QStringLiteral("07:05"));
        QCOMPARE(card()->txtLuogo->text(), QString());
        QCOMPARE(card()->lblPosizione->text(), QString());
        QVERIFY(!card()->chkInCorso->isChecked());
        QCOMPARE(card()->lblFile02->text(), QString());
        // On a new card the departure date and time are already filled, so focus starts on the
        // return date.
        QCOMPARE(card()->focusWidget(), card()->txtDataRientro);
    }

    // Each row gives a box's object name, its text on a new card, its length limit and its
    // alignment flags.
    void newCardTexts_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("alignment");
        // Alignment is kept as int so it can sit in a test column and be compared with
        // int(field->alignment()).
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
        // clang-format on
    }
    void newCardTexts()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(int, alignment);
        // Three boxes are edited first, so cmdNuovo must ask about the changes; answering No
        // discards them, and the rows then check that the defaults are back, for example 99,00
        // returning to 0,00 and 12 km returning to 0.
        card()->txtLuogo->setText(QStringLiteral("x"));
        card()->box(F::Importo05)->setText(QStringLiteral("99,00"));
        card()->txtKmPercorsi->setText(QStringLiteral("12"));
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        press(card()->cmdNuovo);
        QLineEdit* field = fx->box(box);
        QVERIFY2(field, qPrintable(box));
        QCOMPARE(field->text(), text);
        QCOMPARE(field->maxLength(), maxLength);
        QCOMPARE(int(field->alignment()), alignment);
    }

    void theDateBoxesAndTotalsAreReadOnly()
    {
        // The loop covers every box the card reports, so a box added later is checked too: it must
        // be editable unless its name starts with txtData or it is one of the three computed
        // totals.
        for (QLineEdit* box : card()->boxes()) {
            const QString name = box->objectName();
            const bool readOnly = name.startsWith(QLatin1String("txtData")) || name == QLatin1String("txtLitriTot")
                || name == QLatin1String("txtImportoTot") || name == QLatin1String("txtKmPercorsi");
            QVERIFY2(box->isReadOnly() == readOnly, qPrintable(name));
        }
        QCOMPARE(card()->panInfo->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
        // The attachment file and description labels stay hidden on a new card.
        for (const char* name : {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"})
            QVERIFY2(!card()->findChild<QLabel*>(QLatin1String(name))->isVisible(), name);
    }

    // --- Navigation ---------------------------------------------------------

    void navigation_data()
    {
        // clang-format off
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("emptyMessage");

        // Columns: records stored, position shown before the press, button pressed, position
        // expected after, and whether the empty-archive notice appears. With an empty position,
        // next and previous both load record 1.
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
        // With no records, next clears a shown position of 4 while previous keeps it. Previous
        // from 1 raises no notice, because there is nothing before the first card.
        QTest::newRow("empty archive: next empties the position") << 0 << "4" << "cmdAvanti" << "" << true;
        QTest::newRow("empty archive: previous keeps the position") << 0 << "4" << "cmdIndietro" << "4" << true;
        QTest::newRow("empty archive: previous on 1 says nothing") << 0 << "1" << "cmdIndietro" << "1" << false;
        // clang-format on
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
        // A record counts as loaded only when the expected position is set and differs from the
        // shown one. For example "last" goes from 1 to 3 and loads, while "next on the last card"
        // stays on 3, so no question is asked and the edit survives.
        const bool loaded = !expected.isEmpty() && expected != shown;
        // The edit is asked about before another trip replaces it (dropped here).
        if (loaded)
            fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);

        press(card()->findChild<PictureButton*>(command));

        QCOMPARE(card()->lblPosizione->text(), expected);
        // The expected destination assumes that stored record n holds "Luogo n"; an unloaded card
        // keeps the typed text.
        QCOMPARE(card()->txtLuogo->text(), loaded ? QStringLiteral("Luogo ") + expected : QStringLiteral("edited"));
        // Previous from position 1 is the only case excused from the check that the archive file
        // exists afterwards, even when nothing was stored.
        if (command != QLatin1String("cmdIndietro") || shown != QLatin1String("1"))
            QVERIFY(fx->archiveExists()); // a missing archive is created empty
    }

    void loadingFillsEveryFieldOfTheCard()
    {
        // The second record is marked "Sì" so the checkbox is ticked on load; it starts clear on a
        // new card.
        TSchedaViaggio trip = TripFixture::sample(2);
        trip[F::InCorso] = QStringLiteral("Sì");
        fx->writeArchive({TripFixture::sample(1), trip});
        press(card()->cmdUltimo);
        // Text fields are numbered from 0 up to TextFieldCount, and each one maps to the box named
        // "txt" plus its field name. The attachment fields map to labels named "lbl" plus their
        // name.
        for (int f = 0; f < TSchedaViaggio::TextFieldCount; ++f) {
            const auto field = static_cast<F>(f);
            QCOMPARE(fx->box(QStringLiteral("txt") + QLatin1String(TSchedaViaggio::fieldName(field)))->text(),
                     trip[field]);
        }
        for (F field : {F::File01, F::File02, F::File03, F::Desc01, F::Desc02, F::Desc03})
            QCOMPARE(card()
                         ->findChild<QLabel*>(QStringLiteral("lbl") + QLatin1String(TSchedaViaggio::fieldName(field)))
                         ->text(),
                     trip[field]);
        QVERIFY(card()->chkInCorso->isChecked());
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("2"));
    }

    // Matching is exact: only "Sì" ticks and only "No" clears. An empty value or a lowercase "si"
    // or "no" leaves the checkbox as it was before the load.
    void inCorsoTicksOnlyForSiAndClearsOnlyForNo_data()
    {
        // clang-format off
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("after");
        QTest::newRow("Sì ticks") << false << QStringLiteral("Sì") << true;
        QTest::newRow("No clears") << true << QStringLiteral("No") << false;
        QTest::newRow("empty keeps ticked") << true << QString() << true;
        QTest::newRow("empty keeps clear") << false << QString() << false;
        QTest::newRow("si keeps clear") << false << QStringLiteral("si") << false;
        QTest::newRow("no keeps ticked") << true << QStringLiteral("no") << true;
        // clang-format on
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
        if (before) // a change of the new card, dropped on moving
            fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        press(card()->cmdPrimo);
        QCOMPARE(card()->chkInCorso->isChecked(), after);
    }

    // A read that fails on the folder, a server that does not answer.
    void navigationFailureReportsAndKeepsTheCard()
    {
        fx->writeArchive(2);
        card()->txtLuogo->setText(QStringLiteral("edited"));
        card()->lblPosizione->setText(QStringLiteral("1"));
        // The fault or outage lives in an optional so that it is built only for the matching
        // environment and lasts until the end of the test.
        std::optional<platform::FaultInjector> fault;
        std::optional<testserver::ArchiveOutage> outage;
        if (fx->env.onServer())
            outage.emplace();
        else
            fault.emplace(platform::FaultInjector::ReadFails);
        if (fault) // the archive opened: the typing is asked about before the read
            fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        // Either way an error is reported. Afterwards the typed destination and position 1 must
        // still be there, so the card is not replaced by a failed read.
        fx->env.ui.expectMessage(MessageKind::Error, outage ? outage->message() : ArchiveError::message());
        press(card()->cmdAvanti);
        QCOMPARE(card()->txtLuogo->text(), QStringLiteral("edited"));
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("1"));
    }

    // --- Save ---------------------------------------------------------------

    void firstSaveCreatesTheArchiveAtPositionOne()
    {
        // The archive starts absent. After the save the file is exactly one record long, so
        // records have a fixed size and the first save creates the file.
        QVERIFY(!fx->archiveExists());
        fx->fillRequired();
        // The spaces around the route text are stored trimmed.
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
        // The raw bytes at the InCorso offset are compared directly. This pins the on-disk
        // encoding, which the decoded value checked above would not catch.
        QCOMPARE(fx->archiveBytes().mid(TSchedaViaggio::offset(F::InCorso), 3), QByteArray("\x02S\xEC"));
    }

    void savingTwiceAppendsOnceThenRewritesInPlace()
    {
        // With two records stored, the first save appends at position 3. The second save, made
        // while position 3 is shown, rewrites that record: the count stays 3 and record 1 is
        // untouched.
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
        // clang-format off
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
        // The warnings follow this order. Each row blanks a suffix of the list, so the first blank
        // box decides both the warning and the focus: date, then vehicle, then destination, then
        // plate.
        const QStringList all{"txtDataPartenza", "txtVeicolo", "txtLuogo", "txtTarga"};
        QTest::newRow("all four missing") << all << "txtDataPartenza" << date;
        QTest::newRow("vehicle before destination") << all.mid(1) << "txtVeicolo" << vehicle;
        QTest::newRow("destination before plate") << all.mid(2) << "txtLuogo" << place;
        QTest::newRow("plate") << all.mid(3) << "txtTarga" << plate;
        QTest::newRow("blanks only count as missing") << QStringList{"txtLuogo"} << "txtLuogo" << place;
        // clang-format on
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
        // A refused save focuses the offending box, sets no position and never creates the
        // archive.
        QCOMPARE(QApplication::focusWidget(), fx->box(focus));
        QCOMPARE(card()->lblPosizione->text(), QString());
        QVERIFY(!fx->archiveExists());
    }

    void saveCalculatesTotalsAndDistanceFirst()
    {
        fx->fillRequired();
        // Totals are computed at save time and overwrite what is typed: litres 40 + empty + 15 =
        // 55, replacing the 999 entered. Amounts 10,5 + 20 + empty = 30,50, written with two
        // decimals. Empty boxes are stored as "0" and "0,00".
        card()->txtLitri01->setText(QStringLiteral("40"));
        card()->txtLitri02->clear();
        card()->txtLitri03->setText(QStringLiteral("15"));
        card()->txtImporto01->setText(QStringLiteral("10,5"));
        card()->txtImporto02->setText(QStringLiteral("20"));
        card()->txtImporto03->clear();
        card()->txtLitriTot->setText(QStringLiteral("999"));
        // Kilometres driven are return minus departure, 12500 − 12000 = 500, and the result is
        // written back to the card as well as stored.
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
        // Focus is on the amount box when save is pressed. Save first moves focus to btnFocus, and
        // the stored amount shows rounding to four decimals: 12,34567 becomes 12,3457, not
        // 12,3456.
        focusBox(card()->txtImporto02);
        card()->txtImporto02->setText(QStringLiteral("12,34567"));
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);
        QCOMPARE(QApplication::focusWidget(), card()->btnFocus);
        QCOMPARE(fx->storedRecord(1)[F::Importo02], QStringLiteral("12,3457"));
    }

    // A write that fails on the folder, a server that does not answer.
    void saveFailureReportsAndKeepsTheCard()
    {
        fx->fillRequired();
        std::optional<platform::FaultInjector> fault;
        std::optional<testserver::ArchiveOutage> outage;
        if (fx->env.onServer())
            outage.emplace();
        else
            fault.emplace(platform::FaultInjector::WriteFails);
        fx->env.ui.expectMessage(MessageKind::Error, outage ? outage->message() : ArchiveError::message());
        press(card()->cmdSalva);
        // After a failed write the position stays empty and the filled destination is kept, so the
        // card can be saved again.
        QCOMPARE(card()->lblPosizione->text(), QString());
        QCOMPARE(card()->txtLuogo->text(), QStringLiteral("Milano"));
    }

    // --- Duplicate ----------------------------------------------------------

    void duplicatingANewCardIsRefused()
    {
        // The card has never been saved, so it has no position; duplicating is refused with a
        // warning and the boxes are left as they were.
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
        // Every litre, amount and kilometre box gets a value, so the later loop can tell kept
        // values from reset ones.
        TSchedaViaggio trip = TripFixture::savable(1);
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
        // The clock moves on after the load. Duplicating takes the new date and time, 12/03/2025
        // and 18:45 with the seconds dropped, in place of the stored departure.
        fx->env.setNow(QDateTime(QDate(2025, 3, 12), QTime(18, 45, 10)));
        fx->env.ui.expectMessage(
            MessageKind::Information,
            QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                           "Al termine premere Salva per inserire la scheda in archivio."));
        press(card()->cmdDuplica);

        // The copy has no position and no attachments, keeps every other box and the in-progress
        // tick, and puts focus on the return date as a new card does.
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
        // Saving the copy appends it as record 2, with today's departure, no attachment file and
        // the original route.
        press(card()->cmdSalva);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("2"));
        const TSchedaViaggio copy = fx->storedRecord(2);
        QCOMPARE(copy[F::DataPartenza], QStringLiteral("12/03/2025"));
        QCOMPARE(copy[F::File02], QString());
        QCOMPARE(copy[F::InCorso], QStringLiteral("Sì"));
        QCOMPARE(copy[F::Itinerario], trip[F::Itinerario]);
    }

    void appliedAttachmentsReachTheFileOnSave()
    {
        fx->fillRequired();
        // The callback runs while the attachments dialog is open: it fills slot 3 and applies. The
        // card's labels change, but nothing reaches the archive until save.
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
        // Walks the focus chain from the departure date and keeps only widgets that take tab
        // focus, are visible and enabled, and belong to the card window. The walk stops when it
        // wraps or after 80 names, so a chain that never returns cannot loop forever.
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(card()) && w->isEnabled() && w->window() == card())
                order.append(w->objectName());
            w = w->nextInFocusChain();
        } while (w != card()->txtDataPartenza && order.size() < 80);
        QStringList expected;
        // Every field up to Importo05 is expected in field order, followed by the buttons and
        // totals listed below. Only that prefix of the order is compared, so widgets after
        // chkInCorso are not checked.
        for (int f = 0; f <= F::Importo05; ++f)
            expected.append(QStringLiteral("txt") + QLatin1String(TSchedaViaggio::fieldName(static_cast<F>(f))));
        expected << "btnCalcolaRif"
                 << "txtLitriTot"
                 << "txtImportoTot"
                 << "txtKmPartenza"
                 << "txtKmRientro"
                 << "btnCalcolaKm"
                 << "txtKmPercorsi"
                 << "chkInCorso";
        QCOMPARE(order.mid(0, expected.size()), expected);
    }

    void theInstructionsTextOpensTheInstructions()
    {
        QString opened;
        // The handler only records the class name of the modal opened by the click, so the
        // dialog's contents are not tested here.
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
        // One vehicle record is written to the vehicle archive before the search runs.
        fx->env.writeFile(QString::fromLatin1(kArchivioVeicoli), vehicle.encode());
        fx->env.ui.onModal([](QDialog& d) {
            auto* search = qobject_cast<TfrmTrovaAutomezzi*>(&d);
            QVERIFY(search);
            // Inside the dialog the callback searches, selects the first row and double-clicks it.
            // The card then shows make and model joined by a space, plus the plate.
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
        // Exit hides the card; the check is on visibility, not on destruction.
        press(card()->cmdEsci);
        QVERIFY(!card()->isVisible());
    }
};

ROTA_TEST(TestTripCard);

#include "tst_trip_card.moc"
