/*
 * Table-driven checks of four free functions from PhotoRules. photoOnSave picks Write, Keep or
 * Remove from how the shown photo came about and whether its file is on disk. photoPosition reads
 * a card number out of a photo file name, nextPhotoPosition picks the next card of the slideshow,
 * and slideCaption joins plate, make and model. Each check pairs a _data slot that fills QTest
 * rows with a slot of the same name that fetches one row and compares the function's result with
 * the expected value.
 */
#include "vehicles/core/PhotoRules.h"

#include "TestMain.h"

#include <QtTest>

// QTest::addColumn and QFETCH need these enums registered as metatypes, or the data columns would
// not compile.
Q_DECLARE_METATYPE(PhotoOrigin)
Q_DECLARE_METATYPE(PhotoOnSave)

// What saving does with a photo file, which files are photos, and the order
// of the slideshow.
class PhotoRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void photoOnSave_data()
    {
        // clang-format off
        QTest::addColumn<PhotoOrigin>("origin");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<PhotoOnSave>("action");
        QTest::newRow("photo, no file yet") << PhotoOrigin::Photo << false << PhotoOnSave::Write;
        QTest::newRow("photo over a file") << PhotoOrigin::Photo << true << PhotoOnSave::Write;
        // The default picture is never stored as a photo.
        QTest::newRow("no photo, no file") << PhotoOrigin::NoPhoto << false << PhotoOnSave::Keep;
        // Only a card whose photo was taken away while its file still exists leads to Remove. The
        // other NoPhoto and NoFile rows leave the disk as it is.
        QTest::newRow("photo taken away") << PhotoOrigin::NoPhoto << true << PhotoOnSave::Remove;
        // A file that was missing when the card was shown and is back now is its photo.
        QTest::newRow("file was missing") << PhotoOrigin::NoFile << false << PhotoOnSave::Keep;
        QTest::newRow("file came back") << PhotoOrigin::NoFile << true << PhotoOnSave::Keep;
        // When the shown file could not be read, saving leaves the disk alone whether or not the
        // file is still there. An unreadable photo is therefore neither overwritten nor deleted.
        QTest::newRow("unreadable file") << PhotoOrigin::StandIn << true << PhotoOnSave::Keep;
        QTest::newRow("unreadable file gone") << PhotoOrigin::StandIn << false << PhotoOnSave::Keep;
        // clang-format on
    }
    void photoOnSave()
    {
        QFETCH(PhotoOrigin, origin);
        QFETCH(bool, fileExists);
        QFETCH(PhotoOnSave, action);
        // The leading :: reaches the free function, which the slot of the same name would
        // otherwise hide.
        QCOMPARE(::photoOnSave(origin, fileExists), action);
    }

    void photoPosition_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position");
        // Only names of the exact form Scheda_Veicolo_<n>.jpg give a position. n must be plain
        // decimal digits, at least 1, with no leading zero, sign or trailing letters, and the
        // extension must be lower-case .jpg. Any other name gives 0, which means it is not a card
        // photo.
        QTest::newRow("first") << "Scheda_Veicolo_1.jpg" << 1;
        QTest::newRow("twelfth") << "Scheda_Veicolo_12.jpg" << 12;
        QTest::newRow("leading zero is not ours") << "Scheda_Veicolo_012.jpg" << 0;
        QTest::newRow("zero") << "Scheda_Veicolo_0.jpg" << 0;
        QTest::newRow("no number") << "Scheda_Veicolo_.jpg" << 0;
        QTest::newRow("letters") << "Scheda_Veicolo_1a.jpg" << 0;
        QTest::newRow("sign") << "Scheda_Veicolo_+3.jpg" << 0;
        QTest::newRow("other extension") << "Scheda_Veicolo_3.jpeg" << 0;
        QTest::newRow("upper-case extension") << "Scheda_Veicolo_3.JPG" << 0;
        QTest::newRow("other file") << "Thumbs.db" << 0;
        // Eleven digits exceed the range of int, so the name gives 0 instead of a wrapped number.
        QTest::newRow("too many digits") << "Scheda_Veicolo_12345678901.jpg" << 0;
        // clang-format on
    }
    void photoPosition()
    {
        QFETCH(QString, name);
        QFETCH(int, position);
        QCOMPARE(::photoPosition(name), position);
    }

    void nextPhotoPosition_data()
    {
        // clang-format off
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("next");
        // positions holds the card numbers that have a photo, in any order. current is the card
        // shown, 0 before the first, and count is the number of cards in the archive. next is the
        // card to show, 0 for none. Here, starting from 0, the smallest photo within 1 to 3 is 1.
        QTest::newRow("start") << QList<int>{3, 1} << 0 << 3 << 1;
        // From card 1 the next photo above it is 3; card 2 has none and is passed over.
        QTest::newRow("skips cards without photo") << QList<int>{3, 1} << 1 << 3 << 3;
        // Past the last photo the search wraps round to the smallest, 1.
        QTest::newRow("round after the last") << QList<int>{3, 1} << 3 << 3 << 1;
        QTest::newRow("only one goes round to itself") << QList<int>{2} << 2 << 5 << 2;
        // Position 7 lies beyond count 3 and is ignored, so from card 1 the only candidate is card
        // 1 itself.
        QTest::newRow("photo of a card not in the archive") << QList<int>{1, 7} << 1 << 3 << 1;
        QTest::newRow("no photo") << QList<int>{} << 0 << 3 << 0;
        // Every photo lies beyond count, so there is nothing to show and the result is 0.
        QTest::newRow("only photos beyond the archive") << QList<int>{4, 5} << 0 << 3 << 0;
        // current need not be in positions: from card 2 the next photo above it is 4.
        QTest::newRow("shown card no longer has one") << QList<int>{1, 4} << 2 << 5 << 4;
        // clang-format on
    }
    void nextPhotoPosition()
    {
        QFETCH(QList<int>, positions);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, next);
        QCOMPARE(::nextPhotoPosition(positions, current, count), next);
    }

    void slideCaption_data()
    {
        // clang-format off
        QTest::addColumn<QString>("targa");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("caption");
        // Each part is trimmed. The plate is joined to the rest by " - " only when both sides are
        // non-empty, and make and model are joined by one blank. An empty part leaves no separator
        // behind.
        QTest::newRow("all three") << "AB123CD" << "Fiat" << "Panda" << "AB123CD - Fiat Panda";
        QTest::newRow("blanks around") << " AB123CD " << " Iveco" << "Daily  " << "AB123CD - Iveco Daily";
        QTest::newRow("no model") << "AB123CD" << "Fiat" << "" << "AB123CD - Fiat";
        QTest::newRow("no make") << "AB123CD" << "  " << "Ducato" << "AB123CD - Ducato";
        QTest::newRow("no plate") << "" << "Fiat" << "Panda" << "Fiat Panda";
        QTest::newRow("plate only") << "AB123CD" << "" << "" << "AB123CD";
        QTest::newRow("nothing") << "" << "" << "" << "";
        // clang-format on
    }
    void slideCaption()
    {
        QFETCH(QString, targa);
        QFETCH(QString, marca);
        QFETCH(QString, modello);
        QFETCH(QString, caption);
        QCOMPARE(::slideCaption(targa, marca, modello), caption);
    }
};

ROTA_TEST_APPLESS(PhotoRulesTest);
#include "PhotoRulesTest.moc"
