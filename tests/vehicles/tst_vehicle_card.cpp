/*
 * Drives the vehicle card window through Qt Test: init builds a fresh CardFixture that owns the
 * test environment and the card, and cleanup releases it after every test and data row. Tests seed
 * the archive with writeArchive and act on the card through its PictureButtons, its click handlers
 * or key events. They then check the visible controls and the records and bytes the fixture reads
 * back from the archive. Each message box or modal dialog a command raises is queued on fx->env.ui
 * with expectMessage or onModal before the click that raises it, so those calls always precede the
 * action. Data-driven slots pair an _data table with the slot of the same name, which fetches its
 * columns.
 */
#include "CardFixture.h"

#include "TestMain.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/CardChanges.h"
#include "shared/FieldStyle.h"
#include "shared/Guida.h"
#include "shared/PictureButton.h"
#include "storage/ArchiveFile.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>

using F = TSchedaVeicolo::Field;

namespace {
// Information text expected when a browse command finds an archive with no cards; emptyArchive
// expects it for every browse button.
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
// Confirmation expected on the first save of a card that has no position yet, whether typed from
// scratch or duplicated.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
// Confirmation expected when a card that already has a position is saved, including the second
// save of a card just inserted.
const QString kChanged = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// findChild searches the whole child tree, so boxes inside group boxes are found too; a name that
// matches nothing gives null, which callers check with QVERIFY2 or use directly.
QLineEdit* boxNamed(TfrmAutoparco* card, const QString& name)
{
    return card->findChild<QLineEdit*>(name);
}
} // namespace

// The vehicle card: showing, browsing, saving and duplicating cards, and its keys.
class TestVehicleCard : public QObject {
    Q_OBJECT

    std::unique_ptr<CardFixture> fx;
    // Non-owning pointer into fx, refreshed in init so every test works on the window of its own
    // fixture.
    TfrmAutoparco* card = nullptr;

