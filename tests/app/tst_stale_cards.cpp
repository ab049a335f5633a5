/*
 * Checks that a window saving a record in place asks a three-way question when another workstation
 * changed that record after it was loaded, and then does what the answer says. Vehicle cards, trip
 * cards and cost entries are each wrapped in a Subject of callbacks built by vehicleCard, tripCard
 * or costEntry; each builder first writes two records to its archive file. The data-driven tests
 * then show record 2, type into one box, rewrite another field through a separate RecordArchive,
 * save, and compare the archive and the boxes. init builds a fresh TestApp and then the windows;
 * cleanup takes them down in the reverse order. Further tests check the question text, the field
 * comparison and how photo files are kept across saves.
 */
#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "shared/core/CardRules.h"
#include "storage/RecordArchive.h"
#include "storage/StoredFiles.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"
#include "trips/Servizi.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/Autoparco.h"
#include "vehicles/Photo.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using C = TVoceCosto;

namespace {

// The information message every successful in-place save must show; tests register it with
// expectMessage before the save that should produce it.
const QString kChanged = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
// The file costEntry writes its two cost records to, and the file the cost callbacks read back
// with stored<C>.
const QString kCostFile = QStringLiteral("Costi_Veicolo_1.pro");

// Each i gives a distinct record: i = 2 yields model "Panda 2", plate "AB002CD" (three digits,
// zero-padded) and note "Nota 2". The photo test expects "Nota 1" in the archive when the save
// does not happen.
V vehicle(int i)
{
    V rec;
    rec[V::Tipo] = QStringLiteral("Autovettura");
    rec[V::Marca] = QStringLiteral("Fiat");
    rec[V::Modello] = QStringLiteral("Panda %1").arg(i);
    rec[V::Targa] = QStringLiteral("AB%1CD").arg(i, 3, 10, QLatin1Char('0'));
    rec[V::Colore] = QStringLiteral("Bianco");
    rec[V::Note] = QStringLiteral("Nota %1").arg(i);
    return rec;
}

// Trip i of one vehicle, leaving where trip i - 1 came back.
T trip(int i)
{
    T rec;
    rec[T::DataPartenza] = QStringLiteral("0%1/03/2025").arg(i);
    rec[T::OraPartenza] = QStringLiteral("08:00");
    rec[T::Luogo] = QStringLiteral("Milano");
    rec[T::Scopo] = QStringLiteral("Consegna %1").arg(i);
    rec[T::Veicolo] = QStringLiteral("Fiat Panda");
    rec[T::Targa] = QStringLiteral("AB001CD");
    rec[T::Conduttore] = QStringLiteral("Rossi");
    rec[T::TotViaggiatori] = QStringLiteral("1");
    // The odometer readings chain: trip 2 leaves at 1100 and comes back at 1200, where trip 1 came
    // back. The date "0%1" gives a two-digit day only for i from 1 to 9.
    rec[T::KmPartenza] = QString::number(1000 + 100 * (i - 1));
    rec[T::KmRientro] = QString::number(1100 + 100 * (i - 1));
    rec[T::KmPercorsi] = QStringLiteral("100");
    rec[T::InCorso] = QStringLiteral("No");
    return rec;
}

C cost(int i)
{
    C rec;
    rec[C::Data] = QStringLiteral("0%1/03/2025").arg(i);
    rec[C::Causale] = QStringLiteral("Tagliando %1").arg(i);
    rec[C::Pagatore] = QStringLiteral("Ufficio");
    rec[C::Beneficiario] = QStringLiteral("Officina");
    // The amount uses a decimal comma, as the window shows it.
    rec[C::Importo] = QStringLiteral("100,00");
    return rec;
}

// Another workstation rewrites record `position` of `file` while a window shows it.
template <typename R>
void rewriteElsewhere(const QString& file, int position, const std::function<void(R&)>& change)
{
    // A RecordArchive of its own, separate from the window's, opened on the same file with records
    // of R::Length bytes. Only the record at `position` is read, changed and written back. A
    // failing QVERIFY returns from this helper only, but the failure is still recorded for the
    // running test.
    RecordArchive archive(file, R::Length);
    QVERIFY(archive.open().ok());
    QByteArray bytes;
    QVERIFY(archive.read(position, bytes).ok());
    R rec = R::decode(bytes);
    change(rec);
    QVERIFY(archive.write(position, rec.encode()).ok());
    archive.close();
}

// One of the three windows that save a record in place, seen the same way:
// show record 2 (of two), type into one box, and what the archive and the
// boxes hold afterwards.
struct Subject {
    // show must leave record 2 on screen, because changeElsewhere always rewrites record 2. save
    // returns true in all three builders, so results are judged from the archive and the boxes.
    // otherCaption is the single caption passed to staleCardQuestion to build the expected
    // question.
    std::function<void()> show;               // record 2 on screen
    std::function<void(const QString&)> type; // into the window's box
    std::function<bool()> save;
    std::function<QString()> typedBox;       // the box typed into
    std::function<QString()> otherBox;       // the box the other workstation changed
    std::function<QString(int)> storedTyped; // that field of stored record n
    std::function<QString(int)> storedOther;
    std::function<void(const QString&)> changeElsewhere; // the other field of record 2
    QString otherCaption;                                // as the question names it
};

} // namespace

