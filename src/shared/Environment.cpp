#include "shared/Environment.h"

#include <QCoreApplication>
#include <QDir>

namespace {
std::optional<QString> g_folder;
std::optional<QDateTime> g_now;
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
    : previousFolder_(g_folder), previousNow_(g_now)
{
    if (folder)
        g_folder = QDir::cleanPath(*folder);
    if (now)
        g_now = now;
}

EnvironmentOverride::~EnvironmentOverride()
{
    g_folder = previousFolder_;
    g_now = previousNow_;
}

void EnvironmentOverride::setNow(const QDateTime& now)
{
    g_now = now;
}
