/*
 * Checks how a vehicle card handles its photo. A card with no photo shows a default car drawing. A
 * picture that is loaded is stored as a JPEG named after the card's position once the card is
 * saved, and is read back on navigation. The tests also cover failures to read or write picture
 * files, exporting a copy, the full-screen zoom, and the slideshow over stored photos. Each test
 * gets a fresh CardFixture from init; photos are placed with the fixture's writePicture or with
 * photo::store. The UI fake answers file dialogs and checks message boxes that the test queues
 * before the click that raises them. Several tests skip when the environment runs against a
 * server, where the photo folder's files are beyond the test's reach.
 */
#include "CardFixture.h"
#include "FileSizeLimit.h"

#include "TestMain.h"
#include "shared/CardChanges.h"
#include "shared/PictureButton.h"
#include "storage/ArchiveFile.h"
#include "vehicles/Slideshow_Automezzi.h"
#include "vehicles/Zoom.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <optional>

namespace {
const QString kOpenTitle = QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap.");
// Notice expected when a new card is appended to the archive.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
// Notice expected when a card already in the archive is saved over.
const QString kChanged = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
// Notice the slideshow gives on an archive with no cards.
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so a missing file compares equal to
    // QByteArray().
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The card's photo (store, load, pick, export, zoom) and the slideshow.
class TestVehiclePhoto : public QObject {
    Q_OBJECT

    std::unique_ptr<CardFixture> fx;
    TfrmAutoparco* card = nullptr;

    // Fills the boxes a save needs and queues `expected` first, since the notice appears during
    // cmdSalvaClick; pass kInserted for a new card and kChanged for a stored one.
    void saveCard(const QString& expected)
    {
        card->txtTipo->setText(QStringLiteral("Autovettura"));
        card->txtMarca->setText(QStringLiteral("Fiat"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(QStringLiteral("AB123CD"));
        fx->env.ui.expectMessage(MessageKind::Information, expected);
        card->cmdSalvaClick();
    }
    void loadPictureFile(const QString& path)
    {
        // The picker answer must be queued before the click opens the dialog; an empty path acts
        // as a cancelled picker.
        fx->env.ui.answerOpenFile(path);
        card->btnCaricaFoto->click();
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<CardFixture>();
        card = fx->card;
    }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void defaultPictureIsTheCarDrawing()
    {
        const QImage car = photo::defaultCarPicture();
        QCOMPARE(car.size(), QSize(308, 173));
        // The drawing is no flat fill: a pixel near its middle differs from the corner at (0, 0).
        QVERIFY(car.pixelColor(0, 0) != car.pixelColor(154, 120) || car.pixelColor(154, 86) != car.pixelColor(0, 0));
        // A fresh card shows the drawing in imgBianco, and isDefaultPicture holds for it.
        QCOMPARE(card->imgBianco->picture(), car);
        QVERIFY(fx->isDefaultPicture());
    }

    // The default picture is shown for a card without a photo but never
    // stored as one: it would print and show as if it were the vehicle.
    void savingWithoutAPhotoStoresNoPhotoFile_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::newRow("new card") << "new";
        QTest::newRow("duplicate of a card with a photo") << "duplicate";
        QTest::newRow("photo taken away") << "removed";
        // clang-format on
    }
    void savingWithoutAPhotoStoresNoPhotoFile()
    {
        QFETCH(QString, how);
        // Position the saved card ends up at: 1 for a new card on an empty archive or for card 1
        // with its photo removed, 2 for the duplicate appended after card 1.
        int position = 1;
        if (how != QLatin1String("new")) {
            fx->writeArchive(1);
            // Scheda_Veicolo_1.jpg is the photo file of position 1.
            fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(200, 100), Qt::red);
            card->cmdPrimoClick();
            QVERIFY(card->hasPhoto());
            if (how == QLatin1String("duplicate")) {
                fx->env.ui.expectMessage(
                    MessageKind::Information,
                    QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                   "Al termine premere Salva per inserire la scheda in archivio."));
                card->cmdDuplicaClick();
                position = 2;
            } else {
                card->btnCancFoto->click();
            }
        }
        QVERIFY(fx->isDefaultPicture());
        QVERIFY(!card->hasPhoto());
        // Only the removed row saves over card 1; new and duplicate append a card.
        saveCard(position == 1 && how == QLatin1String("removed") ? kChanged : kInserted);
        QCOMPARE(card->lblPosizione->text(), QString::number(position));
        QVERIFY(!CardFixture::photoStored(position));
        QVERIFY(fx->isDefaultPicture());
        // Going away and back reloads the card from the archive; with one card, first and last are
        // the same card, and with two, last is the duplicate.
        card->cmdPrimoClick();
        card->cmdUltimoClick();
        QVERIFY(fx->isDefaultPicture());
        QVERIFY(!card->hasPhoto());
    }

