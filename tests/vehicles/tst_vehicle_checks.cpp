/*
 * Drives the vehicle card through its save checks and print preview. Each test slot gets a fresh
 * CardFixture from init and works on the card it holds. Expected messages are registered with
 * expectMessage before the click that raises them. After the click, the slot checks the archive's
 * card count and which box has focus. The plate tests first write three encoded records into the
 * archive file, so the duplicate search has cards 1 to 3 to find.
 */
#include "CardFixture.h"

#include "TestMain.h"
#include "reports/PreviewDialog.h"
#include "shared/PictureButton.h"
#include "vehicles/AnteprimaAutomezzo.h"

#include <QLabel>
#include <QPushButton>

using F = TSchedaVeicolo::Field;

namespace {
// Expected after a new card is saved. kChanged is expected when a card already stored is saved
// again.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kChanged = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// Builds the exact warning text the card shows, with the box caption in quotes, so it must match
// the card's wording and \r\n breaks character for character.
QString dateWarning(const QString& caption)
{
    return QStringLiteral("Attenzione: la data indicata nel campo \"%1\" non è valida.\r\n\r\nIndicare una data "
                          "esistente nella forma gg/mm/aaaa, con l'anno compreso tra il 1900 e il 2100.")
        .arg(caption);
}
} // namespace

// What the vehicle card checks before it keeps a card: dates that exist, a
// plate no other card has; and where the focus goes after the print preview.
class TestVehicleChecks : public QObject {
    Q_OBJECT

    std::unique_ptr<CardFixture> fx;
    // Owned by fx and taken again from each new fixture in init.
    TfrmAutoparco* card = nullptr;

    // The default plate matches nothing in the empty archive of the date tests, so no duplicate
    // question comes up there.
    void fillRequired(const QString& targa = QStringLiteral("AB123CD"))
    {
        card->txtTipo->setText(QStringLiteral("Autovettura"));
        card->txtMarca->setText(QStringLiteral("Fiat"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(targa);
    }
    // Record order fixes the card numbers the messages name. For example, "ab123cd" as card 3
    // matches AB123CD as card 1 once case is ignored, which gives "nelle schede n. 1, 3".
    void writePlates(const QStringList& plates) const
    {
        QByteArray bytes;
        for (const QString& plate : plates) {
            TSchedaVeicolo rec;
            rec[F::Tipo] = QStringLiteral("Autovettura");
            rec[F::Marca] = QStringLiteral("Fiat");
            rec[F::Modello] = QStringLiteral("Panda");
            rec[F::Targa] = plate;
            bytes += rec.encode();
        }
        fx->env.writeFile(QString::fromLatin1(kArchivioVeicoli), bytes);
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture per slot keeps archive contents and pending messages from carrying over
        // between rows.
        fx = std::make_unique<CardFixture>();
        card = fx->card;
        // The focus checks below only hold once the card is the active window.
        QVERIFY(QTest::qWaitForWindowActive(card));
    }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    // Digits typed in a date box fill gg/mm/aaaa; any other key still opens the calendar.
    void digitsTypedFillTheDateForm()
    {
        card->txtScadBollo->setFocus(Qt::MouseFocusReason);
        // Four digits give day and month, and the slashes are inserted after each: "0503" becomes
        // "05/03/".
        QTest::keyClicks(card->txtScadBollo, QStringLiteral("0503"));
        QCOMPARE(card->txtScadBollo->text(), QStringLiteral("05/03/"));
        QTest::keyClicks(card->txtScadBollo, QStringLiteral("2025"));
        QCOMPARE(card->txtScadBollo->text(), QStringLiteral("05/03/2025"));
        // Delete empties the whole box, not just one character.
        QTest::keyClick(card->txtScadBollo, Qt::Key_Delete);
        QVERIFY(card->txtScadBollo->text().isEmpty());
    }

    // Saving with a date that does not exist warns, names the box and goes back to it.
    void saveRefusesDatesThatDoNotExist_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("saved");
        QTest::newRow("31 February") << "txtScadBollo" << "Scad. bollo" << "31/02/2024" << false;
        // 2024 is a leap year, so this date exists and the save goes through.
        QTest::newRow("29 February, leap year") << "txtScadBollo" << "Scad. bollo" << "29/02/2024" << true;
        QTest::newRow("29 February, common year") << "txtScadRevisione" << "Scad. revisione" << "29/02/2025" << false;
        QTest::newRow("day 0") << "txtLettura" << "Data lettura" << "00/01/2025" << false;
        // The year is past the 1900–2100 range the warning states.
        QTest::newRow("2101") << "txtScadTagliando" << "Scad. tagliando" << "01/01/2101" << false;
        QTest::newRow("half typed") << "txtScadAssicurazione" << "Scad. assicurazione" << "05/03/" << false;
        // An empty date box is accepted.
        QTest::newRow("blank") << "txtScadAssicurazione" << "Scad. assicurazione" << "" << true;
        // clang-format on
    }
    void saveRefusesDatesThatDoNotExist()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        QFETCH(QString, date);
        QFETCH(bool, saved);
        fillRequired();
        // Looked up by objectName, so each "box" value must match the object name of the widget.
        QLineEdit* field = card->findChild<QLineEdit*>(box);
        field->setText(date);
        // Rows that save expect only the insert message; the others expect the warning naming
        // their caption.
        fx->env.ui.expectMessage(saved ? MessageKind::Information : MessageKind::Warning,
                                 saved ? kInserted : dateWarning(caption));
        card->cmdSalvaClick();
        QCOMPARE(fx->archiveCount(), saved ? 1 : 0);
        if (!saved)
            QVERIFY(field->hasFocus());
    }

