/*
 * Runs every registered QtTest class from one main. Each ROTA_TEST macro's static Registration
 * appends to a shared list before main starts. main builds the widest application the classes
 * need, turns the command line into a Plan of runs, and hands each run a fresh instance through
 * QTest::qExec. The failure counts of all runs become the exit status, so one program reports on
 * several classes.
 */
#include "TestMain.h"

#include <QApplication>
#include <QMetaMethod>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstdio>

namespace testmain {

namespace {

std::vector<TestClass>& classes()
{
    // A function-local static is built on first use, so registrations made by static initializers
    // in other sources find it ready whatever their initialization order.
    static std::vector<TestClass> all;
    return all;
}

// QtTest's options that take the next argument as their value.
bool takesValue(const QString& option)
{
    static const QSet<QString> withValue{QStringLiteral("-o"),
                                         QStringLiteral("-eventdelay"),
                                         QStringLiteral("-keydelay"),
                                         QStringLiteral("-mousedelay"),
                                         QStringLiteral("-maxwarnings"),
                                         QStringLiteral("-seed"),
                                         QStringLiteral("-iterations"),
                                         QStringLiteral("-median"),
                                         QStringLiteral("-minimumvalue"),
                                         QStringLiteral("-minimumtotal"),
                                         QStringLiteral("-perfcounter"),
                                         QStringLiteral("-platform"),
                                         QStringLiteral("-repeat")};
    // plan() keeps such an option's value with it, so that a value like a file name is never taken
    // as a class or function name.
    return withValue.contains(option);
}

// "log.xml,junitxml" for the class `name` of several: "log-name.xml,junitxml".
// Standard output ("-") stays shared.
QString outputFor(const QString& spec, const QString& name)
{
    // Example: "out/log.xml,junitxml" for TestA splits into file "out/log.xml" and format
    // ",junitxml"; the last dot (7) lies after the last slash (3), so the result is
    // "out/log-TestA.xml,junitxml".
    const qsizetype comma = spec.indexOf(u',');
    const QString file = comma < 0 ? spec : spec.left(comma);
    const QString format = comma < 0 ? QString() : spec.mid(comma);
    if (file == QLatin1String("-"))
        return spec;
    const qsizetype slash = file.lastIndexOf(u'/');
    qsizetype dot = file.lastIndexOf(u'.');
    // A dot that is missing, at the start of the file's own name, or inside a folder name is no
    // extension: "log" becomes "log-TestA" and ".log" becomes ".log-TestA".
    if (dot <= slash + 1)
        dot = file.size();
    return file.left(dot) + u'-' + name + file.mid(dot) + format;
}

// "name" of "name:tag".
QString functionPart(const QString& selector)
{
    const qsizetype colon = selector.indexOf(u':');
    // "save:tag" gives "save", so a data row is checked by its function's name.
    return colon < 0 ? selector : selector.left(colon);
}

} // namespace

const std::vector<TestClass>& registered()
{
    return classes();
}

Registration::Registration(const QMetaObject* meta, Application application, std::unique_ptr<QObject> (*make)())
{
    classes().push_back({meta, application, make});
}

QStringList testFunctions(const QMetaObject* meta)
{
    static const QSet<QByteArray> fixture{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QStringList out;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0)
            continue;
        const QByteArray name = method.name();
        if (fixture.contains(name) || name.endsWith("_data"))
            continue;
        out.append(QString::fromLatin1(name));
    }
    return out;
}

