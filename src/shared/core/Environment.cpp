/*
 * Routes the program folder and the current time through globals that EnvironmentOverride swaps in
 * and restores. Each override draws a fresh number from g_lastGeneration and marks itself current
 * in g_generation. Its destructor restores the saved folder, clock and generation only while it is
 * still the current override.
 */
#include "shared/core/Environment.h"

#include "storage/ProgramFolder.h"

namespace {
std::optional<QDateTime> g_now;
int g_generation = 0; // the override in force
int g_lastGeneration = 0;
} // namespace

namespace env {

QString programFolder()
{
    return storage::programFolder();
}

QString programPath(const QString& name)
{
    return programFolder() + QLatin1Char('/') + name;
}

QDateTime now()
{
    return g_now ? *g_now : QDateTime::currentDateTime();
}

} // namespace env

EnvironmentOverride::EnvironmentOverride(std::optional<QString> folder, std::optional<QDateTime> now)
    : previousFolder_(storage::programFolderSet()),
      previousNow_(g_now),
      generation_(++g_lastGeneration),
      previousGeneration_(g_generation)
{
    // Marked current before anything is replaced, so a destructor can tell whether a later
    // override has taken over since.
    g_generation = generation_;
    if (folder)
        storage::setProgramFolder(*folder);
    if (now)
        g_now = now;
}

EnvironmentOverride::~EnvironmentOverride()
{
    // A newer override may still be in place: leave it alone.
    if (g_generation != generation_)
        return;
    storage::setProgramFolder(previousFolder_);
    g_now = previousNow_;
    g_generation = previousGeneration_;
}

void EnvironmentOverride::setNow(const QDateTime& now)
{
    g_now = now;
}
