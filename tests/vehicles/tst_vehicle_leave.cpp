/*
 * Drives a vehicle card through each way of leaving it (navigation buttons, the search dialog,
 * new, duplicate, exit, window close and Ctrl+W) after typing, undoing typing, attaching a file or
 * loading a photo. Each case checks which question the card asks, where it ends up and what the
 * archive holds. Every test gets a fresh CardFixture in init, writes its own archive, and queues
 * each expected message box with the fixture's UI before the action that raises it, since the
 * boxes appear during that action.
 */
#include "CardFixture.h"

#include "TestMain.h"
#include "shared/CardChanges.h"
#include "shared/PictureButton.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QLabel>
#include <QPushButton>

using F = TSchedaVeicolo::Field;

namespace {
// Information text expected whenever a card already in the archive is saved over.
const QString kChanged = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
// Information text expected when cmdDuplica goes through and the copy becomes the card on screen.
const QString kDuplicated
    = QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                     "Al termine premere Salva per inserire la scheda in archivio.");

// What the card holds before the user leaves it.
enum class Typing { None, TypedAndDeleted, Typed, Attached, Photo };
} // namespace

// Leaving a vehicle card that holds changes not yet saved: every way of
// leaving asks first, and goes on, stays or saves as the user answers.
class TestVehicleLeave : public QObject {
    Q_OBJECT

    std::unique_ptr<CardFixture> fx;
    // The fixture's card window, taken again in init for every test.
    TfrmAutoparco* card = nullptr;

    // Card i with dates that exist and a plate of its own.
    static TSchedaVeicolo stored(int i)
    {
        TSchedaVeicolo rec = CardFixture::sample(i);
        // Each of the five date fields gets the same value built from i.
        for (F f : {F::Lettura, F::ScadRevisione, F::ScadTagliando, F::ScadAssicurazione, F::ScadBollo})
            rec[f] = QStringLiteral("0%1/03/2025").arg(i);
        // A plate of its own per card: for i = 3 it is AB3CD, the plate the "pick" way searches
        // for.
        rec[F::Targa] = QStringLiteral("AB%1CD").arg(i);
        return rec;
    }
    void writeArchive(int n) const
    {
        // Records are encoded and joined in order, so record i sits at position i of the archive.
        QByteArray bytes;
        for (int i = 1; i <= n; ++i)
            bytes += stored(i).encode();
        fx->env.writeFile(QString::fromLatin1(kArchivioVeicoli), bytes);
    }

