/*
 * Checks how windowsize reads, writes and fits the remembered size of a list window. parse accepts
 * "WxH" with an optional "massimizzata", tolerating spaces and any case, and must refuse anything
 * else. Every value it accepts must come back unchanged through format and parse again. fitted
 * keeps a wanted size between the contents' minimum and the available screen, and the minimum wins
 * when the two conflict.
 */
#include "shared/core/WindowSize.h"

#include "TestMain.h"

#include <QtTest>

// The remembered sizes of the list windows as rotamondo.ini keeps them.
class WindowSizeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("plain") << "1200x800" << true << QSize(1200, 800) << false;
        QTest::newRow("maximised") << "1200x800 massimizzata" << true << QSize(1200, 800) << true;
        // Spaces around the numbers and around the "x" are tolerated, and so is any case in both
        // the "X" and the state word.
        QTest::newRow("spaces and case") << " 930 X 632  MASSIMIZZATA " << true << QSize(930, 632) << true;
        QTest::newRow("empty") << "" << false << QSize() << false;
        QTest::newRow("one number") << "1200" << false << QSize() << false;
        // Sizes must be positive and below a bound: zero, negative and 99999 are all refused.
        QTest::newRow("zero width") << "0x800" << false << QSize() << false;
        QTest::newRow("negative") << "-5x800" << false << QSize() << false;
        QTest::newRow("beyond any screen") << "99999x800" << false << QSize() << false;
        // Only the one state word is recognised; any other word refuses the whole line rather than
        // being ignored.
        QTest::newRow("unknown state") << "1200x800 piccola" << false << QSize() << false;
        QTest::newRow("decimals") << "1200.5x800" << false << QSize() << false;
        // Exactly two whole numbers are allowed; a decimal point or a third part refuses the line.
        QTest::newRow("trailing text") << "1200x800x3" << false << QSize() << false;
        // clang-format on
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QSize, size);
        QFETCH(bool, maximised);
        const std::optional<windowsize::Remembered> read = windowsize::parse(text);
        QCOMPARE(read.has_value(), valid);
        if (!read)
            return;
        QCOMPARE(read->size, size);
        QCOMPARE(read->maximised, maximised);
        // Formatting a parsed value and parsing it again must give the same Remembered, so
        // whatever is saved is read back the same way.
        QCOMPARE(windowsize::parse(windowsize::format(*read)), read); // written as it is read
    }

    void fitted_data()
    {
        // clang-format off
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("fits") << QSize(1200, 800) << QSize(600, 400) << QSize(1920, 1040) << QSize(1200, 800);
        // Each side is cut to the available area: 1900x1000 on 1366x728 gives 1366x728.
        QTest::newRow("larger than a smaller screen") << QSize(1900, 1000) << QSize(600, 400) << QSize(1366, 728)
                                                      << QSize(1366, 728);
        QTest::newRow("smaller than the contents") << QSize(300, 200) << QSize(600, 400) << QSize(1920, 1040)
                                                   << QSize(600, 400);
        // When the minimum exceeds the screen, the minimum wins: 900x600 on a 640x480 screen gives
        // 800x500, not 640x480.
        QTest::newRow("contents beat a tiny screen") << QSize(900, 600) << QSize(800, 500) << QSize(640, 480)
                                                     << QSize(800, 500);
        // An invalid available size means no screen is known, and the wanted size is kept as it
        // is.
        QTest::newRow("no screen known") << QSize(1200, 800) << QSize(600, 400) << QSize() << QSize(1200, 800);
        // clang-format on
    }
    void fitted()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QSize, available);
        QFETCH(QSize, fitted);
        QCOMPARE(windowsize::fitted(wanted, minimum, available), fitted);
    }
};

ROTA_TEST_APPLESS(WindowSizeTest);
#include "WindowSizeTest.moc"
