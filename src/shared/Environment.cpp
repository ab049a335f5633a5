/*
 * Gives the program folder and the current time, either from the system or from scoped overrides
 * that can nest. Each override takes a new generation number and becomes the one in force; its
 * destructor restores the earlier values only while it is still in force.
 */
#include "shared/Environment.h"

#include <QCoreApplication>
#include <QDir>

namespace {
std::optional<QString> g_folder;
std::optional<QDateTime> g_now;
int g_generation = 0; // the override in force
// Only ever grows, so no two overrides share a generation number.
int g_lastGeneration = 0;
} // namespace

namespace env {

QString programFolder()
{
    if (g_folder)
        return *g_folder;
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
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
    : previousFolder_(g_folder), previousNow_(g_now), generation_(++g_lastGeneration),
      previousGeneration_(g_generation)
{
    g_generation = generation_;
    if (folder)
        g_folder = QDir::cleanPath(*folder);
    if (now)
        g_now = now;
}

EnvironmentOverride::~EnvironmentOverride()
{
    // A newer override may still be in place: leave it alone.
    if (g_generation != generation_)
        return;
    g_folder = previousFolder_;
    g_now = previousNow_;
    g_generation = previousGeneration_;
}

// Changes the time without touching the generation, so the destructor of the override in force
// still restores the earlier time.
void EnvironmentOverride::setNow(const QDateTime& now)
{
    g_now = now;
}
