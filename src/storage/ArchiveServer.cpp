#include "storage/ArchiveServer.h"

#include <mutex>

namespace storage {
namespace {
std::mutex g_mutex;
std::optional<QString> g_server;
} // namespace

std::optional<QString> archiveServer()
{
    std::lock_guard lock(g_mutex);
    return g_server;
}

void setArchiveServer(std::optional<QString> connection)
{
    std::lock_guard lock(g_mutex);
    if (connection && connection->trimmed().isEmpty())
        connection.reset();
    g_server = std::move(connection);
}

} // namespace storage