    // Fills the four boxes that saving checks (requiredFields shows each one is refused when
    // blank). The plate is fixed, so two cards filled this way share a plate. The type is a
    // parameter so a test can pass padded text and check that the stored value is trimmed.
    void fillRequired(const QString& tipo = QStringLiteral("Autovettura"))
    {
        card->txtTipo->setText(tipo);
        card->txtMarca->setText(QStringLiteral("Fiat"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(QStringLiteral("AB123CD"));
    }
    // Key and focus tests need the window active, otherwise focus changes and key clicks do not
    // land in the boxes; QVERIFY here returns only from this helper, so the calling test goes on
    // after recording the failure.
    void waitActive() { QVERIFY(QTest::qWaitForWindowActive(card)); }

private Q_SLOTS:
    void init()
    {
        // A new fixture for every test and data row means archive files, photos and window state
        // from one run never reach the next.
        fx = std::make_unique<CardFixture>();
        card = fx->card;
    }
    // Qt Test calls this after each test function and each data row, so the following init always
    // starts from nothing.
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void everyBoxHasItsNameLengthAndFont()
    {
        // Walks every data field by index: the box must be found under "txt" plus the record's
        // field name, and card->box must return that same widget, so object names and the
        // field-to-box mapping agree.
        for (int f = 0; f < SchedaVeicoloDef::DataFieldCount; ++f) {
            const auto field = static_cast<F>(f);
            const QString name = QStringLiteral("txt") + QLatin1String(TSchedaVeicolo::fieldName(field));
            QLineEdit* box = boxNamed(card, name);
            QVERIFY2(box, qPrintable(name));
            QCOMPARE(card->box(field), box);
            // Every box takes what its record field keeps, no more.
            QCOMPARE(box->maxLength(), TSchedaVeicolo::capacity(field));
            QVERIFY(box->font().bold());
            QCOMPARE(box->font().pointSize(), 12);
            QCOMPARE(box->font().family(), QStringLiteral("Verdana"));
        }
        // The six attachment labels exist but stay hidden; loadRecordFillsEveryControlFromItsField
        // reads them as the controls for the attachment fields.
        for (const char* name : {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"}) {
            auto* label = card->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(label && !label->isVisible(), name);
        }
        // Every toolbar and photo command is a PictureButton; navigation, archiveFailures and
        // everyCommandHasItsKeys reach the same buttons by these names through findChild.
        for (const char* name :
             {"cmdNuovo", "cmdDuplica",    "cmdSalva",     "cmdTrova",    "cmdFile",     "cmdAnteprima", "cmdStampa",
              "cmdPrimo", "cmdIndietro",   "cmdAvanti",    "cmdUltimo",   "cmdEsporta",  "cmdSlideshow", "cmdGuida",
              "cmdEsci",  "btnCaricaFoto", "btnSalvaFoto", "btnCancFoto", "btnZoomFoto", "btnCosti"})
            QVERIFY2(card->findChild<PictureButton*>(QLatin1String(name)), name);
        // At start the photo frame is visible at a fixed size, the blank picture is hidden and the
        // status line shows the ready text for a new card.
        QVERIFY(card->imgFoto->isVisible());
        QCOMPARE(card->imgFoto->size(), QSize(308, 173));
        QVERIFY(!card->imgBianco->isVisible());
        QCOMPARE(card->panInfo->text(), QStringLiteral("Pronto per registrare una nuova scheda..."));
    }

    void toolbarRunsLeftToRightInItsOrder()
    {
        // The position label is part of the row, between previous and next, so it must also sit in
        // order.
        const QList<QWidget*> order = {card->cmdNuovo,    card->cmdDuplica,   card->cmdSalva,  card->cmdTrova,
                                       card->cmdFile,     card->cmdAnteprima, card->cmdStampa, card->cmdPrimo,
                                       card->cmdIndietro, card->lblPosizione, card->cmdAvanti, card->cmdUltimo,
                                       card->cmdEsporta,  card->cmdSlideshow, card->cmdGuida,  card->cmdEsci};
        // Compares each widget's right edge with the next one's left edge in card coordinates, so
        // an overlap or a swapped pair fails and names the later widget.
        for (int i = 0; i + 1 < order.size(); ++i)
            QVERIFY2(order[i]->mapTo(card, QPoint()).x() + order[i]->width() <= order[i + 1]->mapTo(card, QPoint()).x(),
                     qPrintable(order[i + 1]->objectName()));
    }

    void showingTheWindowStartsABlankCard()
    {
        // A loaded card with a picture gives close something to reset.
        card->loadRecord(CardFixture::sample(4), 4);
        card->imgFoto->setPicture(QImage(50, 50, QImage::Format_RGB32));
        // Queued before close because closing raises the unsaved-changes question; answering No
        // drops the card, after which every box, the attachment label, the position and the
        // picture are reset and focus starts in the type box.
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        card->close();
        card->open();
        for (int f = 0; f < SchedaVeicoloDef::DataFieldCount; ++f)
            QVERIFY(card->box(static_cast<F>(f))->text().isEmpty());
        QVERIFY(card->lblFile02->text().isEmpty());
        QVERIFY(card->lblPosizione->text().isEmpty());
        QVERIFY(fx->isDefaultPicture());
        QCOMPARE(card->focusWidget(), card->txtTipo);
    }

    void navigation_data()
    {
        // clang-format off
        QTest::addColumn<int>("records");
        // A position of 0 means a new card: loadRecord is skipped and the position label stays
        // empty.
        QTest::addColumn<int>("onScreen"); // 0: a new card
        QTest::addColumn<QString>("command");
        // From a new card, previous and next both go to card 1 since there is no position to step
        // from; a 0 here means the click leaves the card as it was.
        QTest::addColumn<int>("shown");    // 0: nothing happens
        // From a new card.
        QTest::newRow("new, first") << 5 << 0 << "cmdPrimo" << 1;
        QTest::newRow("new, previous") << 5 << 0 << "cmdIndietro" << 1;
        QTest::newRow("new, next") << 5 << 0 << "cmdAvanti" << 1;
        QTest::newRow("new, last") << 5 << 0 << "cmdUltimo" << 5;
        // On card 1.
        QTest::newRow("1, first") << 5 << 1 << "cmdPrimo" << 1;
        QTest::newRow("1, previous does nothing") << 5 << 1 << "cmdIndietro" << 0;
        QTest::newRow("1, next") << 5 << 1 << "cmdAvanti" << 2;
        QTest::newRow("1, last") << 5 << 1 << "cmdUltimo" << 5;
        // In the middle.
        QTest::newRow("3, first") << 5 << 3 << "cmdPrimo" << 1;
        QTest::newRow("3, previous") << 5 << 3 << "cmdIndietro" << 2;
        QTest::newRow("3, next") << 5 << 3 << "cmdAvanti" << 4;
        QTest::newRow("3, last") << 5 << 3 << "cmdUltimo" << 5;
        // On the last card.
        QTest::newRow("5, previous") << 5 << 5 << "cmdIndietro" << 4;
        QTest::newRow("5, next does nothing") << 5 << 5 << "cmdAvanti" << 0;
        QTest::newRow("5, last") << 5 << 5 << "cmdUltimo" << 5;
        // A single card: previous and next both do nothing.
        QTest::newRow("only card, previous") << 1 << 1 << "cmdIndietro" << 0;
        QTest::newRow("only card, next") << 1 << 1 << "cmdAvanti" << 0;
        QTest::newRow("only card, first") << 1 << 1 << "cmdPrimo" << 1;
        // clang-format on
    }
    // Leaves unsaved typing in the note box so the two outcomes can be told apart: a move loads
    // sample N, whose note reads "Note N", while staying keeps the typing and the old position.
    void navigation()
    {
        QFETCH(int, records);
        QFETCH(int, onScreen);
        QFETCH(QString, command);
        QFETCH(int, shown);
        fx->writeArchive(records);
        // loadRecord shows sample N at position N without touching the archive, matching the
        // record writeArchive stored there.
        if (onScreen > 0)
            card->loadRecord(CardFixture::sample(onScreen), onScreen);
        card->txtNote->setText(QStringLiteral("unsaved typing"));
        // Moving on asks about the typing first (dropped here); staying asks nothing.
        if (shown != 0)
            fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        card->findChild<PictureButton*>(command)->click();
        if (shown == 0) {
            QCOMPARE(card->lblPosizione->text(), QString::number(onScreen));
            QCOMPARE(card->txtNote->text(), QStringLiteral("unsaved typing"));
        } else {
            QCOMPARE(card->lblPosizione->text(), QString::number(shown));
            QCOMPARE(card->txtNote->text(), QStringLiteral("Note %1").arg(shown));
            QCOMPARE(card->txtMarca->text(), QStringLiteral("Marca %1").arg(shown));
        }
        QCOMPARE(fx->archiveCount(), records); // browsing never writes
    }

    void emptyArchive_data()
    {
        // clang-format off
        QTest::addColumn<QString>("command");
        // Only next empties the position; first, previous and last leave the card numbered 2
        // although the archive holds nothing.
        QTest::addColumn<bool>("positionEmptied");
        QTest::newRow("first") << "cmdPrimo" << false;
        QTest::newRow("previous") << "cmdIndietro" << false;
        QTest::newRow("next") << "cmdAvanti" << true;
        QTest::newRow("last") << "cmdUltimo" << false;
        // clang-format on
    }
    // Card 2 is on screen but no archive file exists; any browse command creates the archive empty
    // and reports it, while the boxes keep the card that was shown.
    void emptyArchive()
    {
        QFETCH(QString, command);
        QFETCH(bool, positionEmptied);
        // A card left from an archive that has since gone.
        card->loadRecord(CardFixture::sample(2), 2);
        const QString archive = QString::fromLatin1(kArchivioVeicoli);
        QVERIFY(!fx->env.archiveExists(archive));
        fx->env.ui.expectMessage(MessageKind::Information, kEmpty);
        card->findChild<PictureButton*>(command)->click();
        // The file exists after the click, so the command creates a missing archive instead of
        // failing on it.
        QVERIFY(fx->env.archiveExists(archive));
        QCOMPARE(fx->archiveCount(), 0);
        QCOMPARE(card->lblPosizione->text(), positionEmptied ? QString() : QStringLiteral("2"));
        QCOMPARE(card->txtTipo->text(), QStringLiteral("Tipo 2"));
    }

    // Goes to the last of three cards and compares every record field with its control, data
    // fields with their boxes and the rest with the attachment labels.
    void loadRecordFillsEveryControlFromItsField()
    {
        fx->writeArchive(3);
        card->cmdUltimoClick();
        const TSchedaVeicolo expected = CardFixture::sample(3);
        // Fields below DataFieldCount have boxes; those from DataFieldCount up to FieldCount are
        // the attachment fields shown in labels.
        for (int f = 0; f < int(TSchedaVeicolo::FieldCount); ++f) {
            const auto field = static_cast<F>(f);
            const QString shown = f < SchedaVeicoloDef::DataFieldCount ? card->box(field)->text()
                                                                       : card->attachmentLabel(field)->text();
            QCOMPARE(shown, expected[field]);
        }
        // Sample values follow the pattern "field name, space, card number", e.g. File02 of card 3
        // is "File02 3".
        QCOMPARE(card->lblFile02->text(), QStringLiteral("File02 3"));
        QCOMPARE(card->lblDesc01->text(), QStringLiteral("Desc01 3"));
    }

    // A photo that is stored but does not read is named where it is: its file
    // on this workstation, or its name on the server, never a path of this
    // workstation where nothing is.
    void anUnreadablePhotoIsNamedWhereItIsStored()
    {
        // Stores a few bytes under card 2's photo name that do not form a readable picture;
        // photoPlace gives the location text the warning must contain, which differs between
        // workstation and server.
        fx->writeArchive(2);
        QVERIFY(fx->env.writeStored(QStringLiteral("Autoparco/Scheda_Veicolo_2.jpg"), QByteArray("\xff\xd8rotto", 7)));
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: non è stato possibile leggere la foto di questa scheda "
                                                "(%1).\r\n\r\nLa scheda mostra l'immagine predefinita; salvando la "
                                                "scheda la foto esistente non viene sostituita.")
                                     .arg(fx->photoPlace(2)));
        // Going to the last card loads card 2 and tries its photo; after the warning the default
        // picture is shown.
        card->cmdUltimoClick();
        QVERIFY(fx->isDefaultPicture());
    }

    // The first save of a new card appends it after seven cards as card 8; the second save on the
    // same card rewrites record 8 rather than appending another.
    void savingANewCardAppendsThenRewritesIt()
    {
        fx->writeArchive(7);
        // Snapshot of the seven stored cards, compared at the end as a prefix of the archive to
        // prove the rewrite touched only record 8.
        const QByteArray before = fx->archiveBytes();
        fillRequired(QStringLiteral("  Autocarro  "));
        card->txtNote->setText(QStringLiteral("prima"));
        // Attachment labels are saved with the card even though they are hidden.
        card->lblFile01->setText(QStringLiteral("libretto.pdf"));
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        card->cmdSalvaClick();
        // 7 stored cards plus the new one gives position 8.
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("8"));
        QCOMPARE(fx->archiveCount(), 8);
        QCOMPARE(card->txtTipo->text(), QStringLiteral("  Autocarro  ")); // the box keeps the typing
        TSchedaVeicolo stored = fx->storedRecord(8);
        // The box showed "  Autocarro  " but the record keeps the trimmed text.
        QCOMPARE(stored[F::Tipo], QStringLiteral("Autocarro"));
        QCOMPARE(stored[F::Targa], QStringLiteral("AB123CD"));
        QCOMPARE(stored[F::File01], QStringLiteral("libretto.pdf"));
        QVERIFY(!fx->photoStored(8)); // no photo: the default picture is not stored

        card->txtNote->setText(QStringLiteral("dopo"));
        fx->env.ui.expectMessage(MessageKind::Information, kChanged);
        card->cmdSalvaClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("8"));
        QCOMPARE(fx->archiveCount(), 8);
        QCOMPARE(fx->storedRecord(8)[F::Note], QStringLiteral("dopo"));
        QCOMPARE(fx->archiveBytes().left(before.size()), before); // the other cards are untouched
    }

    // Moves to card 2 through first then next and changes its colour; the save rewrites record 2
    // only, keeping its other fields, leaving record 3 as it was and the count at 3.
    void savingAStoredCardRewritesItInPlace()
    {
        fx->writeArchive(3);
        card->cmdPrimoClick();
        card->cmdAvantiClick();
        card->txtColore->setText(QStringLiteral("Rosso"));
        fx->env.ui.expectMessage(MessageKind::Information, kChanged);
        card->cmdSalvaClick();
        QCOMPARE(fx->archiveCount(), 3);
        QCOMPARE(fx->storedRecord(2)[F::Colore], QStringLiteral("Rosso"));
        QCOMPARE(fx->storedRecord(2)[F::Tipo], QStringLiteral("Tipo 2"));
        QCOMPARE(fx->storedRecord(3)[F::Colore], QStringLiteral("Colore 3"));
    }

    void requiredFields_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("blank"); // boxes left blank (spaces count as blank)
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("warning");
        const QString need = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
        // Checks run in the order type, make, model, plate, and the first blank in that order is
        // reported and focused: type and make blank report the type; make and plate blank report
        // the make.
        QTest::newRow("type") << QStringList{"txtTipo"} << "txtTipo" << need + "il tipo di veicolo.";
        QTest::newRow("type before make") << QStringList{"txtTipo", "txtMarca"} << "txtTipo"
                                          << need + "il tipo di veicolo.";
        QTest::newRow("make") << QStringList{"txtMarca", "txtTarga"} << "txtMarca" << need + "la marca del veicolo.";
        QTest::newRow("model of spaces") << QStringList{"txtModello"} << "txtModello"
                                         << need + "il modello del veicolo.";
        QTest::newRow("plate") << QStringList{"txtTarga"} << "txtTarga" << need + "la targa del veicolo.";
        // clang-format on
    }
    // Fills all four, blanks the row's boxes with spaces and moves focus to the notes; a refused
    // save moves focus to the first blank box, leaves the card unnumbered and the archive bytes
    // unchanged.
    void requiredFields()
    {
        QFETCH(QStringList, blank);
        QFETCH(QString, focus);
        QFETCH(QString, warning);
        fx->writeArchive(2);
        const QByteArray before = fx->archiveBytes();
        fillRequired();
        for (const QString& name : blank)
            boxNamed(card, name)->setText(QStringLiteral("   "));
        card->txtNote->setFocus();
        fx->env.ui.expectMessage(MessageKind::Warning, warning);
        card->cmdSalvaClick();
        QCOMPARE(card->focusWidget(), boxNamed(card, focus));
        QVERIFY(card->lblPosizione->text().isEmpty());
        QCOMPARE(fx->archiveBytes(), before);
    }

    // The box stops at the record's 10 characters while typing, so what is
    // saved is what the user sees.
    void aLongChassisNumberStopsAtTheRecordsTen()
    {
        fillRequired();
        // Typing stops at the box's maxLength, so only the first ten of the 17 characters land.
        QTest::keyClicks(card->txtTelaio, QStringLiteral("ZFA31200000123456")); // 17 characters
        QCOMPARE(card->txtTelaio->text(), QStringLiteral("ZFA3120000"));
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        card->cmdSalvaClick();
        // New then first reloads card 1 from the archive, proving the record holds the ten shown
        // characters.
        card->cmdNuovoClick();
        card->cmdPrimoClick();
        QCOMPARE(card->txtTelaio->text(), QStringLiteral("ZFA3120000"));
    }

    void duplicating()
    {
        // A card without a position cannot be duplicated: the warning comes and the card stays
        // unnumbered.
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo "
                                                "che questa è stata inserita in archivio."));
        fillRequired();
        card->cmdDuplicaClick();
        QVERIFY(card->lblPosizione->text().isEmpty());

        fx->writeArchive(3);
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        // Stores a red photo for card 3 so the test can tell the copy's picture from the
        // original's.
        QVERIFY(photo::store(red, QStringLiteral("3")));
        // The new card typed above is dropped on moving.
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        card->cmdUltimoClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));
        card->txtNote->setFocus();
        fx->env.ui.expectMessage(
            MessageKind::Information,
            QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente."
                           "\n\r\n\rAl termine premere Salva per inserire la scheda in archivio."));
        // Duplicating keeps the data boxes but clears the position, all six attachment fields and
        // the photo, and puts the focus back in the type box.
        card->cmdDuplicaClick();
        QVERIFY(card->lblPosizione->text().isEmpty());
        QCOMPARE(card->txtMarca->text(), QStringLiteral("Marca 3"));
        QCOMPARE(card->txtNote->text(), QStringLiteral("Note 3"));
        for (F f : {F::File01, F::File02, F::File03, F::Desc01, F::Desc02, F::Desc03})
            QVERIFY(card->attachmentLabel(f)->text().isEmpty());
        QVERIFY(fx->isDefaultPicture());
        QCOMPARE(card->focusWidget(), card->txtTipo);

        // Encoded bytes of record 3 before saving the copy, compared afterwards to show the
        // original is untouched.
        const QByteArray third = fx->storedRecord(3).encode();
        // The copy carries card 3's plate: asked about, and kept.
        fx->env.ui.expectMessage(MessageKind::Confirmation,
                                 QStringLiteral("Attenzione: la targa Targa 3 è già presente nella scheda n. 3 "
                                                "dell'archivio.\r\n\r\nSi vuole salvare comunque la scheda?"),
                                 MessageAnswer::Yes);
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        // The plate question comes before the insertion message, so both are queued in that order;
        // Yes lets the copy be appended as card 4 without photo or attachments.
        card->cmdSalvaClick();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("4"));
        QCOMPARE(fx->storedRecord(4)[F::Marca], QStringLiteral("Marca 3"));
        QVERIFY(fx->storedRecord(4)[F::File01].isEmpty());
        QCOMPARE(fx->storedRecord(3).encode(), third);
        QVERIFY(!fx->photoStored(4)); // the copy has no photo
        QVERIFY(looksLike(fx->storedPicture(3), Qt::red));
    }

    void plateBoxFoldsAndRefusesAsTyped_data()
    {
        // clang-format off
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Letters fold to upper case, accented letters and the listed signs are dropped, leading
        // and trailing spaces vanish and the box stops at 12 characters; e.g. "ab-12.x" keeps the
        // dash and dot and becomes "AB-12.X".
        QTest::newRow("lower case") << "ab123cd" << "AB123CD";
        QTest::newRow("refused signs") << QString::fromUtf8("a&b/c<d>e€f£g°h") << "ABCDEFGH";
        QTest::newRow("accented letters") << QString::fromUtf8("zÀÈéìòùÇñÜx") << "ZX";
        QTest::newRow("trailing space vanishes") << "ab " << "AB";
        QTest::newRow("leading space vanishes") << " ab" << "AB";
        QTest::newRow("other signs stay") << "ab-12.x" << "AB-12.X";
        QTest::newRow("only 12 characters") << "abcdefghijklmnop" << "ABCDEFGHIJKL";
        // clang-format on
    }
    void plateBoxFoldsAndRefusesAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CardFixture::typeText(card->txtTarga, typed);
        QCOMPARE(card->txtTarga->text(), shown);
    }

    // Checks the cursor after each filtered keystroke: "AB12" with the cursor at 2 and an x typed
    // gives "ABX12" with the cursor at 3; a space at position 0 is refused and leaves text and
    // cursor as they were.
    void plateCursorStaysWhereTheTypingIs()
    {
        CardFixture::typeText(card->txtTarga, QStringLiteral("ab12"));
        card->txtTarga->setCursorPosition(2);
        CardFixture::typeChar(card->txtTarga, QLatin1Char('x'));
        QCOMPARE(card->txtTarga->text(), QStringLiteral("ABX12"));
        QCOMPARE(card->txtTarga->cursorPosition(), 3);
        card->txtTarga->setCursorPosition(0);
        CardFixture::typeChar(card->txtTarga, QLatin1Char(' '));
        QCOMPARE(card->txtTarga->text(), QStringLiteral("ABX12"));
        QCOMPARE(card->txtTarga->cursorPosition(), 0);
        // A space inside the plate stays.
        card->txtTarga->setCursorPosition(2);
        CardFixture::typeChar(card->txtTarga, QLatin1Char(' '));
        QCOMPARE(card->txtTarga->text(), QStringLiteral("AB X12"));
        QCOMPARE(card->txtTarga->cursorPosition(), 3);
    }

    void enterMovesThroughTheRecordOrder()
    {
        waitActive();
        for (int f = 0; f < SchedaVeicoloDef::DataFieldCount; ++f) {
            QLineEdit* from = card->box(static_cast<F>(f));
            // The modulo wraps the last box to index 0, so Enter in the last data box leads back
            // to the type box.
            QLineEdit* to = card->box(static_cast<F>((f + 1) % SchedaVeicoloDef::DataFieldCount));
            from->setFocus();
            // Alternates by index so both Enter and Return are checked across the boxes.
            QTest::keyClick(from, f % 2 ? Qt::Key_Return : Qt::Key_Enter);
            QVERIFY2(QApplication::focusWidget() == to, qPrintable(from->objectName()));
        }
        // Enter moves on without typing anything.
        QVERIFY(card->txtTipo->text().isEmpty());
    }

    void dateBoxes_data()
    {
        // clang-format off
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("next");
        // Each date box has its calendar tag and the box that Enter and Tab lead to; the road tax
        // date leads on to the note box.
        QTest::newRow("reading") << "txtLettura" << "autoparco_lettura" << "txtAlimentazione";
        QTest::newRow("inspection") << "txtScadRevisione" << "autoparco_scadrevisione" << "txtScadTagliando";
        QTest::newRow("service") << "txtScadTagliando" << "autoparco_scadtagliando" << "txtScadAssicurazione";
        QTest::newRow("insurance") << "txtScadAssicurazione" << "autoparco_scadassicurazione" << "txtScadBollo";
        QTest::newRow("road tax") << "txtScadBollo" << "autoparco_scadbollo" << "txtNote";
        // clang-format on
    }
    // The date boxes are read-only: keys that are not digits open the calendar tagged for this box
    // and leave the text, Delete and Backspace clear the date, and Enter or Tab move on without
    // changing it.
    void dateBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, tag);
        QFETCH(QString, next);
        waitActive();
        QLineEdit* date = boxNamed(card, box);
        QVERIFY(date->isReadOnly());

        // Any other key than a digit opens the calendar for this box, and types nothing.
        for (Qt::Key key : {Qt::Key_A, Qt::Key_Slash, Qt::Key_Space}) {
            date->setText(QStringLiteral("01/02/2024"));
            date->setFocus();
            QString opened;
            QString openedTag;
            // Records the name of the modal dialog the key opens and, when it is the calendar, the
            // tag in its lblMemory, so both can be compared after the key.
            fx->env.ui.onModal([&](QDialog& dialog) {
                opened = dialog.objectName();
                if (auto* calendar = qobject_cast<TfrmCalendario*>(&dialog))
                    openedTag = calendar->lblMemory->text();
            });
            QTest::keyClick(date, key);
            QCOMPARE(opened, QStringLiteral("TfrmCalendario"));
            QCOMPARE(openedTag, tag);
            QCOMPARE(date->text(), QStringLiteral("01/02/2024"));
        }

        // Tab, arrows and Shift alone do not open it.
        date->setFocus();
        // No dialog is queued here; the focus staying in the date box shows neither key opened the
        // calendar or moved on.
        QTest::keyClick(date, Qt::Key_Left);
        QTest::keyClick(date, Qt::Key_Shift);
        QCOMPARE(QApplication::focusWidget(), date);

        for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            date->setText(QStringLiteral("01/02/2024"));
            QTest::keyClick(date, key);
            QVERIFY(date->text().isEmpty());
        }

        date->setText(QStringLiteral("01/02/2024"));
        QTest::keyClick(date, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), boxNamed(card, next));
        QCOMPARE(date->text(), QStringLiteral("01/02/2024"));

        date->setFocus();
        QTest::keyClick(date, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), boxNamed(card, next));
    }

    void costLedgerChecks_data()
    {
        // clang-format off
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("blank");
        QTest::addColumn<QString>("warning"); // empty: the checks pass
        QTest::addColumn<QString>("focus");   // empty: the focus stays where it was
        const QString need = QStringLiteral("Attenzione: per accedere alla gestione dei costi è necessario indicare ");
        QTest::newRow("never saved, all filled")
            << false << QStringList{}
            << "Attenzione: la gestione dei costi può avvenire soltanto dopo che la scheda del veicolo è stata "
               "salvata in archivio."
            << "";
        QTest::newRow("make") << true << QStringList{"txtMarca", "txtModello"} << need + "la marca del veicolo."
                              << "txtMarca";
        QTest::newRow("model") << true << QStringList{"txtModello"} << need + "il modello del veicolo."
                               << "txtModello";
        QTest::newRow("plate") << true << QStringList{"txtTarga"} << need + "la targa del veicolo." << "txtTarga";
        QTest::newRow("type is not needed") << true << QStringList{"txtTipo"} << "" << "";
        // clang-format on
    }
    // A position of "1" set by hand is enough to count as stored, so no archive is written for
    // this test.
    void costLedgerChecks()
    {
        QFETCH(bool, stored);
        QFETCH(QStringList, blank);
        QFETCH(QString, warning);
        QFETCH(QString, focus);
        fillRequired();
        if (stored)
            card->lblPosizione->setText(QStringLiteral("1"));
        for (const QString& name : blank)
            boxNamed(card, name)->setText(QStringLiteral("  "));
        card->txtNote->setFocus();
        QString opened;
        // With a warning expected no dialog should open and opened stays empty; without one, the
        // dialog that opens is recorded and compared.
        if (!warning.isEmpty())
            fx->env.ui.expectMessage(MessageKind::Warning, warning);
        else
            fx->env.ui.onModal([&](QDialog& dialog) { opened = dialog.objectName(); });
        card->btnCosti->click();
        QCOMPARE(opened, warning.isEmpty() ? QStringLiteral("TfrmAllegaExcel") : QString());
        QCOMPARE(card->focusWidget(), focus.isEmpty() ? card->txtNote : boxNamed(card, focus));
    }

    // The attachments dialog gets the six labels trimmed, with "autoparco" as its tag; what it
    // applies is written back, so the padded file name returns trimmed and the new description
    // lands in lblDesc03.
    void attachmentsGetTheSixLabelsAndWriteThemBack()
    {
        card->lblFile01->setText(QStringLiteral(" fattura.pdf "));
        card->lblDesc01->setText(QStringLiteral("Fattura tagliando"));
        card->lblFile03->setText(QStringLiteral("libretto.jpg"));
        // A description with no file name is passed on as it is, apart from trimming.
        card->lblDesc02->setText(QStringLiteral("  solo descrizione"));
        fx->env.ui.onModal([](QDialog& dialog) {
            auto* attach = qobject_cast<TfrmAllegaCartella*>(&dialog);
            QVERIFY(attach);
            QCOMPARE(attach->lblMemory->text(), QStringLiteral("autoparco"));
            QCOMPARE(attach->txtFile01->text(), QStringLiteral("fattura.pdf"));
            QCOMPARE(attach->txtDesc01->text(), QStringLiteral("Fattura tagliando"));
            QCOMPARE(attach->txtFile02->text(), QString());
            QCOMPARE(attach->txtDesc02->text(), QStringLiteral("solo descrizione"));
            QCOMPARE(attach->txtFile03->text(), QStringLiteral("libretto.jpg"));
            QCOMPARE(attach->txtDesc03->text(), QString());
            attach->txtDesc03->setText(QStringLiteral("Libretto"));
            attach->btnApplica->click();
        });
        card->cmdFile->click();
        QCOMPARE(card->lblDesc03->text(), QStringLiteral("Libretto"));
        QCOMPARE(card->lblFile01->text(), QStringLiteral("fattura.pdf"));
    }

    // QLineEdit::setText leaves the cursor at the end, so this checks that loading puts it back at
    // 0 and the start of a long owner name is in view.
    void aLoadedLongTextShowsFromItsBeginning()
    {
        // A default record with only the owner filled, shown as card 1 without any archive.
        TSchedaVeicolo rec;
        rec[TSchedaVeicolo::Proprietario] = QStringLiteral("Logistica Padana e Trasporti dell'Appennino S.r.l.");
        card->loadRecord(rec, 1);
        QCOMPARE(card->txtProprietario->cursorPosition(), 0);
    }

    void searchOpensWithTheCardsTag()
    {
        QString tag;
        // The search dialog is told which card opened it through its lblMemory text.
        fx->env.ui.onModal([&](QDialog& dialog) {
            if (auto* search = qobject_cast<TfrmTrovaAutomezzi*>(&dialog))
                tag = search->lblMemory->text();
        });
        card->cmdTrova->click();
        QCOMPARE(tag, QStringLiteral("autoparco"));
    }

    void helpOpensTheCardsTopic()
    {
        QString title;
        // The help dialog's title shows which topic the card asked for.
        fx->env.ui.onModal([&](QDialog& dialog) {
            if (auto* help = qobject_cast<TfrmGuida*>(&dialog))
                title = help->lblTitolo->text();
        });
        card->cmdGuida->click();
        QCOMPARE(title, QStringLiteral("App Parco Automezzi"));
    }

    void archiveFailures_data()
    {
        // clang-format off
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("fault");
        // Each row pairs a command with the file call made to fail on the folder; on the server
        // the fault column is unused and the outage makes the opening fail instead.
        QTest::newRow("first, open") << "cmdPrimo" << int(platform::FaultInjector::OpenFails);
        QTest::newRow("next, read") << "cmdAvanti" << int(platform::FaultInjector::ReadFails);
        QTest::newRow("last, read") << "cmdUltimo" << int(platform::FaultInjector::ReadFails);
        QTest::newRow("save, open") << "cmdSalva" << int(platform::FaultInjector::OpenFails);
        QTest::newRow("save, write") << "cmdSalva" << int(platform::FaultInjector::WriteFails);
        // clang-format on
    }
    // The file call named fails on the folder; on the server, the server does
    // not answer (testserver::ArchiveOutage), which fails the opening.
    void archiveFailures()
    {
        QFETCH(QString, command);
        QFETCH(int, fault);
        // Card 1 is on screen with an unsaved make, and the archive bytes are snapshotted before
        // the failure.
        fx->writeArchive(3);
        card->cmdPrimoClick();
        card->txtMarca->setText(QStringLiteral("Lancia"));
        const QByteArray before = fx->archiveBytes();
        {
            // Both optionals live in this inner block, so the fault or outage ends at its closing
            // brace, before the checks that read the archive afterwards.
            std::optional<platform::FaultInjector> injector;
            std::optional<testserver::ArchiveOutage> outage;
            if (fx->env.onServer())
                outage.emplace();
            else
                injector.emplace(static_cast<platform::FaultInjector::Fault>(fault));
            // Moving asks about the typing once the archive opened; dropping it, the
            // failure still keeps it on screen. An opening that fails asks nothing.
            if (!outage && fault == int(platform::FaultInjector::ReadFails))
                fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
            // The error text comes from the outage on the server and from ArchiveError on the
            // folder.
            fx->env.ui.expectMessage(MessageKind::Error, outage ? outage->message() : ArchiveError::message());
            card->findChild<PictureButton*>(command)->click();
        }
        // After any failure the card stays at position 1 with the typed make and card 1's type,
        // the archive bytes are unchanged and no photo was written.
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
        QCOMPARE(card->txtMarca->text(), QStringLiteral("Lancia"));
        QCOMPARE(card->txtTipo->text(), QStringLiteral("Tipo 1"));
        QCOMPARE(fx->archiveBytes(), before);
        QVERIFY(!fx->photoStored(1)); // no photo is stored for a failed save
    }

    // A save the archive server refuses shows the archive's message with the
    // server's own answer, and leaves the card on screen and the record as
    // it was; likewise a new card the server refuses.
    void serverRefusalShowsTheServersReason_data()
    {
        // clang-format off
        QTest::addColumn<bool>("newCard");
        QTest::newRow("stored card") << false;
        QTest::newRow("new card") << true;
        // clang-format on
    }
    // Runs only against the archive server: it looks up the table behind kArchivioVeicoli and
    // installs a trigger that raises an exception on every insert or update, so any save fails
    // with that text.
    void serverRefusalShowsTheServersReason()
    {
        if (!testserver::given())
            QSKIP("the server's answer comes from the archive server only");
        QFETCH(bool, newCard);
        fx->writeArchive(3);
        const QString table = testserver::queryValue(
            QStringLiteral("SELECT tabella FROM rotamondo_archivi WHERE nome = '%1'").arg(kArchivioVeicoli));
        QString error;
        QVERIFY2(testserver::execute(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                                                    "$$BEGIN RAISE EXCEPTION 'spazio esaurito sul server'; END$$; "
                                                    "CREATE TRIGGER rifiuta BEFORE INSERT OR UPDATE ON %1 "
                                                    "FOR EACH ROW EXECUTE FUNCTION rifiuta()")
                                         .arg(table),
                                     &error),
                 qPrintable(error));
        // Fills the four required boxes afterwards so the save passes the card's own checks and
        // reaches the server.
        if (newCard)
            card->cmdNuovoClick();
        else
            card->cmdPrimoClick();
        card->txtTipo->setText(QStringLiteral("Autocarro"));
        card->txtMarca->setText(QStringLiteral("Iveco"));
        card->txtModello->setText(QStringLiteral("Daily"));
        card->txtTarga->setText(QStringLiteral("ZZ999ZZ"));
        const QByteArray before = fx->archiveBytes();
        fx->env.ui.expectMessage(MessageKind::Error,
                                 QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                                                "Accertarsi che il server degli archivi sia raggiungibile e di avere i "
                                                "diritti sul suo database.\n\r\n\r"
                                                "Risposta del server: spazio esaurito sul server"));
        card->cmdSalvaClick();
        QCOMPARE(fx->archiveBytes(), before);
        QCOMPARE(card->txtTipo->text(), QStringLiteral("Autocarro"));
        // A refused new card stays unnumbered and a refused stored card keeps position 1.
        QCOMPARE(card->lblPosizione->text(), newCard ? QString() : QStringLiteral("1"));
    }

    // Every command has its keys, shown in its hint and tooltip, and works
    // with the focus in a text box. Each run starts on card 3 of 5.
    void everyCommandHasItsKeys_data()
    {
        // clang-format off
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("effect"); // "pos:N", "dialog:Name", "info", "open", "save", "photo", "closed"
        // "pos:" with nothing after it compares the position with an empty string, which is what a
        // new card shows.
        QTest::newRow("new") << "Ctrl+N" << "cmdNuovo" << "pos:";
        QTest::newRow("duplicate") << "Ctrl+D" << "cmdDuplica" << "info";
        QTest::newRow("save") << "Ctrl+S" << "cmdSalva" << "saved";
        QTest::newRow("search") << "Ctrl+F" << "cmdTrova" << "dialog:TfrmTrovaAutomezzi";
        QTest::newRow("attachments") << "Ctrl+T" << "cmdFile" << "dialog:TfrmAllegaCartella";
        QTest::newRow("preview") << "Ctrl+Shift+P" << "cmdAnteprima" << "dialog:TfrmAnteprimaAutomezzo";
        QTest::newRow("print") << "Ctrl+P" << "cmdStampa" << "dialog:TfrmStampaAutomezzo";
        QTest::newRow("first") << "Alt+Home" << "cmdPrimo" << "pos:1";
        QTest::newRow("previous") << "Alt+Left" << "cmdIndietro" << "pos:2";
        QTest::newRow("next") << "Alt+Right" << "cmdAvanti" << "pos:4";
        QTest::newRow("last") << "Alt+End" << "cmdUltimo" << "pos:5";
        QTest::newRow("export") << "Ctrl+E" << "cmdEsporta" << "dialog:TfrmExpAutoparco";
        QTest::newRow("slideshow") << "F5" << "cmdSlideshow" << "dialog:TfrmSlideshow_Automezzi";
        QTest::newRow("help") << "F1" << "cmdGuida" << "dialog:TfrmGuida";
        QTest::newRow("exit") << "Ctrl+W" << "cmdEsci" << "closed";
        QTest::newRow("load photo") << "Ctrl+O" << "btnCaricaFoto" << "open";
        QTest::newRow("save photo") << "Ctrl+Shift+S" << "btnSalvaFoto" << "save";
        QTest::newRow("delete photo") << "Ctrl+Shift+Del" << "btnCancFoto" << "photo";
        QTest::newRow("zoom") << "Ctrl+I" << "btnZoomFoto" << "dialog:TfrmZoom";
        QTest::newRow("costs") << "Ctrl+G" << "btnCosti" << "dialog:TfrmAllegaExcel";
        // clang-format on
    }
    // Checks that the tooltip ends with the key sequence in native text inside parentheses, then
    // puts card 3 of 5 on screen with a red photo, focuses the make box and sends the keys there;
    // the effect column chooses what is queued before and checked after.
    void everyCommandHasItsKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, command);
        QFETCH(QString, effect);
        const QKeySequence sequence(keys);
        auto* button = card->findChild<PictureButton*>(command);
        QVERIFY(button);
        // Native text depends on the platform, so the tooltip is compared with what QKeySequence
        // prints here, e.g. " (Ctrl+N)".
        const QString shown = QStringLiteral(" (") + sequence.toString(QKeySequence::NativeText) + QLatin1Char(')');
        QVERIFY2(button->toolTip().endsWith(shown), qPrintable(button->toolTip()));

        fx->writeArchive(5);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_3.jpg"), QSize(40, 30), Qt::red);
        waitActive();
        // Reaching card 3 by last then previous twice leaves first, previous, next and last each
        // with a different target: 1, 2, 4 and 5.
        card->cmdUltimo->click();
        card->cmdIndietro->click();
        card->cmdIndietro->click();
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
        // The red photo of card 3, compared later to see whether a command changed the picture.
        const QImage red = card->imgFoto->picture();
        QVERIFY(card->hasPhoto());
        card->txtMarca->setFocus();

        QString opened;
        // Queue what each command raises before sending its keys: dialogs are recorded by name,
        // and the open and save photo commands get an empty path from the file dialog.
        if (effect.startsWith(QLatin1String("dialog:")))
            fx->env.ui.onModal([&](QDialog& d) { opened = d.objectName(); });
        else if (effect == QLatin1String("info"))
            fx->env.ui.expectMessage(MessageKind::Information,
                                     QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda "
                                                    "corrente.\n\r\n\rAl termine premere Salva per inserire la "
                                                    "scheda in archivio."));
        else if (effect == QLatin1String("saved"))
            fx->env.ui.expectMessage(MessageKind::Information, kChanged);
        else if (effect == QLatin1String("open"))
            fx->env.ui.answerOpenFile(QString());
        else if (effect == QLatin1String("save"))
            fx->env.ui.answerSaveFile(QString());

        // Sent to the make box so the shortcuts are shown to work while a text box has the focus.
        QTest::keySequence(card->txtMarca, sequence);

        if (effect.startsWith(QLatin1String("pos:")))
            QCOMPARE(card->lblPosizione->text(), effect.mid(4));
        else if (effect.startsWith(QLatin1String("dialog:")))
            QCOMPARE(opened, effect.mid(7));
        else if (effect == QLatin1String("photo"))
            QVERIFY(card->imgFoto->picture() != red);
        else if (effect == QLatin1String("closed"))
            QVERIFY(!card->isVisible());
        else if (effect == QLatin1String("info"))
            QCOMPARE(card->lblPosizione->text(), QString());
        // The keys of one command run that command only: the photo commands are not run by the others.
        if (effect.startsWith(QLatin1String("dialog:")) || effect == QLatin1String("open")
            || effect == QLatin1String("save") || effect == QLatin1String("saved"))
            QCOMPARE(card->imgFoto->picture(), red);
    }

    void hintsFollowTheMouse()
    {
        // The whole card on the (small) test screen, so that the mouse reaches every part.
        card->setWindowState(Qt::WindowNoState);
        // The size is set explicitly so every button and panel is on screen and reachable by the
        // mouse.
        card->resize(1040, 760);
        QVERIFY(QTest::qWaitForWindowExposed(card));
        const QList<QPair<PictureButton*, QString>> hints = {
            {card->cmdNuovo, "Prepara la schermata per l'inserimento di una nuova scheda. (Ctrl+N)"},
            {card->cmdTrova, "Trova una scheda in archivio. (Ctrl+F)"},
            {card->cmdEsci, "Esci da questa schermata. (Ctrl+W)"},
            {card->btnZoomFoto, "Visualizza la foto nelle sue dimensioni reali. (Ctrl+I)"},
            {card->btnCosti, "Gestisci i costi sostenuti per il veicolo. (Ctrl+G)"},
        };
        for (const auto& [button, hint] : hints) {
            QTest::mouseMove(button);
            // QTRY_COMPARE retries while events are processed, since the status line changes only
            // after the mouse event is handled.
            QTRY_COMPARE(card->panInfo->text(), hint);
        }
        // A text box leaves the line as it is.
        QTest::mouseMove(card->txtMarca);
        // A second move inside the box makes sure a move event happens within it; the status line
        // still shows the last hint, the one for costs.
        QTest::mouseMove(card->txtMarca, QPoint(5, 5));
        QCOMPARE(card->panInfo->text(), hints.last().second);
        // The background of a panel, the photo and the heading empty it.
        for (QWidget* quiet : {static_cast<QWidget*>(card->findChild<QGroupBox*>("panVeicolo")),
                               static_cast<QWidget*>(card->imgFoto), static_cast<QWidget*>(card->imgTestata)}) {
            card->panInfo->setText(QStringLiteral("hint"));
            // A point near the bottom-left corner hits the widget's own area rather than a child
            // placed over it.
            QTest::mouseMove(quiet, QPoint(3, quiet->height() - 3));
            QTRY_VERIFY2(card->panInfo->text().isEmpty(), qPrintable(quiet->objectName()));
        }
    }

    void focusedBoxIsYellow()
    {
        waitActive();
        const auto colour
            = [](QLineEdit* box) { return box->grab().toImage().pixelColor(box->width() - 4, box->height() / 2); };
        card->txtTipo->setFocus();
        // The focused box turns yellow; unfocused, the type and make boxes have a pale tint and
        // the others are white.
        QCOMPARE(colour(card->txtTipo), QColor(0xFF, 0xFF, 0x00));
        QCOMPARE(colour(card->txtMarca), QColor(0xF0, 0xF8, 0xFF));
        QCOMPARE(colour(card->txtAutista), QColor(Qt::white));
        QCOMPARE(colour(card->txtScadBollo), QColor(Qt::white));
        QCOMPARE(colour(card->txtNote), QColor(Qt::white));
        card->txtNote->setFocus();
        QCOMPARE(colour(card->txtNote), QColor(0xFF, 0xFF, 0x00));
        QCOMPARE(colour(card->txtTipo), QColor(0xF0, 0xF8, 0xFF));
        // A total keeps its colour when it has the focus.
        auto* total = new QLineEdit(card->content());
        styleField(total, FieldTint::Total);
        total->show();
        total->setFocus();
        QCOMPARE(colour(total), QColor(0xB0, 0xC4, 0xDE));
        delete total;
    }
};

#include "tst_vehicle_card.moc"

ROTA_TEST(TestVehicleCard);
