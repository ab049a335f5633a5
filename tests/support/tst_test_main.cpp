// The shared test main: which classes and functions a command line picks, and
// that a program built on it runs them and returns its failures to CTest.

#include "TestMain.h"

#include <QProcess>
#include <QtTest>

namespace {

// Two classes for the planner, never run.
class Alpha : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // These fixture slots and the data table two_data are here so the planner can be seen to leave
    // them out: testFunctions gives only one and two for Alpha, and naming init or two_data on the
    // command line is refused as unknown.
    void initTestCase() { }
    void init() { }
    void one() { }
    void two_data() { }
    void two() { }
    void cleanup() { }
    void cleanupTestCase() { }

public Q_SLOTS:
    // A public slot, absent from Alpha's expected functions, so only private slots are taken as
    // tests.
    void notATest() { }
};

// Beta shares two with Alpha, so a bare name can pick a run in each class, while three lives only
// here.
class Beta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void two() { }
    void three() { }
    // A slot with a parameter, also left out of Beta's expected functions (two and three).
    void withArgument(int) { }
};

// "Class: arguments..." for each run of `plan`.
QStringList describe(const testmain::Plan& plan, const std::vector<const QMetaObject*>& tests)
{
    // Each line is the class name, taken from tests at the run's index, then a colon and the run's
    // arguments joined by spaces; trimming makes a whole-class run read "Alpha:" with no trailing
    // blank, and one with arguments read "Alpha: two:row one".
    QStringList out;
    for (const testmain::Run& run : plan.runs)
        out.append((QLatin1String(tests[std::size_t(run.test)]->className()) + u':' + u' ' + run.arguments.join(u' '))
                       .trimmed());
    return out;
}

// exitCode stays -1 when the probe does not finish normally, so any expected code (0, 1 or 2) then
// fails to compare.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runProbe(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral(TEST_MAIN_PROBE), arguments);
    Outcome outcome;
    // Waits with no time limit; a crash leaves out and err empty and exitCode at -1.
    if (!probe.waitForFinished(-1) || probe.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = probe.exitCode();
    outcome.out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(probe.readAllStandardError());
    return outcome;
}

// The "PASS   : Class::function(tag)" and "FAIL!  : ..." lines of a QtTest log,
// without the fixture slots QtTest adds to every class.
QStringList results(const QString& log)
{
    QStringList out;
    for (const QString& line : log.split(u'\n')) {
        if (!line.startsWith(QLatin1String("PASS")) && !line.startsWith(QLatin1String("FAIL!")))
            continue;
        // QtTest reports these fixture slots for every class, and the expected lists leave them
        // out.
        if (line.contains(QLatin1String("initTestCase")) || line.contains(QLatin1String("cleanupTestCase")))
            continue;
        // The first colon is the one after the PASS or FAIL! tag, before the class's "::". For
        // "PASS   : ProbeFirst::passes()" the colon is at 7, the name starts at 9 and runs through
        // the closing parenthesis, giving "PASS ProbeFirst::passes()"; left(4) turns "FAIL!" into
        // "FAIL".
        const qsizetype colon = line.indexOf(u':');
        const qsizetype end = line.indexOf(u')', colon);
        out.append(line.left(4) + u' ' + line.mid(colon + 2, end - colon - 1));
    }
    return out;
}

} // namespace

class TestTestMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixture slots, data tables, public slots and slots with parameters are all left out, and the
    // rest keep their declaration order.
    void testFunctionsAreThePrivateSlotsWithoutFixtures()
    {
        QCOMPARE(testmain::testFunctions(&Alpha::staticMetaObject), (QStringList{"one", "two"}));
        QCOMPARE(testmain::testFunctions(&Beta::staticMetaObject), (QStringList{"two", "three"}));
    }

    void plan_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("error");

        // An empty error means the plan is expected to succeed.
        const QString none;
        QTest::newRow("everything") << QStringList{} << QStringList{"Alpha:", "Beta:"} << none;
        QTest::newRow("one class") << QStringList{"Beta"} << QStringList{"Beta:"} << none;
        QTest::newRow("class and function") << QStringList{"Alpha::one"} << QStringList{"Alpha: one"} << none;
        QTest::newRow("function in every class")
            << QStringList{"two"} << QStringList{"Alpha: two", "Beta: two"} << none;
        QTest::newRow("function only where it is") << QStringList{"three"} << QStringList{"Beta: three"} << none;
        QTest::newRow("data tag") << QStringList{"two:row"} << QStringList{"Alpha: two:row", "Beta: two:row"}
                                  << none;
        // Runs follow the order of the classes in tests, not of the command line, while within one
        // class the functions keep the order they were named in.
        QTest::newRow("several, in the order of the classes")
            << QStringList{"Beta::three", "Alpha::two:row", "Alpha::one"}
            << QStringList{"Alpha: two:row one", "Beta: three"} << none;
        // Naming the whole class makes one run without function arguments, whichever of its
        // functions were also named.
        QTest::newRow("a whole class wins over its functions")
            << QStringList{"Alpha::one", "Alpha"} << QStringList{"Alpha:"} << none;
        // Options go into every run, in their order and before the function names.
        QTest::newRow("options reach every run")
            << QStringList{"-v2", "Beta::three", "-silent"} << QStringList{"Beta: -v2 -silent three"} << none;
        // The 0 is taken as the value of -maxwarnings; read as a name it would be refused as
        // unknown.
        QTest::newRow("an option's value is no name")
            << QStringList{"-maxwarnings", "0", "one"} << QStringList{"Alpha: -maxwarnings 0 one"} << none;
        // With more than one class the -o file name gets "-" and the class name before its
        // extension, so each class writes a log of its own.
        QTest::newRow("a log file for each class")
            << QStringList{"-o", "log.xml,junitxml"}
            << QStringList{"Alpha: -o log-Alpha.xml,junitxml", "Beta: -o log-Beta.xml,junitxml"} << none;
        // Without an extension the class name goes at the end; the dot in the folder name out.d is
        // not taken for one.
        QTest::newRow("a log file without extension")
            << QStringList{"-o", "out.d/log", "two"}
            << QStringList{"Alpha: -o out.d/log-Alpha two", "Beta: -o out.d/log-Beta two"} << none;
        QTest::newRow("one class keeps its log file")
            << QStringList{"-o", "log.txt,txt", "Beta"} << QStringList{"Beta: -o log.txt,txt"} << none;
        // The file name "-" is passed to each class unchanged.
        QTest::newRow("standard output stays shared")
            << QStringList{"-o", "-,txt"} << QStringList{"Alpha: -o -,txt", "Beta: -o -,txt"} << none;
        QTest::newRow("unknown name") << QStringList{"four"} << QStringList{}
                                      << QStringLiteral("Unknown test class or function: four");
        QTest::newRow("a fixture slot is no test") << QStringList{"init"} << QStringList{}
                                                   << QStringLiteral("Unknown test class or function: init");
        QTest::newRow("a data table is no test") << QStringList{"two_data"} << QStringList{}
                                                 << QStringLiteral("Unknown test class or function: two_data");
        // Class and function are checked separately: an unknown class and a function missing from
        // the named class each get a message of their own.
        QTest::newRow("unknown class") << QStringList{"Gamma::one"} << QStringList{}
                                       << QStringLiteral("Unknown test class: Gamma");
        QTest::newRow("function of another class") << QStringList{"Alpha::three"} << QStringList{}
                                                   << QStringLiteral("Unknown test function: Alpha::three");
        // clang-format on
    }

    void plan()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, runs);
        QFETCH(QString, error);
        const std::vector<const QMetaObject*> tests{&Alpha::staticMetaObject, &Beta::staticMetaObject};
        const testmain::Plan plan = testmain::plan(tests, arguments);
        QCOMPARE(plan.error, error);
        // Runs are compared only when the plan succeeds; a refused plan has only its message
        // checked.
        if (error.isEmpty())
            QCOMPARE(describe(plan, tests), runs);
        QVERIFY(!plan.listFunctions);
        QVERIFY(!plan.help);
    }

    void planListsAndHelps()
    {
        const std::vector<const QMetaObject*> tests{&Alpha::staticMetaObject, &Beta::staticMetaObject};
        // -functions sets listFunctions and still narrows the runs to the class named.
        const testmain::Plan listing = testmain::plan(tests, {"-functions", "Beta"});
        QVERIFY(listing.listFunctions);
        QCOMPARE(describe(listing, tests), QStringList{"Beta:"});
        QVERIFY(testmain::plan(tests, {"-help"}).help);
    }

    void exitStatus_data()
    {
        // clang-format off
        QTest::addColumn<QList<int>>("failures");
        QTest::addColumn<int>("status");
        QTest::newRow("nothing ran") << QList<int>{} << 0;
        QTest::newRow("all passed") << QList<int>{0, 0, 0} << 0;
        QTest::newRow("one failure in the last") << QList<int>{0, 0, 1} << 1;
        QTest::newRow("failures add up") << QList<int>{2, 0, 3} << 5;
        // The failures of all runs are summed and capped at 127: here 127 + 127 + 2 = 256, which
        // as a process exit status on POSIX would read as 0.
        QTest::newRow("never wraps to zero") << QList<int>{127, 127, 2} << 127;
        // clang-format on
    }

    void exitStatus()
    {
        QFETCH(QList<int>, failures);
        QFETCH(int, status);
        QCOMPARE(testmain::exitStatus(std::vector<int>(failures.begin(), failures.end())), status);
    }

    void widest()
    {
        using testmain::Application;
        // Every entry uses Alpha, so only the kinds differ between them.
        auto classes = [](std::initializer_list<Application> kinds) {
            std::vector<testmain::TestClass> out;
            for (const Application kind : kinds)
                out.push_back({&Alpha::staticMetaObject, kind, nullptr});
            return out;
        };
        // No classes need no application; otherwise the widest kind present wins, Widgets over
        // Core over None, whatever the order.
        QCOMPARE(testmain::widest(classes({})), Application::None);
        QCOMPARE(testmain::widest(classes({Application::None, Application::Core})), Application::Core);
        QCOMPARE(testmain::widest(classes({Application::Widgets, Application::None, Application::Core})),
                 Application::Widgets);
    }

    void programRuns_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("results");

        // The probe has two failing functions, one per class, so the exit code is their count, 2;
        // the data function rows reports one line per row tag.
        QTest::newRow("every class, every failure counted")
            << QStringList{} << 2
            << QStringList{"PASS ProbeFirst::passes()", "FAIL ProbeFirst::fails()", "PASS ProbeFirst::rows(one)",
                           "PASS ProbeFirst::rows(two)", "PASS ProbeSecond::passes()",
                           "FAIL ProbeSecond::alsoFails()"};
        QTest::newRow("one class") << QStringList{"ProbeSecond"} << 1
                                   << QStringList{"PASS ProbeSecond::passes()", "FAIL ProbeSecond::alsoFails()"};
        QTest::newRow("one function") << QStringList{"ProbeFirst::passes"} << 0
                                      << QStringList{"PASS ProbeFirst::passes()"};
        QTest::newRow("a function in both") << QStringList{"passes"} << 0
                                            << QStringList{"PASS ProbeFirst::passes()", "PASS ProbeSecond::passes()"};
        QTest::newRow("one row") << QStringList{"ProbeFirst::rows:two"} << 0
                                 << QStringList{"PASS ProbeFirst::rows(two)"};
        // ProbeFirst runs before ProbeSecond although named second, as runs follow the order of
        // the classes rather than of the command line.
        QTest::newRow("a failing function after a passing class")
            << QStringList{"ProbeSecond::passes", "ProbeFirst::fails"} << 1
            << QStringList{"FAIL ProbeFirst::fails()", "PASS ProbeSecond::passes()"};
        // clang-format on
    }

    void programRuns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, results);
        const Outcome outcome = runProbe(arguments);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(::results(outcome.out), results);
    }

    void programRefusesUnknownNames()
    {
        // An unknown function stops the program before any test runs: exit code 1 and the
        // planner's message on standard error.
        const Outcome outcome = runProbe({"ProbeFirst::nothing"});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(QLatin1String("Unknown test function: ProbeFirst::nothing")),
                 qPrintable(outcome.err));
        QVERIFY(results(outcome.out).isEmpty());
    }

    void programListsFunctions()
    {
        // -functions prints Class::function for each test function, with fixtures and the data
        // table rows_data left out, and exits with 0.
        const Outcome outcome = runProbe({"-functions"});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"ProbeFirst::passes", "ProbeFirst::fails", "ProbeFirst::rows", "ProbeSecond::passes",
                              "ProbeSecond::alsoFails"}));
    }
};

ROTA_TEST_GUILESS(TestTestMain);

#include "tst_test_main.moc"
