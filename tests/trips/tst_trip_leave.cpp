/*
 * Tests what the trip card does when the user leaves a card that holds unsaved changes, and which
 * texts a save refuses. Each test builds an archive of trips from `storedTrip`, moves to a card
 * and edits it. Before acting, it queues on `fx->env.ui` the messages it expects, with the
 * scripted answers. It then checks what is on screen, which box has focus and what the archive
 * holds. The data-driven tests build their rows in the `_data` slot, and the matching slot reads
 * each row with `QFETCH`.
 */
#include "TripFixture.h"

#include "TestMain.h"
#include "shared/CardChanges.h"
#include "shared/PictureButton.h"
#include "shared/core/Settings.h"
#include "trips/TrovaServizi.h"

#include <QLabel>

using F = TSchedaViaggio::Field;

namespace {
// Information text expected after a new card is stored by Salva
// (`implausibleDistanceAsksBeforeSaving`). `kRewritten` is expected when changes to an existing
// trip are saved, and `kDuplicated` when a duplication goes ahead.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kRewritten
    = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kDuplicated
    = QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                     "Al termine premere Salva per inserire la scheda in archivio.");

// Trip i with dates and times that exist, the return after the departure, a short distance.
TSchedaViaggio storedTrip(int i)
{
    TSchedaViaggio rec = TripFixture::sample(i);
    // The leading "0" gives a valid day only for i from 1 to 9, e.g. i = 2 gives "02/03/2025".
    // Departure and return fall on the same day, 08:00 to 18:30.
    rec[F::DataPartenza] = QStringLiteral("0%1/03/2025").arg(i);
    rec[F::OraPartenza] = QStringLiteral("08:00");
    rec[F::DataRientro] = QStringLiteral("0%1/03/2025").arg(i);
    rec[F::OraRientro] = QStringLiteral("18:30");
    // The five refuelling groups sit five fields apart in the enum, so `DataRif01 + r * 5` reaches
    // the date of refuelling r+1. Empty dates and times, and zero litres and amounts, leave the
    // refuelling boxes nothing the save checks could refuse.
    for (int r = 0; r < 5; ++r) {
        rec[static_cast<F>(F::DataRif01 + r * 5)] = QString();
        rec[static_cast<F>(F::OraRif01 + r * 5)] = QString();
        rec[static_cast<F>(F::Litri01 + r * 5)] = QStringLiteral("0");
        rec[static_cast<F>(F::Importo01 + r * 5)] = QStringLiteral("0,0000");
    }
    rec[F::LitriTot] = QStringLiteral("0");
    rec[F::ImportoTot] = QStringLiteral("0,0000");
    rec[F::TotViaggiatori] = QStringLiteral("1");
    // 1200 − 1000 = 200 km, matching `KmPercorsi` and well under the 5000 km bound tested below.
    rec[F::KmPartenza] = QStringLiteral("1000");
    rec[F::KmRientro] = QStringLiteral("1200");
    rec[F::KmPercorsi] = QStringLiteral("200");
    return rec;
}
} // namespace

// Leaving a trip card that holds changes not yet saved, and the checks of a
// save: dates and times that exist, a return after the departure, a distance
// a trip can cover.
class TestTripLeave : public QObject, public TripCardTest {
    Q_OBJECT

