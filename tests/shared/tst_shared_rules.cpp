// The text rules shared by every window: amounts, dates, folding, list lines,
// list order, the in-list find and the search filters.

#include <QCoreApplication>

int runAmountTests(int argc, char** argv);
int runDateTests(int argc, char** argv);
int runTextFoldTests(int argc, char** argv);
int runListLineTests(int argc, char** argv);
int runListFindTests(int argc, char** argv);
int runSearchFilterTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (auto run : {runAmountTests, runDateTests, runTextFoldTests, runListLineTests, runListFindTests,
                     runSearchFilterTests})
        failures += run(argc, argv) != 0 ? 1 : 0;
    return failures;
}
