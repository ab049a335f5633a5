/*
 * Holds one process-wide optional folder in place of the executable's; both it and the fallback
 * are cleaned paths, so callers comparing folders after cleanPath agree.
 */
#include "storage/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace storage {
namespace {
std::optional<QString> g_folder;
} // namespace

QString programFolder()
{
    if (g_folder)
        return *g_folder;
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

std::optional<QString> programFolderSet()
{
    return g_folder;
}

void setProgramFolder(std::optional<QString> folder)
{
    if (folder)
        folder = QDir::cleanPath(*folder);
    g_folder = std::move(folder);
}

} // namespace storage