    // A card saved by an earlier version stored the default drawing as its
    // photo file: that file is no photo either.
    void aStoredDefaultDrawingIsNoPhoto()
    {
        fx->writeArchive(1);
        // Writes the drawing through the same store call the card uses, as the file an older save
        // would have left.
        QVERIFY(photo::store(photo::defaultCarPicture(), QStringLiteral("1")));
        QVERIFY(photo::isDefaultDrawing(CardFixture::storedPhoto(1)));
        card->cmdPrimoClick();
        QVERIFY(fx->isDefaultPicture());
        QVERIFY(!card->hasPhoto());
        // A photo of the vehicle that happens to be that size is a photo.
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(308, 173), Qt::red);
        QVERIFY(!photo::isDefaultDrawing(CardFixture::storedPhoto(1)));
        card->cmdPrimoClick();
        QVERIFY(card->hasPhoto());
    }

    void aLoadedBitmapIsSavedAsJpegUnderThePosition()
    {
        fx->writeArchive(2);
        // A 640x480 blue bitmap outside the photo folder, loaded into the fresh card, which
        // becomes position 3 after the two stored cards.
        const QString bitmap = fx->writePicture(QStringLiteral("pictures/auto.bmp"), QSize(640, 480), Qt::blue, "BMP");
        const QByteArray original = readAll(bitmap);
        loadPictureFile(bitmap);
        QCOMPARE(card->imgFoto->picture().size(), QSize(640, 480));
        QVERIFY(!CardFixture::photoStored(3)); // nothing is written before the save
        saveCard(kInserted);
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
        // The stored bytes are read through QImageReader to learn their real format rather than
        // trust the file name: the BMP was encoded as a full-size JPEG.
        QByteArray stored = CardFixture::storedPhoto(3);
        QBuffer buffer(&stored);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(640, 480));
        QVERIFY(looksLike(reader.read(), Qt::blue));
        // The picked file itself is never rewritten.
        QCOMPARE(readAll(bitmap), original);
    }

    void navigationLoadsThePhotoOfEachCard()
    {
        fx->writeArchive(3);
        // Only cards 1 and 3 get a photo file; card 2 has none.
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(200, 100), Qt::red);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_3.jpg"), QSize(120, 90), Qt::green);
        card->cmdPrimoClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));
        card->cmdAvantiClick(); // card 2 has no photo
        QVERIFY(fx->isDefaultPicture());
        card->cmdAvantiClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::green));
        // A photo deleted outside the program: the default picture, no message.
        QVERIFY(storage::files::remove(photo::nameFor(QStringLiteral("1"))).ok());
        card->cmdPrimoClick();
        QVERIFY(fx->isDefaultPicture());
    }

    void loadingCreatesThePhotoFolder()
    {
        fx->writeArchive(1);
        card->cmdPrimoClick();
        // On the server nothing lands in the program folder.
        QCOMPARE(QFileInfo(photo::folder()).isDir(), !fx->env.onServer());
    }

    // A picture file that cannot be read is reported and the card's photo
    // stays as it was; as a card's stored photo it is stood in for by the
    // default picture, with a warning when the file is there, and saving the
    // card never writes that stand-in over it.
    void unreadablePictureFiles_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Each row is a file the reader cannot decode; the missing row uses a path that is never
        // written.
        QTest::newRow("text named jpg") << "note.jpg" << QByteArray("not a picture at all");
        QTest::newRow("empty file") << "vuoto.jpg" << QByteArray();
        // The length 13 is passed because the literal holds NUL bytes; without it the array would
        // stop at the first NUL, after 3 bytes.
        QTest::newRow("damaged bitmap") << "rotto.bmp" << QByteArray("BM\x10\0\0\0garbage", 13);
        QTest::newRow("missing file") << "" << QByteArray();
        // clang-format on
    }
    void unreadablePictureFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // A 10x10 yellow picture set straight on imgFoto is what must survive the failed load.
        QImage mine(10, 10, QImage::Format_RGB32);
        mine.fill(Qt::yellow);
        card->imgFoto->setPicture(mine);
        QString path = fx->env.path(QStringLiteral("assente.jpg"));
        if (!name.isEmpty()) {
            fx->env.writeFile(name, bytes);
            path = fx->env.path(name);
        }
        // The warning names the full path that was picked.
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: non è stato possibile leggere l'immagine \"%1\".\r\n\r\n"
                                                "La foto della scheda non è stata modificata.")
                                     .arg(path));
        loadPictureFile(path);
        QCOMPARE(card->imgFoto->picture(), mine);

        // The same file as a card's photo (the picture of the new card is dropped on moving).
        fx->writeArchive(1);
        // Queued first because the fresh card holding the yellow picture counts as changed, and
        // moving away asks.
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        if (!name.isEmpty()) {
            // The same bytes become card 1's stored photo; the missing row leaves card 1 with no
            // file, and then no warning is queued.
            QVERIFY(fx->env.writeStored(photo::nameFor(QStringLiteral("1")), bytes));
            fx->env.ui.expectMessage(
                MessageKind::Warning,
                QStringLiteral("Attenzione: non è stato possibile leggere la foto di questa scheda (%1).\r\n\r\n"
                               "La scheda mostra l'immagine predefinita; salvando la scheda la foto esistente non "
                               "viene sostituita.")
                    .arg(fx->photoPlace(1)));
        }
        card->cmdPrimoClick();
        QVERIFY(fx->isDefaultPicture());
        QVERIFY(!card->hasPhoto());
        // Saving with the default picture shown keeps the unreadable file's bytes exactly, or
        // stores nothing when there was no file.
        saveCard(kChanged);
        if (name.isEmpty()) // no photo at all: none is stored
            QVERIFY(!CardFixture::photoStored(1));
        else
            QCOMPARE(CardFixture::storedPhoto(1), bytes);
    }

    // A photo that failed to load once (locked for a moment) is read again the
    // next time; the save in between left it alone.
    void aStandInNeverReplacesThePhotoThatComesBack()
    {
        if (fx->env.onServer())
            QSKIP("a file renamed away and back, with its time, is the folder's alone");
        fx->writeArchive(1);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(200, 100), Qt::red);
        // The file is renamed away so it is absent for the load, then back before the save, as a
        // file locked for a moment would be.
        const QByteArray redFile = readAll(fx->photoFile(1));
        QVERIFY(QFile::rename(fx->photoFile(1), fx->photoFile(1) + QStringLiteral(".away")));
        card->cmdPrimoClick(); // not there: the default picture, no message
        QVERIFY(fx->isDefaultPicture());
        QVERIFY(QFile::rename(fx->photoFile(1) + QStringLiteral(".away"), fx->photoFile(1)));
        saveCard(kChanged);
        QCOMPARE(readAll(fx->photoFile(1)), redFile);
        card->cmdPrimoClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));
    }

    void cancellingThePickerKeepsThePhoto()
    {
        QImage mine(30, 20, QImage::Format_RGB32);
        mine.fill(Qt::yellow);
        card->imgFoto->setPicture(mine);
        // An empty answer is a cancelled picker.
        loadPictureFile(QString());
        QCOMPARE(card->imgFoto->picture(), mine);
    }

    void removingThePhoto()
    {
        fx->writeArchive(2);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(200, 100), Qt::red);
        // Bytes of card 1's photo before any removal, compared after the card is left unsaved.
        const QByteArray redFile = CardFixture::storedPhoto(1);
        card->cmdPrimoClick();
        card->btnCancFoto->click();
        QVERIFY(fx->isDefaultPicture());
        // Moving away without saving (asked, and dropped) leaves the file alone.
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        card->cmdAvantiClick();
        QCOMPARE(CardFixture::storedPhoto(1), redFile);
        // Removing and saving takes the file away: the card has no photo.
        card->cmdPrimoClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));
        card->btnCancFoto->click();
        saveCard(kChanged);
        QVERIFY(!CardFixture::photoStored(1));
    }

    // The card is saved; the photo that could not be stored is reported in
    // place of the success message, and the card keeps it to try again.
    void aFailedPhotoStoreIsReportedAndKeepsThePicture()
    {
        if (fx->env.onServer())
            QSKIP("a file where the photo folder should be is the folder's alone");
        // A plain file named Autoparco sits where the photo folder must go, so storing the photo
        // fails while the archive write still succeeds.
        fx->env.writeFile(QStringLiteral("Autoparco"), "a file where the folder should be");
        loadPictureFile(fx->writePicture(QStringLiteral("gialla.bmp"), QSize(10, 10), Qt::yellow, "BMP"));
        // Taken after the load, so it is the picture the card holds; compared once the save has
        // failed.
        const QImage mine = card->imgFoto->picture();
        card->txtTipo->setText(QStringLiteral("Autovettura"));
        card->txtMarca->setText(QStringLiteral("Fiat"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(QStringLiteral("AB123CD"));
        // This warning takes the place of the inserted notice and names the photo path of position
        // 1.
        fx->env.ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Attenzione: la scheda è stata salvata in archivio, ma non è stato possibile salvare la "
                           "foto del veicolo (\"%1\").\r\n\r\nVerificare i permessi della cartella Autoparco e "
                           "salvare nuovamente la scheda.")
                .arg(fx->photoFile(1)));
        card->cmdSalvaClick();
        QCOMPARE(fx->archiveCount(), 1);
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("1"));
        QCOMPARE(card->imgFoto->picture(), mine);
    }

    void aPhotoThatCannotBeWrittenWholeKeepsTheOldFile()
    {
#ifdef ROTA_HAS_FILE_SIZE_LIMIT
        if (fx->env.onServer())
            QSKIP("a file-size limit cuts only the files of the folder");
        // The first photo is stored with no limit; its bytes are the file that must survive.
        QImage first(400, 300, QImage::Format_RGB32);
        first.fill(Qt::darkGreen);
        QVERIFY(photo::store(first, QStringLiteral("1")));
        const QByteArray before = readAll(photo::pathFor(QStringLiteral("1")));
        QImage second(
            120, 90,
            QImage::Format_RGB32); // larger than the first once encoded, small enough to sit in the write buffer
        // Each pixel takes its channels from x and y, e.g. (37, 20) gives red 3, green 4, blue
        // 228, so the encoded JPEG stays large.
        for (int y = 0; y < second.height(); ++y)
            for (int x = 0; x < second.width(); ++x)
                second.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256)); // hard to compress
        {
            FileSizeLimit limit(before.size()); // as a full disk, half-way through the new photo
            // The store reports false; the block closes before the check, so the limit no longer
            // applies when the file is read back.
            QVERIFY(!photo::store(second, QStringLiteral("1")));
        }
        QCOMPARE(readAll(photo::pathFor(QStringLiteral("1"))), before);
