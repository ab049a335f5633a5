// The spreadsheet exports: the document and the two export windows.

#include <QApplication>
#include <QtTest>

QObject* makeSpreadsheetTest();
QObject* makeExportWindowTest();

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    for (QObject* test : {makeSpreadsheetTest(), makeExportWindowTest()}) {
        failures += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failures;
}
