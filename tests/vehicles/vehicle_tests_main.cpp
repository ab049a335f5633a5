#include <QApplication>
#include <QMetaMethod>
#include <QtTest>

QObject* makeVehicleCardTest();
QObject* makeVehiclePhotoTest();

// True when the command line names no test function, or one of `test`'s.
static bool isWanted(const QObject* test, int argc, char** argv)
{
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            if (arg == "-o" || arg == "-maxwarnings" || arg == "-eventdelay" || arg == "-keydelay"
                || arg == "-mousedelay" || arg == "-seed")
                ++i; // skips the option's value
            continue;
        }
        named = true;
        const QByteArray function = arg.left(arg.indexOf(':')) + "()";
        if (test->metaObject()->indexOfMethod(function.constData()) >= 0)
            return true;
    }
    return !named;
}

// The vehicle card's tests: the card itself, then its photo and slideshow.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    int failures = 0;
    for (QObject* test : {makeVehicleCardTest(), makeVehiclePhotoTest()}) {
        if (isWanted(test, argc, argv))
            failures += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failures;
}
