#pragma once

// The one main of the test programs. Each test class registers itself at the
// end of its file:
//
//     ROTA_TEST(TestVehicleCard)            // needs a QApplication (as QTEST_MAIN)
//     ROTA_TEST_GUILESS(TestStorageArchive) // a QCoreApplication (as QTEST_GUILESS_MAIN)
//     ROTA_TEST_APPLESS(TripRulesTest)      // no application (as QTEST_APPLESS_MAIN)
//
// and the program runs the classes of its sources in turn, in the order of the
// sources on the link line, under the widest application any of them needs.
// The command line takes QtTest's options and, to pick what runs:
//
//     tst_vehicle_card TestVehiclePhoto                 one class
//     tst_vehicle_card TestVehicleCard::saveNewCard     one function of a class
//     tst_vehicle_card saveNewCard                      that function in every class that has it
//     tst_vehicle_card TestVehicleCard::save:tag        one row of a data-driven function
//     tst_vehicle_card -functions                       every Class::function
//
// The exit status is the number of failed functions of all classes (at most 127).

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace testmain {

enum class Application { None, Core, Widgets };

struct TestClass {
    const QMetaObject* meta = nullptr;
    Application application = Application::None;
    std::unique_ptr<QObject> (*make)() = nullptr;
};

// Every class registered in this program, in the order of registration.
const std::vector<TestClass>& registered();

struct Registration {
    Registration(const QMetaObject* meta, Application application, std::unique_ptr<QObject> (*make)());
};

// The test functions of a class as QtTest sees them: private slots without
// parameters, neither the four fixture slots nor a `_data` table.
QStringList testFunctions(const QMetaObject* meta);

// One class to run, with the arguments its QtTest run gets (after the program name).
struct Run {
    int test = 0; // index into the classes given to plan()
    QStringList arguments;
};

// What a command line asks for.
struct Plan {
    std::vector<Run> runs;
    bool listFunctions = false; // -functions: print Class::function and run nothing
    bool help = false;          // -help: our usage, then QtTest's
    QString error;              // a name that is no class and no test function
};

// `arguments` without the program name. With more than one class to run, an
// output file of `-o` gets the class name before its extension, so that each
// class writes its own log instead of overwriting the previous one.
Plan plan(const std::vector<const QMetaObject*>& tests, const QStringList& arguments);

// The widest application the classes need.
Application widest(const std::vector<TestClass>& tests);

// The exit status of the program for the failure counts of its runs.
int exitStatus(const std::vector<int>& failures);

} // namespace testmain

#define ROTA_TEST_REGISTER_(TestObject, kind)                                                                          \
    static const testmain::Registration rotaTestRegistration_##TestObject(                                             \
        &TestObject::staticMetaObject, testmain::Application::kind,                                                    \
        []() -> std::unique_ptr<QObject> { return std::make_unique<TestObject>(); })

#define ROTA_TEST(TestObject) ROTA_TEST_REGISTER_(TestObject, Widgets)
#define ROTA_TEST_GUILESS(TestObject) ROTA_TEST_REGISTER_(TestObject, Core)
#define ROTA_TEST_APPLESS(TestObject) ROTA_TEST_REGISTER_(TestObject, None)