    void writeTrips(int n) const
    {
        QList<TSchedaViaggio> trips;
        for (int i = 1; i <= n; ++i)
            trips << storedTrip(i);
        // The trips are stored in order, so trip i is the i-th card reached with Avanti.
        fx->writeArchive(trips);
    }
    // `how` is "close" to close the window, "pick" to choose a trip through the search, or else
    // the object name of a `PictureButton` on the card, which gets clicked.
    void leave(const QString& how)
    {
        if (how == QLatin1String("close")) {
            card()->close();
        } else if (how == QLatin1String("pick")) {
            // The handler must be registered before `cmdTrovaClick`, because the search runs as a
            // modal dialog. The handler then drives it: it looks for "Luogo 3" and double-clicks
            // the first result, which is trip 3.
            fx->env.ui.onModal([](QDialog& dialog) {
                auto& search = static_cast<TfrmTrovaServizi&>(dialog);
                search.findChild<QLineEdit*>(QStringLiteral("txtLuogo"))->setText(QStringLiteral("Luogo 3"));
                search.btnCercaClick();
                search.lstRecords->selectRow(0);
                search.lstRecordsDblClick();
            });
            card()->cmdTrovaClick();
        } else {
            card()->findChild<PictureButton*>(how)->click();
        }
    }
    // Card 2 on screen.
    void showSecond()
    {
        writeTrips(3);
        // Two steps forward from the card shown at start land on card 2, as the comparison
        // confirms.
        card()->cmdAvantiClick();
        card()->cmdAvantiClick();
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("2"));
    }