    // Leaving a date box holding a date that does not exist warns at once.
    void leavingAnImpossibleDateWarns()
    {
        card->txtLettura->setFocus(Qt::MouseFocusReason);
        // Eight digits fill the form as "31/02/2024", a date that does not exist.
        QTest::keyClicks(card->txtLettura, QStringLiteral("31022024"));
        fx->env.ui.expectMessage(MessageKind::Warning, dateWarning(QStringLiteral("Data lettura")));
        QTest::keyClick(card->txtLettura, Qt::Key_Return); // Enter moves on to the next box
        // QTRY is used because the warning comes from the leave handling after Return, not
        // synchronously.
        QTRY_COMPARE(fx->env.ui.messages().size(), 1);
        QTRY_VERIFY(card->txtLettura->hasFocus());
    }

    // A plate another card has (case and blanks aside) is asked about, naming that card.
    void duplicatePlateAsksBeforeSaving_data()
    {
        // clang-format off
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("onScreen"); // 0: a new card
        QTest::addColumn<QString>("where"); // empty: no question
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        const int yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No);
        // ZZ999ZZ matches no stored card, so no question comes up.
        QTest::newRow("a plate of its own") << "ZZ999ZZ" << 0 << "" << yes << true;
        QTest::newRow("another card's plate, Sì") << "EF456GH" << 0 << "nella scheda n. 2" << yes << true;
        QTest::newRow("another card's plate, No") << "EF456GH" << 0 << "nella scheda n. 2" << no << false;
        // Blanks and case are ignored when plates are compared, so this row still finds card 2.
        QTest::newRow("blanks and small letters") << "ef 456 gh" << 0 << "nella scheda n. 2" << no << false;
        QTest::newRow("two other cards") << "AB123CD" << 0 << "nelle schede n. 1, 3" << no << false;
        // The card's own stored record does not count as a duplicate.
        QTest::newRow("its own plate, stored") << "EF456GH" << 2 << "" << yes << true;
        // Card 3 ("ab123cd") still matches, although card 1 itself is excluded.
        QTest::newRow("stored, another's too") << "AB123CD" << 1 << "nella scheda n. 3" << yes << true;
        // clang-format on
    }
    void duplicatePlateAsksBeforeSaving()
    {
        QFETCH(QString, plate);
        QFETCH(int, onScreen);
        QFETCH(QString, where);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        writePlates({QStringLiteral("AB123CD"), QStringLiteral("EF456GH"), QStringLiteral("ab123cd")});
        if (onScreen > 0) {
            // Setting the position label makes the save a change of that stored card, so the text
            // expected after saving is kChanged.
            card->lblPosizione->setText(QString::number(onScreen));
            fillRequired(plate);
        } else {
            fillRequired(plate);
        }
        if (!where.isEmpty())
            fx->env.ui.expectMessage(MessageKind::Confirmation,
                                     QStringLiteral("Attenzione: la targa %1 è già presente %2 dell'archivio.\r\n\r\n"
                                                    "Si vuole salvare comunque la scheda?")
                                         .arg(plate.trimmed(), where),
                                     MessageAnswer(answer));
        if (saved)
            fx->env.ui.expectMessage(MessageKind::Information, onScreen > 0 ? kChanged : kInserted);
        card->cmdSalvaClick();
        // Only a new card that is saved adds a fourth record; a change or a refusal leaves three.
        QCOMPARE(fx->archiveCount(), onScreen == 0 && saved ? 4 : 3);
        if (!saved)
            QVERIFY(card->txtTarga->hasFocus());
    }

    // After the print preview the card's keys work at once: the focus is back in its box.
    void focusComesBackAfterThePreview()
    {
        card->txtModello->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(card->txtModello->hasFocus());
        // The handlers nest because printing from the sheet opens the preview as a second modal
        // dialog. The inner handler must be registered before btnStampa is clicked.
        fx->env.ui.onModal([&](QDialog& dialog) {
            auto* sheet = qobject_cast<TfrmAnteprimaAutomezzo*>(&dialog);
            QVERIFY(sheet);
            fx->env.ui.onModal([&](QDialog& shown) {
                auto* preview = qobject_cast<PreviewDialog*>(&shown);
                QVERIFY(preview);
                // Activating the preview makes focus really leave the card before it is closed.
                preview->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(preview));
                preview->btnChiudi->click();
            });
            sheet->btnStampa->click();
        });
        card->cmdAnteprima->click();
        QTRY_VERIFY(card->isActiveWindow());
        // After both dialogs close, focus must be back in the box that held it, not merely on the
        // card window.
        QCOMPARE(QApplication::focusWidget(), card->txtModello);
        // A key now reaches the box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        // txtModello was empty, so "X" proves the key reached it.
        QCOMPARE(card->txtModello->text(), QStringLiteral("X"));
    }
};

#include "tst_vehicle_checks.moc"

ROTA_TEST(TestVehicleChecks);
