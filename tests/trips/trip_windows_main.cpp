#include <QApplication>
#include <QtTest>

QObject* makeTripCardTest();
QObject* makeTripCardKeysTest();
QObject* makeTripListsTest();
QObject* makeTripSheetTest();
QObject* makeTripNumbersTest();

// The trip register's windows: the card, its two lists, its printed sheet, its numbers.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    for (QObject* test : {makeTripCardTest(), makeTripCardKeysTest(), makeTripListsTest(), makeTripSheetTest(), makeTripNumbersTest()}) {
        failures += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failures;
}
