// The report engine, the list report and the shared record list.

#include <QApplication>

int runReportEngineTests(int argc, char** argv);
int runListReportTests(int argc, char** argv);
int runRecordListTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    for (auto run : {runReportEngineTests, runListReportTests, runRecordListTests})
        failures += run(argc, argv) != 0 ? 1 : 0;
    return failures;
}