// Two workstations with the same card open: the second save does not throw
// the first one's changes away unasked.
class TestStaleCards : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> env;
    // Owns the cost-entry window that costEntry creates; cleanup releases it before the other
    // windows are destroyed.
    std::unique_ptr<TfrmAllegaExcel> ledger;

    QString file(const char* name) const { return env->path(QString::fromLatin1(name)); }

    template <typename R>
    void writeRecords(const QString& name, const QList<R>& records) const
    {
        // Records are concatenated without separators, so record n starts at byte (n - 1) *
        // R::Length. The whole file is replaced.
        QByteArray bytes;
        for (const R& rec : records)
            bytes += rec.encode();
        env->writeFile(name, bytes);
    }
    template <typename R>
    R stored(const QString& name, int position) const
    {
        // position counts from 1: with record length L, position 2 reads bytes L up to 2L - 1.
        return R::decode(env->readFile(name).mid((position - 1) * R::Length, R::Length));
    }

    Subject vehicleCard()
    {
        // With two records, cmdUltimoClick lands on record 2, the one the other workstation
        // rewrites.
        writeRecords<V>(QString::fromLatin1(kArchivioVeicoli), {vehicle(1), vehicle(2)});
        TfrmAutoparco* card = app::frmAutoparco;
        const QString name = QString::fromLatin1(kArchivioVeicoli);
        return {
            [card] {
                card->open();
                card->cmdUltimoClick();
            },
            [card](const QString& text) { card->txtNote->setText(text); },
            [card] {
                card->cmdSalvaClick();
                return true;
            },
            [card] { return card->txtNote->text(); },
            [card] { return card->txtColore->text(); },
            [this, name](int p) { return stored<V>(name, p)[V::Note]; },
            [this, name](int p) { return stored<V>(name, p)[V::Colore]; },
            [this, name](const QString& text) {
                // The other workstation changes Colore, a field this window does not type into (it
                // types into Note), so the two changes can be told apart.
                rewriteElsewhere<V>(env->path(name), 2, [&](V& rec) { rec[V::Colore] = text; });
            },
            QStringLiteral("Colore"),
        };
    }

    Subject tripCard()
    {
        writeRecords<T>(QString::fromLatin1(kArchivioViaggi), {trip(1), trip(2)});
        TfrmServizi* card = app::frmServizi;
        const QString name = QString::fromLatin1(kArchivioViaggi);
        return {
            [card] {
                card->open();
                card->cmdUltimoClick();
            },
            [card](const QString& text) { card->txtScopo->setText(text); },
            [card] {
                card->cmdSalvaClick();
                return true;
            },
            [card] { return card->txtScopo->text(); },
            [card] { return card->txtConduttore->text(); },
            [this, name](int p) { return stored<T>(name, p)[T::Scopo]; },
            [this, name](int p) { return stored<T>(name, p)[T::Conduttore]; },
            [this, name](const QString& text) {
                // Here Conduttore is changed elsewhere while this window types into Scopo.
                rewriteElsewhere<T>(env->path(name), 2, [&](T& rec) { rec[T::Conduttore] = text; });
            },
            QStringLiteral("Conduttore"),
        };
    }

    Subject costEntry()
    {
        writeRecords<C>(kCostFile, {cost(1), cost(2)});
        // The vehicle card is given position 1 and its make, model and plate before the ledger
        // window is created.
        auto* card = app::frmAutoparco;
        card->lblPosizione->setText(QStringLiteral("1"));
        card->txtMarca->setText(QStringLiteral("Fiat"));
        card->txtModello->setText(QStringLiteral("Panda"));
        card->txtTarga->setText(QStringLiteral("AB001CD"));
        ledger = std::make_unique<TfrmAllegaExcel>();
        TfrmAllegaExcel* w = ledger.get();
        const QString name = kCostFile;
        return {
            [w] {
                w->show();
                // The row index counts from 0, so row 1 is the second cost record, which is record
                // 2 in the archive.
                w->lstRecords->selectRow(1);
                w->btnModificaClick();
            },
            [w](const QString& text) { w->txtCausale->setText(text); },
            [w] {
                w->btnSalvaClick();
                return true;
            },
            [w] { return w->txtCausale->text(); },
            [w] { return w->txtBeneficiario->text(); },
            [this, name](int p) { return stored<C>(name, p)[C::Causale]; },
            [this, name](int p) { return stored<C>(name, p)[C::Beneficiario]; },
            [this, name](const QString& text) {
                rewriteElsewhere<C>(env->path(name), 2, [&](C& rec) { rec[C::Beneficiario] = text; });
            },
            QStringLiteral("Beneficiario"),
        };
    }

    // Any name other than "vehicle" or "trip", including "cost", selects the cost entry.
    Subject subject(const QString& window)
    {
        if (window == QLatin1String("vehicle"))
            return vehicleCard();
        if (window == QLatin1String("trip"))
            return tripCard();
        return costEntry();
    }