Plan plan(const std::vector<const QMetaObject*>& tests, const QStringList& arguments)
{
    Plan out;
    QStringList options;
    QList<qsizetype> outputs; // indexes in `options` of the values of -o
    std::vector<bool> whole(tests.size(), false);
    std::vector<QStringList> functions(tests.size());
    bool named = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith(u'-')) {
            if (arg == QLatin1String("-functions")) {
                out.listFunctions = true;
            } else if (arg == QLatin1String("-help") || arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
                out.help = true;
            } else {
                options.append(arg);
                // A value-taking option that comes last on the line is passed on alone.
                if (takesValue(arg) && i + 1 < arguments.size()) {
                    if (arg == QLatin1String("-o"))
                        outputs.append(options.size());
                    options.append(arguments[++i]);
                }
            }
            continue;
        }
        // Once any name is given, classes that are not named are left out of the plan.
        named = true;
        const qsizetype scope = arg.indexOf(QLatin1String("::"));
        if (scope >= 0) {
            const QString className = arg.left(scope);
            const QString selector = arg.mid(scope + 2);
            // Class::selector must name a known class and one of its test functions; a tag after
            // the colon is passed on unchecked.
            const auto found = std::find_if(tests.begin(), tests.end(), [&](const QMetaObject* meta) {
                return QLatin1String(meta->className()) == className;
            });
            if (found == tests.end()) {
                out.error = QStringLiteral("Unknown test class: %1").arg(className);
                return out;
            }
            if (!testFunctions(*found).contains(functionPart(selector))) {
                out.error = QStringLiteral("Unknown test function: %1").arg(arg);
                return out;
            }
            functions[std::size_t(found - tests.begin())].append(selector);
            continue;
        }
        // A bare name may match a class and functions in several classes at once; each match
        // counts.
        bool matched = false;
        for (std::size_t t = 0; t < tests.size(); ++t) {
            if (QLatin1String(tests[t]->className()) == arg) {
                whole[t] = true;
                matched = true;
            } else if (testFunctions(tests[t]).contains(functionPart(arg))) {
                functions[t].append(arg);
                matched = true;
            }
        }
        // The first unknown name stops parsing, and main() then only reports the error.
        if (!matched) {
            out.error = QStringLiteral("Unknown test class or function: %1").arg(arg);
            return out;
        }
    }

    for (std::size_t t = 0; t < tests.size(); ++t) {
        // With no names at all, every class runs whole.
        if (named && !whole[t] && functions[t].isEmpty())
            continue;
        Run run;
        run.test = int(t);
        run.arguments = options;
        // A class named whole runs every function, even when some of its functions were also
        // named.
        if (!whole[t])
            run.arguments += functions[t];
        out.runs.push_back(run);
    }
    // Only the positions recorded in `outputs` are rewritten, and they are the same in every run
    // since each run starts from the same options.
    if (out.runs.size() > 1) {
        for (Run& run : out.runs)
            for (const qsizetype at : outputs)
                run.arguments[at]
                    = outputFor(run.arguments[at], QLatin1String(tests[std::size_t(run.test)]->className()));
    }
    return out;
}

Application widest(const std::vector<TestClass>& tests)
{
    Application out = Application::None;
    // std::max over the scoped enum relies on its order None < Core < Widgets.
    for (const TestClass& test : tests)
        out = std::max(out, test.application);
    return out;
}

int exitStatus(const std::vector<int>& failures)
{
    // Example: counts {3, -1, 200} add to 203 with the negative one counted as zero, and the
    // status is capped at 127; the sum is kept in long long so it cannot wrap before the cap.
    long long sum = 0;
    for (const int count : failures)
        sum += std::max(count, 0);
    return int(std::min<long long>(sum, 127));
}

} // namespace testmain

int main(int argc, char** argv)
{
    using namespace testmain;
    const std::vector<TestClass>& tests = registered();

    // The application takes its own options (-platform...) out of argv.
    std::unique_ptr<QCoreApplication> application;
    switch (widest(tests)) {
    case Application::Widgets: application = std::make_unique<QApplication>(argc, argv); break;
    case Application::Core: application = std::make_unique<QCoreApplication>(argc, argv); break;
    case Application::None: break;
    }
    // Font and layout metrics are computed at 96 DPI whatever the screen, so widget tests measure
    // the same on each machine.
    if (application)
        application->setAttribute(Qt::AA_Use96Dpi, true);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString program = QString::fromLocal8Bit(argv[0]);

    std::vector<const QMetaObject*> metas;
    for (const TestClass& test : tests)
        metas.push_back(test.meta);
    const Plan chosen = plan(metas, arguments);

    if (!chosen.error.isEmpty()) {
        std::fprintf(stderr, "%s\nRun with -functions for the list.\n", qPrintable(chosen.error));
        return 1;
    }
    if (chosen.listFunctions) {
        // Lists every function of each planned class, not only the ones named.
        for (const Run& run : chosen.runs)
            for (const QString& function : testFunctions(metas[std::size_t(run.test)]))
                std::printf("%s::%s\n", metas[std::size_t(run.test)]->className(), qPrintable(function));
        return 0;
    }
    if (chosen.help) {
        std::printf("Usage: %s [options] [Class | Class::function[:tag] | function[:tag]]...\n"
                    "Runs the named classes and functions, or every class. -functions lists them.\n"
                    "QtTest's options follow.\n\n",
                    qPrintable(program));
        std::fflush(stdout);
        // QtTest's own help is printed by running the first planned class with -help; with no
        // class registered, only our usage is shown.
        if (!chosen.runs.empty()) {
            const std::unique_ptr<QObject> test = tests[std::size_t(chosen.runs.front().test)].make();
            return QTest::qExec(test.get(), QStringList{program, QStringLiteral("-help")});
        }
        return 0;
    }

    std::vector<int> failures;
    for (const Run& run : chosen.runs) {
        // Each class gets a fresh instance, destroyed before the next run starts; the program name
        // leads the arguments because qExec takes the first argument as the program name.
        const std::unique_ptr<QObject> test = tests[std::size_t(run.test)].make();
        failures.push_back(QTest::qExec(test.get(), QStringList{program} + run.arguments));
    }
    return exitStatus(failures);
}
