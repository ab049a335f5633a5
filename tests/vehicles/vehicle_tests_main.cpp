#include <QApplication>
#include <QtTest>

QObject* makeVehicleCardTest();
QObject* makeVehiclePhotoTest();

// The vehicle card's tests: the card itself, then its photo and slideshow.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    for (QObject* test : {makeVehicleCardTest(), makeVehiclePhotoTest()}) {
        failures += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failures;
}
