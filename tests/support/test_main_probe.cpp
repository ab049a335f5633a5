// A test program on the shared main with known outcomes, run by tst_test_main:
// two classes, one failing function in each, a data-driven function.

#include "TestMain.h"

#include <QtTest>

class ProbeFirst : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passes() { }
    void fails() { QFAIL("fails on purpose"); }
    void rows_data()
    {
        // clang-format off
        QTest::addColumn<int>("value");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        // clang-format on
    }
    void rows()
    {
        QFETCH(int, value);
        QVERIFY(value > 0);
    }
};

class ProbeSecond : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passes() { }
    void alsoFails() { QFAIL("fails on purpose"); }
};

ROTA_TEST_GUILESS(ProbeFirst);
ROTA_TEST_APPLESS(ProbeSecond);

#include "test_main_probe.moc"