#else
        QSKIP("needs a file-size limit");
#endif
    }

    void exportingACopy()
    {
        const QString bitmap = fx->writePicture(QStringLiteral("auto.bmp"), QSize(64, 48), Qt::red, "BMP");
        loadPictureFile(bitmap);
        // The copia folder is made first; the later manca folder never is, which is what makes the
        // third export fail.
        const QString copy = fx->env.path(QStringLiteral("copia/Foto.jpg"));
        QDir().mkpath(fx->env.path(QStringLiteral("copia")));
        fx->env.ui.answerSaveFile(copy);
        card->btnSalvaFoto->click();
        QImageReader reader(copy);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(64, 48));
        // Exporting leaves the card's own picture as it was.
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));

        // Cancelled: nothing happens.
        fx->env.ui.answerSaveFile(QString());
        card->btnSalvaFoto->click();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));

        // A place that cannot be written: a warning naming the file; the
        // card's photo stays as it was, and so does the stored one.
        const QString nowhere = fx->env.path(QStringLiteral("manca/Foto.jpg"));
        fx->env.ui.answerSaveFile(nowhere);
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: non è stato possibile salvare la foto nel file \"%1\"."
                                                "\r\n\r\nVerificare la cartella scelta e i permessi di scrittura.")
                                     .arg(nowhere));
        card->btnSalvaFoto->click();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));
    }

    // The default picture is no photo: there is nothing to export.
    void exportingWithoutAPhotoSaysThereIsNone()
    {
        fx->env.ui.expectMessage(
            MessageKind::Warning,
            QStringLiteral("Attenzione: la scheda corrente non contiene nessuna foto da salvare."));
        card->btnSalvaFoto->click();
        QVERIFY(fx->isDefaultPicture());
    }

    void aLargePhotoLoadsShowsZoomsAndStoresAtFullSize()
    {
        const QString big = fx->writePicture(QStringLiteral("grande.jpg"), QSize(6000, 4000), QColor(30, 120, 200));
        loadPictureFile(big);
        // The card keeps the picture at full size; only its display is reduced.
        QCOMPARE(card->imgFoto->picture().size(), QSize(6000, 4000));
        const QRect shown = card->imgFoto->pictureRect(); // reduced, proportions kept, centred
        // 6000x4000 fitted to the 173-pixel height of the 308x173 frame gives 173 x 1.5 = 259.5,
        // so a width of 260 within one pixel, centred at x = 154.
        QCOMPARE(shown.height(), 173);
        QVERIFY(std::abs(shown.width() - 260) <= 1);
        QVERIFY(std::abs(shown.center().x() - 154) <= 1);
        QVERIFY(looksLike(card->imgFoto->grab().toImage(), QColor(30, 120, 200)));

        bool zoomed = false;
        // The zoom opens modally from btnZoomFoto, so its checks run in this handler, registered
        // before the click. Its panel fills the screen less 60 pixels across and 90 down, and it
        // shows the full 6000x4000 picture. A click on the picture closes it.
        fx->env.ui.onModal([&](QDialog& dialog) {
            auto* zoom = qobject_cast<TfrmZoom*>(&dialog);
            QVERIFY(zoom);
            QCOMPARE(zoom->windowTitle(), QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
            QVERIFY(zoom->windowState() & Qt::WindowMaximized);
            const QSize screen = zoom->screen()->size();
            QCOMPARE(zoom->panContainer->size(), QSize(screen.width() - 60, screen.height() - 90));
            QCOMPARE(zoom->imgFoto->size(), zoom->panContainer->size());
            QCOMPARE(zoom->imgFoto->picture().size(), QSize(6000, 4000));
            QTest::mouseClick(zoom->imgFoto, Qt::LeftButton);
            zoomed = !zoom->isVisible();
        });
        card->btnZoomFoto->click();
        QVERIFY(zoomed);

        saveCard(kInserted);
        // The stored photo is the full picture, not the reduced view.
        QCOMPARE(CardFixture::storedPicture(1).size(), QSize(6000, 4000));
    }

    void zoomClosesOnAClickOfItsPanel()
    {
        TfrmZoom zoom(card);
        zoom.imgFoto->setPicture(photo::defaultCarPicture());
        zoom.show();
        QVERIFY(zoom.isVisible());
        zoom.imgFoto->hide(); // leaves the bare panel under the mouse
        QTest::mouseClick(zoom.panContainer, Qt::LeftButton);
        QVERIFY(!zoom.isVisible());
    }

    // Only the cards with a photo are shown, each with its plate, make and
    // model; a card without one, or with the default drawing, is passed over.
    void slideshowSteps()
    {
        fx->writeArchive(4);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(80, 60), Qt::red);
        // Card 2's photo file is the default drawing, which the slideshow treats as no photo; card
        // 4 has no file, and file 9 belongs to no card.
        QVERIFY(photo::store(photo::defaultCarPicture(), QStringLiteral("2")));
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_3.jpg"), QSize(80, 60), Qt::green);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_9.jpg"), QSize(80, 60), Qt::blue); // no such card
        TfrmSlideshow_Automezzi show(card);
        QCOMPARE(show.windowTitle(), QStringLiteral(" Slide Show Parco Automezzi"));
        // Steps every 6000 ms, but the timer runs only once the show is shown.
        QCOMPARE(show.Timer->interval(), 6000);
        QVERIFY(!show.Timer->isActive());
        QVERIFY(show.lblPosizione->isHidden() && show.cmdAvanti->isHidden() && show.imgBianco->isHidden());
        QCOMPARE(show.imgBianco->picture().size(), QSize(685, 427));
        show.show();
        QVERIFY(show.Timer->isActive());
        QVERIFY(show.windowState() & Qt::WindowMaximized);
        // Before the first step the photo shows the 685x427 blank picture and both labels are
        // empty.
        const QImage start = show.imgBianco->picture();
        QCOMPARE(show.imgFoto->picture(), start);
        QVERIFY(show.lblPosizione->text().isEmpty());
        QVERIFY(show.lblDidascalia->text().isEmpty());

        struct Step {
            const char* position;
            QColor colour;
        };
        // Only cards 1 and 3 qualify, so the steps cycle 1, 3 and back to 1.
        const Step steps[] = {{"1", Qt::red}, {"3", Qt::green}, {"1", Qt::red}, {"3", Qt::green}};
        for (const Step& step : steps) {
            show.cmdAvanti->click();
            QCOMPARE(show.lblPosizione->text(), QLatin1String(step.position));
            QVERIFY2(looksLike(show.imgFoto->picture(), step.colour), step.position);
            // The expected caption is built from CardFixture::sample for the position shown:
            // plate, " - ", make, a space and model.
            const TSchedaVeicolo shown = CardFixture::sample(show.lblPosizione->text().toInt());
            QCOMPARE(show.lblDidascalia->text(),
                     shown[TSchedaVeicolo::Targa] + QStringLiteral(" - ") + shown[TSchedaVeicolo::Marca]
                         + QLatin1Char(' ') + shown[TSchedaVeicolo::Modello]);
            QVERIFY(show.lblDidascalia->isVisible());
        }
        // The timer drives the same step.
        show.TimerTimer();
        // From card 3 the tick wraps to card 1 and leaves the timer running.
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("1"));
        QVERIFY(show.Timer->isActive());

        // A click on the photo closes the show and stops its timer.
        QTest::mouseClick(show.imgFoto, Qt::LeftButton);
        QVERIFY(!show.isVisible());
        QVERIFY(!show.Timer->isActive());
    }

    void slideshowWithoutAnyPhotoSaysSoAndCloses()
    {
        fx->writeArchive(2);
        // The only stored photo file is the default drawing, so no card has a photo.
        QVERIFY(photo::store(photo::defaultCarPicture(), QStringLiteral("1")));
        TfrmSlideshow_Automezzi show(card);
        show.show();
        // Queued after show() and before the tick, because the tick is what finds there is nothing
        // to show.
        fx->env.ui.expectMessage(MessageKind::Information,
                                 QStringLiteral("Nessuna scheda dell'archivio contiene la foto del veicolo."));
        show.TimerTimer();
        QVERIFY(!show.Timer->isActive());
        QVERIFY(!show.isVisible());
    }

    void slideshowOnAnEmptyArchiveSaysSoAndCloses()
    {
        // cmdSlideshow opens the show modally, so the checks run in the handler: the timer is
        // already running, and the first tick on an empty archive gives the notice and closes the
        // window with no position.
        fx->env.ui.onModal([&](QDialog& dialog) {
            auto* show = qobject_cast<TfrmSlideshow_Automezzi*>(&dialog);
            QVERIFY(show);
            QVERIFY(show->Timer->isActive());
            fx->env.ui.expectMessage(MessageKind::Information, kEmpty);
            show->TimerTimer();
            QVERIFY(!show->Timer->isActive());
            QVERIFY(!show->isVisible());
            QVERIFY(show->lblPosizione->text().isEmpty());
        });
        card->cmdSlideshow->click();
        // After the show the archive file exists, though it holds no card.
        QVERIFY(fx->env.archiveExists(QString::fromLatin1(kArchivioVeicoli)));
    }

    void slideshowArchiveFailureKeepsTheTimer()
    {
        fx->writeArchive(2);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(80, 60), Qt::red);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_2.jpg"), QSize(80, 60), Qt::green);
        TfrmSlideshow_Automezzi show(card);
        show.show();
        show.cmdAvantiClick();
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("1"));
        {
            // Only one fault source is made, a server outage on the server and failing reads on
            // the folder's files otherwise; the optional wrappers end both with the block.
            std::optional<platform::FaultInjector> injector; // the folder's file calls
            std::optional<testserver::ArchiveOutage> outage; // a server that does not answer
            if (fx->env.onServer())
                outage.emplace();
            else
                injector.emplace(platform::FaultInjector::ReadFails);
            // The error text comes from whichever fault is active.
            fx->env.ui.expectMessage(MessageKind::Error, outage ? outage->message() : ArchiveError::message());
            show.cmdAvantiClick();
        }
        // The failed step keeps card 1 and the running timer; once the block has ended, the next
        // step reaches card 2.
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("1"));
        QVERIFY(show.Timer->isActive());
        QVERIFY(show.isVisible());
        show.cmdAvantiClick();
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("2"));
    }
};

#include "tst_vehicle_photo.moc"

ROTA_TEST(TestVehiclePhoto);
