#include <QApplication>
#include <QtTest>

QObject* makeSummaryRequestTest();
QObject* makeSummaryResultTest();

// The summary's two windows: the request and the result with its print.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    for (QObject* test : {makeSummaryRequestTest(), makeSummaryResultTest()}) {
        failures += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failures;
}
