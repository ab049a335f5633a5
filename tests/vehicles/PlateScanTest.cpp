/*
 * Checks the plate lookup from PlateScan. plateKey normalises a plate by dropping blanks and
 * raising letters to capitals, and cardsWithPlate scans the vehicle archive for other cards with
 * the same key. duplicatePlateQuestion words the warning that names those cards. The archive test
 * writes four encoded TSchedaVeicolo cards into a temporary folder set by EnvironmentOverride,
 * then scans the archive by its bare file name.
 */
#include "vehicles/core/PlateScan.h"
#include "TestMain.h"
#include "shared/core/Environment.h"
#include "storage/TSchedaVeicolo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Finding the other cards that carry a plate, blanks and case aside.
class PlateScanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void platesCompareWithoutBlanksAndCase_data()
    {
        // clang-format off
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("key");
        QTest::newRow("as typed") << "AB123CD" << "AB123CD";
        QTest::newRow("small letters") << "ab123cd" << "AB123CD";
        QTest::newRow("blanks inside and around") << " AB 123 CD " << "AB123CD";
        // Only the letters a to z are raised: à stays as typed, while b becomes B.
        QTest::newRow("accents kept") << "àb1" << "àB1";
        QTest::newRow("blank") << "   " << "";
        // clang-format on
    }
    void platesCompareWithoutBlanksAndCase()
    {
        QFETCH(QString, plate);
        QFETCH(QString, key);
        QCOMPARE(plateKey(plate), key);
    }

    void otherCardsWithThePlate_data()
    {
        // clang-format off
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("except");
        QTest::addColumn<QList<int>>("positions");
        // The archive holds AB123CD, EF456GH, "ab 123cd" and an empty plate at positions 1 to 4,
        // so cards 1 and 3 share the key AB123CD. except names the card being edited, and 0 stands
        // for a new card that has no position yet.
        QTest::newRow("a new card") << "AB123CD" << 0 << QList<int>{1, 3};
        QTest::newRow("card 1 itself left out") << "AB123CD" << 1 << QList<int>{3};
        QTest::newRow("small letters and blanks") << "ab 123 cd" << 2 << QList<int>{1, 3};
        QTest::newRow("a plate nobody has") << "ZZ999ZZ" << 0 << QList<int>{};
        // An empty plate finds nothing, not even card 4, whose plate is empty too.
        QTest::newRow("a blank plate") << "" << 0 << QList<int>{};
        // clang-format on
    }
    void otherCardsWithThePlate()
    {
        QFETCH(QString, plate);
        QFETCH(int, except);
        QFETCH(QList<int>, positions);
        QTemporaryDir dir;
        const EnvironmentOverride folder(dir.path());
        QByteArray bytes;
        // The order of this list gives the cards their positions, 1 to 4.
        for (const char* targa : {"AB123CD", "EF456GH", "ab 123cd", ""}) {
            TSchedaVeicolo card;
            card[TSchedaVeicolo::Targa] = QString::fromLatin1(targa);
            bytes += card.encode();
        }
        QFile file(dir.filePath(QString::fromLatin1(kArchivioVeicoli)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Only the file name is passed; the test relies on the override above to find the file in
        // the temporary folder.
        const PlateMatches found = cardsWithPlate(QString::fromLatin1(kArchivioVeicoli), plate, except);
        QVERIFY(found.error.ok());
        QCOMPARE(found.positions, positions);
    }

    void questionNamesTheOtherCards_data()
    {
        // clang-format off
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QString>("where");
        // A single position takes the singular "nella scheda"; several take "nelle schede".
        QTest::newRow("one") << QList<int>{4} << "nella scheda n. 4 dell'archivio";
        QTest::newRow("two") << QList<int>{4, 9} << "nelle schede n. 4, 9 dell'archivio";
        // At most five positions are listed and the rest are only counted, so seven positions give
        // 1 to 5 and "altre 2".
        QTest::newRow("seven") << QList<int>{1, 2, 3, 4, 5, 6, 7} << "nelle schede n. 1, 2, 3, 4, 5 e in altre 2 schede dell'archivio";
        // clang-format on
    }
    void questionNamesTheOtherCards()
    {
        QFETCH(QList<int>, positions);
        QFETCH(QString, where);
        // The plate and the place phrase are set into a fixed question with CRLF line breaks.
        QCOMPARE(duplicatePlateQuestion(QStringLiteral("AB123CD"), positions),
                 QStringLiteral("Attenzione: la targa AB123CD è già presente %1.\r\n\r\n"
                                "Si vuole salvare comunque la scheda?")
                     .arg(where));
    }
};

#include "PlateScanTest.moc"

ROTA_TEST_APPLESS(PlateScanTest);
