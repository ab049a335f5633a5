#include "CardFixture.h"
#include "FileSizeLimit.h"

#include "TestMain.h"
#include "shared/PictureButton.h"
#include "storage/ArchiveFile.h"
#include "vehicles/Slideshow_Automezzi.h"
#include "vehicles/Zoom.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {
const QString kOpenTitle = QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap.");
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kChanged = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The card's photo (store, load, pick, export, zoom) and the slideshow.
class TestVehiclePhoto : public QObject {
    Q_OBJECT

    std::unique_ptr<CardFixture> fx;
    TfrmAutoparco* card = nullptr;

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
        QVERIFY(car.pixelColor(0, 0) != car.pixelColor(154, 120) || car.pixelColor(154, 86) != car.pixelColor(0, 0));
        QCOMPARE(card->imgBianco->picture(), car);
        QVERIFY(fx->isDefaultPicture());
    }

    void savingWithoutAPhotoStoresTheDefaultPicture()
    {
        saveCard(kInserted);
        QImageReader reader(fx->photoFile(1));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage stored = reader.read();
        QCOMPARE(stored.size(), QSize(308, 173));
    }

    void aLoadedBitmapIsSavedAsJpegUnderThePosition()
    {
        fx->writeArchive(2);
        const QString bitmap = fx->writePicture(QStringLiteral("pictures/auto.bmp"), QSize(640, 480), Qt::blue, "BMP");
        const QByteArray original = readAll(bitmap);
        loadPictureFile(bitmap);
        QCOMPARE(card->imgFoto->picture().size(), QSize(640, 480));
        QVERIFY(!QFile::exists(fx->photoFile(3))); // nothing is written before the save
        saveCard(kInserted);
        QCOMPARE(card->lblPosizione->text(), QStringLiteral("3"));
        QImageReader reader(fx->photoFile(3));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(640, 480));
        QVERIFY(looksLike(reader.read(), Qt::blue));
        QCOMPARE(readAll(bitmap), original);
    }

    void navigationLoadsThePhotoOfEachCard()
    {
        fx->writeArchive(3);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(200, 100), Qt::red);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_3.jpg"), QSize(120, 90), Qt::green);
        card->cmdPrimoClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));
        card->cmdAvantiClick(); // card 2 has no photo
        QVERIFY(fx->isDefaultPicture());
        card->cmdAvantiClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::green));
        // A photo deleted outside the program: the default picture, no message.
        QVERIFY(QFile::remove(fx->photoFile(1)));
        card->cmdPrimoClick();
        QVERIFY(fx->isDefaultPicture());
    }

    void loadingCreatesThePhotoFolder()
    {
        fx->writeArchive(1);
        card->cmdPrimoClick();
        QVERIFY(QFileInfo(photo::folder()).isDir());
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
        QTest::newRow("text named jpg") << "note.jpg" << QByteArray("not a picture at all");
        QTest::newRow("empty file") << "vuoto.jpg" << QByteArray();
        QTest::newRow("damaged bitmap") << "rotto.bmp" << QByteArray("BM\x10\0\0\0garbage", 13);
        QTest::newRow("missing file") << "" << QByteArray();
        // clang-format on
    }
    void unreadablePictureFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QImage mine(10, 10, QImage::Format_RGB32);
        mine.fill(Qt::yellow);
        card->imgFoto->setPicture(mine);
        QString path = fx->env.path(QStringLiteral("assente.jpg"));
        if (!name.isEmpty()) {
            fx->env.writeFile(name, bytes);
            path = fx->env.path(name);
        }
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: non è stato possibile leggere l'immagine \"%1\".\r\n\r\n"
                                                "La foto della scheda non è stata modificata.")
                                     .arg(path));
        loadPictureFile(path);
        QCOMPARE(card->imgFoto->picture(), mine);

        // The same file as a card's photo.
        fx->writeArchive(1);
        QDir().mkpath(photo::folder());
        if (!name.isEmpty()) {
            QVERIFY(QFile::copy(path, fx->photoFile(1)));
            fx->env.ui.expectMessage(
                MessageKind::Warning,
                QStringLiteral("Attenzione: non è stato possibile leggere la foto di questa scheda (\"%1\").\r\n\r\n"
                               "La scheda mostra l'immagine predefinita; salvando la scheda la foto esistente non "
                               "viene sostituita.")
                    .arg(fx->photoFile(1)));
        }
        card->cmdPrimoClick();
        QVERIFY(fx->isDefaultPicture());
        saveCard(kChanged);
        if (name.isEmpty()) // no photo at all: the default picture is stored, as for any card without one
            QCOMPARE(photo::readPicture(fx->photoFile(1)).size(), QSize(308, 173));
        else
            QCOMPARE(readAll(fx->photoFile(1)), bytes);
    }

    // A photo that failed to load once (locked for a moment) is read again the
    // next time; the save in between left it alone.
    void aStandInNeverReplacesThePhotoThatComesBack()
    {
        fx->writeArchive(1);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(200, 100), Qt::red);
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
        loadPictureFile(QString());
        QCOMPARE(card->imgFoto->picture(), mine);
    }

    void removingThePhoto()
    {
        fx->writeArchive(2);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(200, 100), Qt::red);
        const QByteArray redFile = readAll(fx->photoFile(1));
        card->cmdPrimoClick();
        card->btnCancFoto->click();
        QVERIFY(fx->isDefaultPicture());
        // Moving away without saving leaves the file alone.
        card->cmdAvantiClick();
        QCOMPARE(readAll(fx->photoFile(1)), redFile);
        // Removing and saving replaces it with the default picture.
        card->cmdPrimoClick();
        QVERIFY(looksLike(card->imgFoto->picture(), Qt::red));
        card->btnCancFoto->click();
        saveCard(kChanged);
        QCOMPARE(photo::readPicture(fx->photoFile(1)).size(), QSize(308, 173));
    }

    // The card is saved; the photo that could not be stored is reported in
    // place of the success message, and the card keeps it to try again.
    void aFailedPhotoStoreIsReportedAndKeepsThePicture()
    {
        fx->env.writeFile(QStringLiteral("Autoparco"), "a file where the folder should be");
        QImage mine(10, 10, QImage::Format_RGB32);
        mine.fill(Qt::yellow);
        card->imgFoto->setPicture(mine);
        card->txtTipo->setText(QStringLiteral("Autovettura"));
        card->txtMarca->setText(QStringLiteral("Fiat"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(QStringLiteral("AB123CD"));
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
        QImage first(400, 300, QImage::Format_RGB32);
        first.fill(Qt::darkGreen);
        QVERIFY(photo::store(first, QStringLiteral("1")));
        const QByteArray before = readAll(photo::pathFor(QStringLiteral("1")));
        QImage second(
            120, 90,
            QImage::Format_RGB32); // larger than the first once encoded, small enough to sit in the write buffer
        for (int y = 0; y < second.height(); ++y)
            for (int x = 0; x < second.width(); ++x)
                second.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256)); // hard to compress
        {
            FileSizeLimit limit(before.size()); // as a full disk, half-way through the new photo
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
        const QString copy = fx->env.path(QStringLiteral("copia/Foto.jpg"));
        QDir().mkpath(fx->env.path(QStringLiteral("copia")));
        fx->env.ui.answerSaveFile(copy);
        card->btnSalvaFoto->click();
        QImageReader reader(copy);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(64, 48));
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

    void aLargePhotoLoadsShowsZoomsAndStoresAtFullSize()
    {
        const QString big = fx->writePicture(QStringLiteral("grande.jpg"), QSize(6000, 4000), QColor(30, 120, 200));
        loadPictureFile(big);
        QCOMPARE(card->imgFoto->picture().size(), QSize(6000, 4000));
        const QRect shown = card->imgFoto->pictureRect(); // reduced, proportions kept, centred
        QCOMPARE(shown.height(), 173);
        QVERIFY(std::abs(shown.width() - 260) <= 1);
        QVERIFY(std::abs(shown.center().x() - 154) <= 1);
        QVERIFY(looksLike(card->imgFoto->grab().toImage(), QColor(30, 120, 200)));

        bool zoomed = false;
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
        QCOMPARE(QImageReader(fx->photoFile(1)).size(), QSize(6000, 4000));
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

    void slideshowSteps()
    {
        fx->writeArchive(3);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(80, 60), Qt::red);
        fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_3.jpg"), QSize(80, 60), Qt::green);
        TfrmSlideshow_Automezzi show(card);
        QCOMPARE(show.windowTitle(), QStringLiteral(" Slide Show Parco Automezzi"));
        QCOMPARE(show.Timer->interval(), 6000);
        QVERIFY(!show.Timer->isActive());
        QVERIFY(show.lblPosizione->isHidden() && show.cmdAvanti->isHidden() && show.imgBianco->isHidden());
        QCOMPARE(show.imgBianco->picture().size(), QSize(685, 427));
        show.show();
        QVERIFY(show.Timer->isActive());
        QVERIFY(show.windowState() & Qt::WindowMaximized);
        const QImage start = show.imgBianco->picture();
        QCOMPARE(show.imgFoto->picture(), start);
        QVERIFY(show.lblPosizione->text().isEmpty());

        // Start picture, card 1, card 2 (no photo: the start picture), card 3,
        // card 3 again, then card 1.
        struct Step {
            const char* position;
            QColor colour; // invalid: the start picture
        };
        const Step steps[] = {{"1", Qt::red}, {"2", {}}, {"3", Qt::green}, {"0", Qt::green}, {"1", Qt::red}, {"2", {}}};
        for (const Step& step : steps) {
            show.cmdAvanti->click();
            QCOMPARE(show.lblPosizione->text(), QLatin1String(step.position));
            if (step.colour.isValid())
                QVERIFY2(looksLike(show.imgFoto->picture(), step.colour), step.position);
            else
                QCOMPARE(show.imgFoto->picture(), start);
        }
        // The timer drives the same step.
        show.TimerTimer();
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("3"));
        QVERIFY(show.Timer->isActive());

        QTest::mouseClick(show.imgFoto, Qt::LeftButton);
        QVERIFY(!show.isVisible());
        QVERIFY(!show.Timer->isActive());
    }

    void slideshowOnAnEmptyArchiveSaysSoAndCloses()
    {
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
        QVERIFY(QFile::exists(fx->env.path(QString::fromLatin1(kArchivioVeicoli))));
    }

    void slideshowArchiveFailureKeepsTheTimer()
    {
        fx->writeArchive(2);
        TfrmSlideshow_Automezzi show(card);
        show.show();
        show.cmdAvantiClick();
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("1"));
        {
            platform::FaultInjector injector(platform::FaultInjector::ReadFails);
            fx->env.ui.expectMessage(
                MessageKind::Error,
                QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                               "Accertarsi di possedere i privilegi di scrittura nella cartella "
                               "di installazione del programma."));
            show.cmdAvantiClick();
        }
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("1"));
        QVERIFY(show.Timer->isActive());
        QVERIFY(show.isVisible());
        show.cmdAvantiClick();
        QCOMPARE(show.lblPosizione->text(), QStringLiteral("2"));
    }
};

#include "tst_vehicle_photo.moc"

ROTA_TEST(TestVehiclePhoto);