private Q_SLOTS:
    // `init` and `cleanup` run around every test and every data row, so each row starts from a
    // fresh fixture.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void leavingAChangedCardAsksFirst_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("typed");
        // `none` = -1 marks rows where no question must appear. The other answers are stored as
        // ints because a column holds one type.
        QTest::addColumn<int>("answer");       // -1: no question
        QTest::addColumn<QString>("position"); // on screen afterwards; "closed": the window closed
        QTest::addColumn<QString>("luogo");    // txtLuogo afterwards (not looked at on a closed window)
        QTest::addColumn<bool>("saved");       // trip 2 holds the typing afterwards
        const int none = -1, yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No),
                  cancel = int(MessageAnswer::Cancel);
        // For each way of leaving, the card it reaches and the `txtLuogo` shown there. `cmdNuovo`
        // reaches an empty, unnumbered card, and the window ways read "closed".
        const struct { const char* how; const char* goesTo; const char* luogoThere; } ways[] = {
            {"cmdPrimo", "1", "Luogo 1"}, {"cmdIndietro", "1", "Luogo 1"}, {"cmdAvanti", "3", "Luogo 3"},
            {"cmdUltimo", "3", "Luogo 3"}, {"pick", "3", "Luogo 3"}, {"cmdNuovo", "", ""},
            {"cmdEsci", "closed", ""}, {"close", "closed", ""},
        };
        for (const auto& way : ways) {
                        // Without typing no question is asked, the way goes through and trip 2
                        // stays "Luogo 2". Sì saves "Roma" into trip 2, then leaves. No leaves and
                        // drops the typing.
                        QTest::addRow("%s, no changes", way.how) << QString::fromUtf8(way.how) << false << none << QString::fromUtf8(way.goesTo) << QString::fromUtf8(way.luogoThere) << false;
            QTest::addRow("%s, Sì", way.how) << QString::fromUtf8(way.how) << true << yes << QString::fromUtf8(way.goesTo) << QString::fromUtf8(way.luogoThere) << true;
            QTest::addRow("%s, No", way.how) << QString::fromUtf8(way.how) << true << no << QString::fromUtf8(way.goesTo) << QString::fromUtf8(way.luogoThere) << false;
            // Annulla cancels the way out in every case: card 2 stays on screen still showing the
            // typed "Roma", and nothing is saved.
            QTest::addRow("%s, Annulla", way.how) << QString::fromUtf8(way.how) << true << cancel << "2" << "Roma" << false;
        }
        // Duplication yields an unnumbered card ("") that keeps the texts on screen. It carries
        // "Luogo 2" when nothing was typed and "Roma" after Sì or No. Only Sì writes "Roma" into
        // trip 2.
        QTest::newRow("cmdDuplica, no changes") << "cmdDuplica" << false << none << "" << "Luogo 2" << false;
        QTest::newRow("cmdDuplica, Sì") << "cmdDuplica" << true << yes << "" << "Roma" << true;
        QTest::newRow("cmdDuplica, No") << "cmdDuplica" << true << no << "" << "Roma" << false;
        QTest::newRow("cmdDuplica, Annulla") << "cmdDuplica" << true << cancel << "2" << "Roma" << false;
        // clang-format on
    }
    void leavingAChangedCardAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(QString, position);
        QFETCH(QString, luogo);
        QFETCH(bool, saved);
        showSecond();
        if (typed)
            card()->txtLuogo->setText(QStringLiteral("Roma"));
        // Expectations are queued in the order the messages must come: the question, then the save
        // notice, then the duplication notice.
        if (answer >= 0)
            fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer(answer));
        if (saved)
            fx->env.ui.expectMessage(MessageKind::Information, kRewritten);
        // An empty position with `cmdDuplica` means the duplication went ahead. The Annulla row
        // has "2" there and gets no duplication notice.
        if (how == QLatin1String("cmdDuplica") && position.isEmpty())
            fx->env.ui.expectMessage(MessageKind::Information, kDuplicated);

        leave(how);

        if (position == QLatin1String("closed")) {
            QVERIFY(!card()->isVisible());
        } else {
            QVERIFY(card()->isVisible());
            QCOMPARE(card()->lblPosizione->text(), position);
            QCOMPARE(card()->txtLuogo->text(), luogo);
        }
        // Trip 2 is read back from the archive. The count stays 3 in every row: neither Nuovo nor
        // Duplica stores a record on its own.
        QCOMPARE(fx->storedRecord(2)[F::Luogo], saved ? QStringLiteral("Roma") : QStringLiteral("Luogo 2"));
        QCOMPARE(fx->archiveCount(), 3);
    }

    // After typing "xyz" and three backspaces, the box holds its loaded text again. Avanti then
    // moves to card 3 with no question, so the keystrokes alone do not count as a change.
    void typingAndDeletingIsNoChange()
    {
        showSecond();
        focusBox(card()->txtScopo);
        QTest::keyClicks(card()->txtScopo, QStringLiteral("xyz"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(card()->txtScopo, Qt::Key_Backspace);
        press(card()->cmdAvanti);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("3"));
    }

    // An attachment name set on `lblFile01` counts as a change. Annulla keeps card 2 and the name.
    void appliedAttachmentsCountAsChanges()
    {
        showSecond();
        card()->lblFile01->setText(QStringLiteral("biglietto.pdf"));
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::Cancel);
        press(card()->cmdPrimo);
        QCOMPARE(card()->lblPosizione->text(), QStringLiteral("2"));
        QCOMPARE(card()->lblFile01->text(), QStringLiteral("biglietto.pdf"));
    }

    // With `txtLuogo` emptied, Sì on closing tries a save, which is refused with the warning. The
    // window stays open, focus goes to the empty box, and trip 2 keeps "Luogo 2".
    void yesOnACardThatCannotBeSavedStays()
    {
        showSecond();
        card()->txtLuogo->clear();
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::Yes);
        fx->env.ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il luogo di destinazione."));
        card()->close();
        QVERIFY(card()->isVisible());
        QVERIFY(card()->txtLuogo->hasFocus());
        QCOMPARE(fx->storedRecord(2)[F::Luogo], QStringLiteral("Luogo 2"));
    }

    // Impossible dates and times, and a return before the departure, stop a save naming the box.
    void saveRefusesImpossibleDatesTimesAndOrder_data()
    {
        // clang-format off
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focus");
        // `%1` is the label of the box the warning names, e.g. "Ora rientro".
        const QString time = QStringLiteral("Attenzione: l'ora indicata nel campo \"%1\" non è valida.\r\n\r\n"
                                            "Indicare un'ora esistente nella forma hh:mm, da 00:00 a 23:59.");
        const QString date = QStringLiteral("Attenzione: la data indicata nel campo \"%1\" non è valida.\r\n\r\n"
                                            "Indicare una data esistente nella forma gg/mm/aaaa, con l'anno "
                                            "compreso tra il 1900 e il 2100.");
        // The rows cover an hour and minutes out of range, a dot instead of a colon, 24:10, a day
        // February lacks, and a year above 2100.
        QTest::newRow("return time 25:99") << "txtOraRientro" << "25:99" << time.arg("Ora rientro") << "txtOraRientro";
        QTest::newRow("departure time 9.30") << "txtOraPartenza" << "9.30" << time.arg("Ora partenza") << "txtOraPartenza";
        QTest::newRow("refuelling time") << "txtOraRif02" << "24:10" << time.arg("Ora del 2° rifornimento") << "txtOraRif02";
        QTest::newRow("return 31 February") << "txtDataRientro" << "31/02/2025" << date.arg("Data rientro") << "txtDataRientro";
        QTest::newRow("refuelling date in 2101") << "txtDataRif05" << "01/01/2101" << date.arg("Data del 5° rifornimento") << "txtDataRif05";
        // Trip 2 leaves on 02/03/2025, so a return on 01/03/2025 is the day before.
        QTest::newRow("return the day before")
            << "txtDataRientro" << "01/03/2025"
            << "Attenzione: la data di rientro non può precedere la data di partenza.\r\n\r\nCorreggere il campo \"Data rientro\"."
            << "txtDataRientro";
        // On the same day, departure is 08:00 and a return at 07:45 comes earlier.
        QTest::newRow("return earlier that day")
            << "txtOraRientro" << "07:45"
            << "Attenzione: l'ora di rientro non può precedere l'ora di partenza dello stesso giorno.\r\n\r\nCorreggere il campo \"Ora rientro\"."
            << "txtOraRientro";
        // clang-format on
    }
    void saveRefusesImpossibleDatesTimesAndOrder()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QFETCH(QString, focus);
        showSecond();
        // The archive is compared byte for byte, so a refused save must write nothing at all.
        const QByteArray before = fx->archiveBytes();
        fx->box(boxName)->setText(text);
        fx->env.ui.expectMessage(MessageKind::Warning, warning);
        press(card()->cmdSalva);
        QCOMPARE(fx->archiveBytes(), before);
        QVERIFY(fx->box(focus)->hasFocus());
        // The refused text stays in its box for the user to correct.
        QCOMPARE(fx->box(boxName)->text(), text);
    }

    // Digits typed in a date box take the form gg/mm/aaaa; leaving it with a
    // date that does not exist warns and comes back to it.
    void typedDatesAreCheckedWhenTheBoxIsLeft_data()
    {
        // clang-format off
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("warned");
        // Slashes are inserted while digits are typed: "05032025" shows as "05/03/2025". 2024 is a
        // leap year, so 29 February exists. "0503" stops at "05/03/", which is not a date, and
        // 1899 is below the allowed years.
        QTest::newRow("a date") << "05032025" << "05/03/2025" << false;
        QTest::newRow("31 February") << "31022024" << "31/02/2024" << true;
        QTest::newRow("29 February, leap year") << "29022024" << "29/02/2024" << false;
        QTest::newRow("half a date") << "0503" << "05/03/" << true;
        QTest::newRow("1899") << "31121899" << "31/12/1899" << true;
        // clang-format on
    }
    void typedDatesAreCheckedWhenTheBoxIsLeft()
    {
        QFETCH(QString, digits);
        QFETCH(QString, shown);
        QFETCH(bool, warned);
        QLineEdit* date = card()->txtDataRif03;
        focusBox(date);
        QTest::keyClicks(date, digits);
        QCOMPARE(date->text(), shown);
        if (warned)
            fx->env.ui.expectMessage(
                MessageKind::Warning,
                QStringLiteral("Attenzione: la data indicata nel campo \"Data del 3° rifornimento\" "
                               "non è valida.\r\n\r\nIndicare una data esistente nella forma "
                               "gg/mm/aaaa, con l'anno compreso tra il 1900 e il 2100."));
        // Moving focus to the next box is what makes the date box run its check.
        card()->txtOraRif03->setFocus(Qt::TabFocusReason);
        if (warned)
            QTRY_VERIFY(date->hasFocus());
        // Pending events are run so that a late focus change or a second warning would show up
        // before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(date->hasFocus(), warned);
        QCOMPARE(fx->env.ui.messages().size(), warned ? 1 : 0);
    }

    // Two boxes that hold impossible texts never pass the warning back and forth.
    void twoWrongBoxesWarnOnce()
    {
        // Both time boxes hold impossible hours before either is checked. Leaving Partenza for
        // Rientro warns about Partenza and sends focus back.
        card()->txtOraPartenza->setText(QStringLiteral("25:00"));
        card()->txtOraRientro->setText(QStringLiteral("26:00"));
        focusBox(card()->txtOraPartenza);
        fx->env.ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Attenzione: l'ora indicata nel campo \"Ora partenza\" non è valida."
                           "\r\n\r\nIndicare un'ora esistente nella forma hh:mm, da 00:00 a 23:59."));
        card()->txtOraRientro->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(card()->txtOraPartenza->hasFocus());
        // Several event rounds give any queued leave check on Rientro time to fire. Focus must
        // still be on Partenza, with one warning only.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(card()->txtOraPartenza->hasFocus());
        QCOMPARE(fx->env.ui.messages().size(), 1);
    }

    // A trip longer than the bound (KmMassimiViaggio, 5000 by default) is asked about.
    void implausibleDistanceAsksBeforeSaving_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("kmRientro");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<QString>("question");
        const QString asked = QStringLiteral("Attenzione: il viaggio risulta di %1 km, più dei %2 km che un viaggio "
                                             "percorre al massimo.\r\n\r\nControllare i chilometri al rientro. Si "
                                             "vuole salvare comunque la scheda?");
        // The distance is `kmRientro` − 1000. 5200 gives 4200 km, within 5000, so nothing is
        // asked. 222303850 gives 222302850 km, and the question shows it without separators. With
        // the bound set to 800 in the ini file, 2000 gives 1000 km, which is asked about.
        QTest::newRow("a plausible trip") << QByteArray() << "5200" << -1 << QString();
        QTest::newRow("a mistyped reading, Sì") << QByteArray() << "222303850" << int(MessageAnswer::Yes)
                                                << asked.arg("222302850").arg(5000);
        QTest::newRow("a mistyped reading, No") << QByteArray() << "222303850" << int(MessageAnswer::No)
                                               << asked.arg("222302850").arg(5000);
        QTest::newRow("a lower bound") << QByteArray("[Viaggi]\r\nKmMassimiViaggio=800\r\n") << "2000"
                                       << int(MessageAnswer::No) << asked.arg("1000").arg(800);
        // clang-format on
    }
    void implausibleDistanceAsksBeforeSaving()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, kmRientro);
        QFETCH(int, answer);
        QFETCH(QString, question);
        // The ini file is written only for rows that supply one. The other rows run without it.
        if (!ini.isEmpty())
            fx->env.writeStored(QStringLiteral("rotamondo.ini"), ini);
        // The required boxes are filled so that only the distance can stop the save.
        fx->fillRequired();
        card()->txtKmPartenza->setText(QStringLiteral("1000"));
        card()->txtKmRientro->setText(kmRientro);
        if (answer >= 0)
            fx->env.ui.expectMessage(MessageKind::Confirmation, question, MessageAnswer(answer));
        // The card is stored when no question comes or when it is answered Sì. Both cases end in
        // the insertion notice.
        const bool stored = answer != int(MessageAnswer::No);
        if (stored)
            fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);
        QCOMPARE(fx->archiveCount(), stored ? 1 : 0);
        // On No, focus goes to the return reading and the card stays unnumbered, since nothing was
        // stored.
        if (!stored) {
            QVERIFY(card()->txtKmRientro->hasFocus());
            QVERIFY(card()->lblPosizione->text().isEmpty());
        }
    }
};

#include "tst_trip_leave.moc"

ROTA_TEST(TestTripLeave);