private Q_SLOTS:
    void init()
    {
        // A new TestApp for each test function, created before the windows so that they are built
        // over it.
        env = std::make_unique<TestApp>();
        app::createWindows();
    }
    void cleanup()
    {
        // The ledger goes first, then the shared windows, and the environment last.
        ledger.reset();
        app::destroyWindows();
        ROTA_CLEANUP(env, *env);
    }

    void questionNamesTheChangedCaptions_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("expected");
        // The expected text is the head, then a line naming the captions only when there are any,
        // then the three answers. The "nothing to name" row has no captions line.
        const QString head = QStringLiteral("Attenzione: questa scheda è stata modificata da un'altra postazione dopo essere stata aperta.\r\n\r\n");
        const QString answers = QStringLiteral(
            "Sì: salva questa scheda al posto di quella in archivio (le modifiche dell'altra postazione vanno perse).\r\n"
            "No: mostra la scheda così com'è ora in archivio (le modifiche fatte in questa finestra vanno perse).\r\n"
            "Annulla: torna alla scheda senza salvare.");
        // Captions are joined with ", " and the line ends with a full stop.
        QTest::newRow("two fields") << QStringList{"Colore", "Foto"} << head + "Campi modificati dall'altra postazione: Colore, Foto.\r\n\r\n" + answers;
        QTest::newRow("nothing to name") << QStringList{} << head + answers;
        // clang-format on
    }
    void questionNamesTheChangedCaptions()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, expected);
        QCOMPARE(cardrules::staleCardQuestion(captions), expected);
    }

    void differingFieldsIgnoreBlanksAtTheEnds_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<QList<int>>("differing");
        // Indexes count from 0. A trailing blank makes no difference, but "b" against "B" does. An
        // entry missing from the shorter list counts as differing, as index 1 in the last row
        // shows.
        QTest::newRow("same") << QStringList{"a", "b"} << QStringList{"a", "b"} << QList<int>{};
        QTest::newRow("trailing blank") << QStringList{"a ", "b"} << QStringList{"a", "b"} << QList<int>{};
        QTest::newRow("second and third") << QStringList{"a", "b", "c"} << QStringList{"a", "B", "d"} << QList<int>{1, 2};
        QTest::newRow("shorter list") << QStringList{"a"} << QStringList{"a", "x"} << QList<int>{1};
        // clang-format on
    }
    void differingFieldsIgnoreBlanksAtTheEnds()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(QList<int>, differing);
        QCOMPARE(cardrules::differingFields(a, b), differing);
    }

    // The record changed on another workstation between load and save: the
    // window asks, naming what changed, and does what the answer says.
    void savingOverAChangedRecordAsks_data()
    {
        // clang-format off
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("answer");
        // Three windows times three answers gives nine rows.
        for (const char* window : {"vehicle", "trip", "cost"}) {
            QTest::addRow("%s, Sì overwrites", window) << QString::fromLatin1(window) << int(MessageAnswer::Yes);
            QTest::addRow("%s, No shows the stored one", window) << QString::fromLatin1(window) << int(MessageAnswer::No);
            QTest::addRow("%s, Annulla goes back", window) << QString::fromLatin1(window) << int(MessageAnswer::Cancel);
        }
        // clang-format on
    }
    void savingOverAChangedRecordAsks()
    {
        QFETCH(QString, window);
        QFETCH(int, answer);
        const Subject s = subject(window);
        s.show();
        // Taken before anything changes: the other box as loaded, and record 1's typed field,
        // which is used to prove that record 1 is never touched.
        const QString otherBefore = s.otherBox();
        const QString firstBefore = s.storedTyped(1);
        s.type(QStringLiteral("scritto qui"));
        // The change made elsewhere comes after show, so the window's loaded copy is now out of
        // date.
        s.changeElsewhere(QStringLiteral("scritto altrove"));

        // The question must name only the field changed elsewhere and is answered with this row's
        // answer. Only Sì goes on to save, so only Sì expects the confirmation message.
        env->ui.expectMessage(MessageKind::Dilemma, cardrules::staleCardQuestion({s.otherCaption}),
                              MessageAnswer(answer));
        if (answer == int(MessageAnswer::Yes))
            env->ui.expectMessage(MessageKind::Information, kChanged);
        s.save();

        switch (MessageAnswer(answer)) {
        case MessageAnswer::Yes:
            // This window's card, all of it, stands in the archive.
            QCOMPARE(s.storedTyped(2), QStringLiteral("scritto qui"));
            QCOMPARE(s.storedOther(2), otherBefore);
            break;
        case MessageAnswer::No:
            QCOMPARE(s.storedOther(2), QStringLiteral("scritto altrove"));
            // No keeps the archive as the other workstation left it and reloads the window from
            // it. The box shows the stored field without its surrounding blanks.
            QVERIFY(s.storedTyped(2) != QStringLiteral("scritto qui"));
            QCOMPARE(s.otherBox(), QStringLiteral("scritto altrove"));
            QCOMPARE(s.typedBox(), s.storedTyped(2).trimmed());
            break;
        // Annulla: the archive keeps the other workstation's change, while the window keeps the
        // typed text and the other box as first loaded.
        default:
            QCOMPARE(s.storedOther(2), QStringLiteral("scritto altrove"));
            QCOMPARE(s.typedBox(), QStringLiteral("scritto qui"));
            QCOMPARE(s.otherBox(), otherBefore);
            break;
        }
        QCOMPARE(s.storedTyped(1), firstBefore); // the other record is untouched
    }

    // Nothing changed elsewhere: saved at once, and a second save after the
    // first compares with what this window stored, not with what it loaded.
    void savingAnUnchangedRecordDoesNotAsk_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("vehicle") << "vehicle";
        QTest::newRow("trip") << "trip";
        QTest::newRow("cost") << "cost";
    }
    void savingAnUnchangedRecordDoesNotAsk()
    {
        QFETCH(QString, window);
        const Subject s = subject(window);
        s.show();
        // The second round expects no question. A save that compared with the record as loaded
        // would see the first save's text as a foreign change and ask.
        for (const QString& text : {QStringLiteral("primo"), QStringLiteral("secondo")}) {
            s.type(text);
            env->ui.expectMessage(MessageKind::Information, kChanged);
            s.save();
            QCOMPARE(s.storedTyped(2), text);
        }
    }

    // An unchanged card saved again and again leaves its photo file as it is:
    // no recompression, no new time.
    void savingKeepsThePhotoFileUntouched()
    {
        writeRecords<V>(QString::fromLatin1(kArchivioVeicoli), {vehicle(1)});
        // The stored name of the photo for the vehicle at position 1.
        const QString photoName = photo::nameFor(QStringLiteral("1"));
        QImage picture(200, 120, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QImageWriter writer(&buffer, "jpg");
        writer.setQuality(98); // not the quality the program writes with
        QVERIFY(writer.write(picture));
        // The raw JPEG bytes go straight to storage, so any re-encoding on save would change the
        // bytes compared at the end.
        QVERIFY(env->writeStored(photoName, jpeg));
        const auto storedPhoto = [&] {
            QByteArray bytes;
            storage::files::read(photoName, bytes);
            return bytes;
        };
        const auto lastWrite = [&] {
            std::optional<storage::StoredFile> file;
            storage::files::stat(photoName, file);
            // -1 when stat finds no file, so time > 0 also proves that the photo exists.
            return file ? file->modifiedMs : -1;
        };
        const qint64 time = lastWrite();
        QVERIFY(time > 0);

        TfrmAutoparco* card = app::frmAutoparco;
        card->open();
        card->cmdPrimoClick();
        QVERIFY(card->hasPhoto());
        for (int i = 0; i < 10; ++i) {
            card->txtNote->setText(QStringLiteral("Salvataggio %1").arg(i));
            env->ui.expectMessage(MessageKind::Information, kChanged);
            card->cmdSalvaClick();
        }
        // After ten saves, each with a different note, the photo file must keep the same bytes and
        // the same modification time.
        QCOMPARE(storedPhoto(), jpeg);
        QCOMPARE(lastWrite(), time);
    }

    // Another workstation replaced the photo after this window loaded the
    // card. A window that left its photo alone stores the card and shows the
    // new photo; one that picked a photo of its own asks first, naming "Foto".
    void aPhotoReplacedElsewhereIsNotPutBackUnasked_data()
    {
        // clang-format off
        QTest::addColumn<bool>("pickedHere");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<QString>("storedNote");
        QTest::addColumn<QSize>("photoAfter"); // the stored photo, and on screen
        // Left alone: no question, and both the archive and the screen show the blue 320x180 photo
        // stored elsewhere. Picked with Sì: the green 100x50 photo is stored. No or Annulla: the
        // note stays vehicle(1)'s "Nota 1" and the blue photo remains.
        QTest::newRow("photo left alone") << false << -1 << "scritto qui" << QSize(320, 180);
        QTest::newRow("photo picked, Sì") << true << int(MessageAnswer::Yes) << "scritto qui" << QSize(100, 50);
        QTest::newRow("photo picked, No") << true << int(MessageAnswer::No) << "Nota 1" << QSize(320, 180);
        QTest::newRow("photo picked, Annulla") << true << int(MessageAnswer::Cancel) << "Nota 1" << QSize(320, 180);
        // clang-format on
    }
    void aPhotoReplacedElsewhereIsNotPutBackUnasked()
    {
        QFETCH(bool, pickedHere);
        QFETCH(int, answer);
        QFETCH(QString, storedNote);
        QFETCH(QSize, photoAfter);
        writeRecords<V>(QString::fromLatin1(kArchivioVeicoli), {vehicle(1)});
        const auto picture = [](QSize size, Qt::GlobalColor colour) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        };
        // The red photo is stored before the card loads; the blue one at 606 replaces it after the
        // load, standing in for the other workstation.
        QVERIFY(photo::store(picture({160, 90}, Qt::red), QStringLiteral("1")));
        TfrmAutoparco* card = app::frmAutoparco;
        card->open();
        card->cmdPrimoClick();
        QVERIFY(card->hasPhoto());

        QVERIFY(photo::store(picture({320, 180}, Qt::blue), QStringLiteral("1"))); // elsewhere
        if (pickedHere) {
            const QString file = env->path(QStringLiteral("verde.jpg"));
            QVERIFY(picture({100, 50}, Qt::green).save(file));
            env->ui.answerOpenFile(file);
            // The file answer is queued before the click, so the pick dialog returns the green
            // photo.
            card->btnCaricaFotoClick();
        }
        card->txtNote->setText(QStringLiteral("scritto qui"));
        if (answer >= 0)
            env->ui.expectMessage(MessageKind::Dilemma, cardrules::staleCardQuestion({QStringLiteral("Foto")}),
                                  MessageAnswer(answer));
        // The confirmation is expected only in rows where the note is actually saved.
        if (storedNote == QLatin1String("scritto qui"))
            env->ui.expectMessage(MessageKind::Information, kChanged);
        card->cmdSalvaClick();

        QCOMPARE(stored<V>(QString::fromLatin1(kArchivioVeicoli), 1)[V::Note], storedNote);
        QByteArray photoBytes;
        QVERIFY(storage::files::read(photo::nameFor(QStringLiteral("1")), photoBytes).ok());
        QCOMPARE(photo::readPicture(photoBytes).size(), photoAfter);
        // On Annulla the window goes back to its card unsaved, so only the archive's photo is
        // checked.
        if (answer != int(MessageAnswer::Cancel))
            QCOMPARE(card->imgFoto->picture().size(), photoAfter);
    }
};

#include "tst_stale_cards.moc"

ROTA_TEST(TestStaleCards);