    // Leaves the card the way `how` names.
    void leave(const QString& how)
    {
        // Goes through the window's own close path, as the title bar button would.
        if (how == QLatin1String("close")) {
            card->close();
        } else if (how == QLatin1String("Ctrl+W")) {
            // Sent to txtNote rather than to the window, so the shortcut travels the same route as
            // a key typed in a box.
            QTest::keyClick(card->txtNote, Qt::Key_W, Qt::ControlModifier);
        } else if (how == QLatin1String("pick")) {
            // The search dialog is modal, so its handler is registered before cmdTrovaClick opens
            // it. It searches for AB3CD, which stored(3) gave card 3, and double-clicks the one
            // row found, moving the card to position 3.
            fx->env.ui.onModal([](QDialog& dialog) {
                auto& search = static_cast<TfrmTrovaAutomezzi&>(dialog);
                search.findChild<QLineEdit*>(QStringLiteral("txtTarga"))->setText(QStringLiteral("AB3CD"));
                search.btnCercaClick();
                search.lstRecords->selectRow(0);
                search.lstRecordsDblClick();
            });
            card->cmdTrovaClick();
        } else {
            // Any other value must be the object name of a PictureButton on the card, such as
            // cmdAvanti or cmdEsci; the click runs that button's own handler.
            card->findChild<PictureButton*>(how)->click();
        }
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<CardFixture>();
        card = fx->card;
        // Waiting for activation lets focus and key events reach the card's widgets.
        QVERIFY(QTest::qWaitForWindowActive(card));
    }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void leavingAChangedCardAsksFirst_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("typing");
        QTest::addColumn<int>("answer");     // -1: no question
        QTest::addColumn<QString>("position"); // on screen afterwards; "closed": the window closed
        QTest::addColumn<QString>("note");     // txtNote afterwards (on a closed window: not looked at)
        QTest::addColumn<bool>("saved");       // card 2 holds the typing afterwards
        const int none = -1, yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No),
                  cancel = int(MessageAnswer::Cancel);
        const int untouched = int(Typing::None), undone = int(Typing::TypedAndDeleted), typed = int(Typing::Typed);
        // Where each way lands from card 2 of 3, and the note shown there; cmdNuovo leaves an
        // empty position and note, and the three closing ways leave no window to look at.
        const struct { const char* how; const char* goesTo; const char* noteThere; } ways[] = {
            {"cmdPrimo", "1", "Note 1"}, {"cmdIndietro", "1", "Note 1"}, {"cmdAvanti", "3", "Note 3"},
            {"cmdUltimo", "3", "Note 3"}, {"pick", "3", "Note 3"}, {"cmdNuovo", "", ""},
            {"cmdEsci", "closed", ""}, {"close", "closed", ""}, {"Ctrl+W", "closed", ""},
        };
        // Five rows per way. With no change or with the typing undone, nothing is asked or saved.
        // With real typing, Sì saves card 2 before leaving, No leaves without saving, and Annulla
        // stays on card 2 with the typing still in the box. The 9 ways give 45 rows.
        for (const auto& way : ways) {
                        QTest::addRow("%s, no changes", way.how) << QString::fromUtf8(way.how) << untouched << none << QString::fromUtf8(way.goesTo) << QString::fromUtf8(way.noteThere) << false;
            QTest::addRow("%s, typed and deleted", way.how) << QString::fromUtf8(way.how) << undone << none << QString::fromUtf8(way.goesTo) << QString::fromUtf8(way.noteThere) << false;
            QTest::addRow("%s, Sì", way.how) << QString::fromUtf8(way.how) << typed << yes << QString::fromUtf8(way.goesTo) << QString::fromUtf8(way.noteThere) << true;
            QTest::addRow("%s, No", way.how) << QString::fromUtf8(way.how) << typed << no << QString::fromUtf8(way.goesTo) << QString::fromUtf8(way.noteThere) << false;
            QTest::addRow("%s, Annulla", way.how) << QString::fromUtf8(way.how) << typed << cancel << "2" << "scritto ora" << false;
        }
        // Duplicating keeps the boxes in the copy: No leaves card 2 as stored, the copy holds the typing.
        QTest::newRow("cmdDuplica, no changes") << "cmdDuplica" << untouched << none << "" << "Note 2" << false;
        QTest::newRow("cmdDuplica, Sì") << "cmdDuplica" << typed << yes << "" << "scritto ora" << true;
        QTest::newRow("cmdDuplica, No") << "cmdDuplica" << typed << no << "" << "scritto ora" << false;
        // Annulla stops the duplication as well: still position 2, typing kept.
        QTest::newRow("cmdDuplica, Annulla") << "cmdDuplica" << typed << cancel << "2" << "scritto ora" << false;
        // clang-format on
    }
    void leavingAChangedCardAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(int, typing);
        QFETCH(int, answer);
        QFETCH(QString, position);
        QFETCH(QString, note);
        QFETCH(bool, saved);
        writeArchive(3);
        // Two steps forward from the fresh card reach card 2, as the next check requires.
        card->cmdAvantiClick();
        card->cmdAvantiClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("2"));
        card->txtNote->setFocus();
        if (typing != int(Typing::None)) {
            // " scritto ora" is 12 characters including its leading space, so the 12 Backspaces
            // below remove exactly it and leave "Note 2" as stored; the card must then see no
            // change and ask nothing.
            QTest::keyClicks(card->txtNote, QStringLiteral(" scritto ora"));
            if (typing == int(Typing::TypedAndDeleted)) {
                for (int i = 0; i < 12; ++i)
                    QTest::keyClick(card->txtNote, Qt::Key_Backspace);
            } else {
                // Replaces the whole note so that a save stores exactly "scritto ora", which the
                // final check compares against.
                card->txtNote->setText(QStringLiteral("scritto ora"));
            }
        }
        // Expectations are queued in the order the card shows them: the question, then the save
        // notice, then the duplication notice.
        if (answer >= 0)
            fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer(answer));
        if (saved)
            fx->env.ui.expectMessage(MessageKind::Information, kChanged);
        // Only a duplication that goes through, that is any row but Annulla, shows the notice
        // about the copy.
        if (how == QLatin1String("cmdDuplica") && position.isEmpty())
            fx->env.ui.expectMessage(MessageKind::Information, kDuplicated);

        leave(how);

        if (position == QLatin1String("closed")) {
            QVERIFY(!card->isVisible());
        } else {
            QVERIFY(card->isVisible());
            QCOMPARE(card->lblPosizione->text(), position);
            QCOMPARE(card->txtNote->text(), note);
        }
        // Only Sì writes into card 2; every other row leaves the note that writeArchive stored.
        QCOMPARE(fx->storedRecord(2)[F::Note], saved ? QStringLiteral("scritto ora") : QStringLiteral("Note 2"));
        // Three records in every row: Sì saves over card 2 rather than adding one, and a new or
        // duplicated card is never saved here.
        QCOMPARE(fx->archiveCount(), 3);
    }

    // Attachments and the photo are part of the card as much as its boxes.
    void attachmentsAndPhotoCountAsChanges_data()
    {
        // clang-format off
        QTest::addColumn<int>("typing");
        QTest::newRow("an attachment applied") << int(Typing::Attached);
        QTest::newRow("a photo loaded") << int(Typing::Photo);
        // clang-format on
    }
    void attachmentsAndPhotoCountAsChanges()
    {
        QFETCH(int, typing);
        writeArchive(3);
        card->cmdPrimoClick();
        // A file name in lblFile02 stands for an applied attachment; the photo row goes through
        // the picker with a 40x30 red JPEG.
        if (typing == int(Typing::Attached)) {
            card->lblFile02->setText(QStringLiteral("libretto.pdf"));
        } else {
            fx->env.ui.answerOpenFile(fx->writePicture(QStringLiteral("rossa.jpg"), {40, 30}, Qt::red, "JPG"));
            card->btnCaricaFotoClick();
        }
        // Annulla keeps the card on position 1, which shows the change was noticed at all.
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::Cancel);
        card->cmdAvantiClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
    }

    void removingTheDefaultPictureIsNoChange()
    {
        writeArchive(2);
        card->cmdPrimoClick(); // no photo file: the default picture
        // Removing the photo of a card that shows the default picture changes nothing.
        card->btnCancFotoClick();
        // No question is queued, so the step to card 2 goes through unasked.
        card->cmdAvantiClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("2"));
    }

    // Sì on a card that cannot be saved stays on it, with the reason told.
    void yesOnACardThatCannotBeSavedStays()
    {
        writeArchive(2);
        card->cmdPrimoClick();
        // An empty model is what makes the save fail; the warning follows right after Sì.
        card->txtModello->clear();
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::Yes);
        fx->env.ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il modello del veicolo."));
        // The move is abandoned: still on card 1, with the model empty and focused for the user to
        // fill in.
        card->cmdUltimoClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
        QVERIFY(card->txtModello->text().isEmpty());
        QVERIFY(card->txtModello->hasFocus());
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::Yes);
        fx->env.ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il modello del veicolo."));
        // Closing follows the same path: after Sì and the warning the window stays open, and card
        // 1's stored model is untouched.
        card->close();
        QVERIFY(card->isVisible());
        QCOMPARE(fx->storedRecord(1)[F::Modello], QStringLiteral("Modello 1"));
    }

    // Sì on a new card appends it, then goes where the user was going.
    void yesOnANewCardAppendsItFirst()
    {
        writeArchive(2);
        // A fresh card is a new one; these four boxes are filled so that its save can go through.
        card->txtTipo->setText(QStringLiteral("Autovettura"));
        card->txtMarca->setText(QStringLiteral("Fiat"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(QStringLiteral("ZZ999ZZ"));
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::Yes);
        fx->env.ui.expectMessage(MessageKind::Information,
                                 QStringLiteral("La scheda corrente è stata inserita in archivio."));
        // Sì appends the new card as record 3, and only then does cmdPrimo move to card 1.
        card->cmdPrimoClick();
        QCOMPARE(fx->archiveCount(), 3);
        QCOMPARE(fx->storedRecord(3)[F::Targa], QStringLiteral("ZZ999ZZ"));
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
    }

    // A saved card has nothing left to ask about.
    void aSavedCardMovesOnAtOnce()
    {
        writeArchive(2);
        card->cmdPrimoClick();
        card->txtNote->setText(QStringLiteral("salvata"));
        fx->env.ui.expectMessage(MessageKind::Information, kChanged);
        // After this save the card matches the archive, so cmdAvanti asks no question.
        card->cmdSalvaClick();
        card->cmdAvantiClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("2"));
    }
};

#include "tst_vehicle_leave.moc"

ROTA_TEST(TestVehicleLeave);
