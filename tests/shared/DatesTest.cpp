/*
 * Checks the date and time helpers: formatDate writes dd/mm/yyyy, formatTime writes hh:mm, and
 * parseDate reads dates back. Both formatters give an empty string for an invalid date or time.
 */
#include "shared/core/Dates.h"
#include "TestMain.h"

#include <QtTest>

class DatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatDate();
    void parseDate_data();
    void parseDate();
    void formatTime();
};

void DatesTest::formatDate()
{
    QCOMPARE(::formatDate(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    QCOMPARE(::formatDate(QDate(2024, 12, 31)), QStringLiteral("31/12/2024"));
    QCOMPARE(::formatDate(QDate()), QString());
}

void DatesTest::parseDate_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: does not read

    QTest::newRow("written form") << "05/03/2025" << QDate(2025, 3, 5);
    QTest::newRow("blanks around") << " 17/03/2025 " << QDate(2025, 3, 17);
    QTest::newRow("one-digit day and month") << "5/3/2025" << QDate(2025, 3, 5);
    QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("leap day of a common year") << "29/02/2023" << QDate();
    QTest::newRow("31 April") << "31/04/2025" << QDate();
    QTest::newRow("month 13") << "01/13/2025" << QDate();
    QTest::newRow("day 0") << "00/03/2025" << QDate();
    // Two-digit years 00 to 49 fall in the 2000s and 50 to 99 in the 1900s. One-, three- and
    // five-digit years do not read.
    QTest::newRow("two-digit year, 2000s") << "05/03/25" << QDate(2025, 3, 5);
    QTest::newRow("two-digit year 49") << "1/1/49" << QDate(2049, 1, 1);
    QTest::newRow("two-digit year 50") << "31/12/50" << QDate(1950, 12, 31);
    QTest::newRow("two-digit year 99") << "01/06/99" << QDate(1999, 6, 1);
    QTest::newRow("one-digit year") << "05/03/5" << QDate();
    QTest::newRow("three-digit year") << "05/03/025" << QDate();
    QTest::newRow("five-digit year") << "05/03/20255" << QDate();
    QTest::newRow("dashes") << "05-03-2025" << QDate();
    QTest::newRow("trailing text") << "05/03/2025x" << QDate();
    QTest::newRow("letters") << "aa/bb/cccc" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("year 0") << "01/01/0000" << QDate();
    // clang-format on
}

void DatesTest::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // ok starts out opposite to the expected answer, so the test shows that parseDate sets it.
    bool ok = !date.isValid();
    const QDate got = ::parseDate(text, ok);
    QCOMPARE(ok, date.isValid());
    QCOMPARE(got, date);
    // A date that reads must survive a round trip through formatDate and back.
    if (ok)
        QCOMPARE(::parseDate(::formatDate(got), ok), date);
}

void DatesTest::formatTime()
{
    // Seconds are dropped rather than rounded: 9:05:59 prints as 09:05.
    QCOMPARE(::formatTime(QTime(9, 5, 59)), QStringLiteral("09:05"));
    QCOMPARE(::formatTime(QTime(23, 30)), QStringLiteral("23:30"));
    QCOMPARE(::formatTime(QTime()), QString());
}

#include "DatesTest.moc"

ROTA_TEST_GUILESS(DatesTest);
