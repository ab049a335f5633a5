/*
 * Keeps the process-wide archive server connection string behind a mutex and builds the Italian
 * message shown when an archive cannot be reached. That message names the server or the program
 * folder, depending on whether a connection is set at the moment it is built. A server's reason is
 * appended after a blank line.
 */
#include "storage/ArchiveServer.h"

#include "storage/ArchiveError.h"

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
    // A string of only blanks counts as no server, so setting "  " clears it.
    if (connection && connection->trimmed().isEmpty())
        connection.reset();
    g_server = std::move(connection);
}

} // namespace storage

QString ArchiveError::message()
{
    if (storage::archiveServer())
        return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                              "Accertarsi che il server degli archivi sia raggiungibile e di avere i diritti "
                              "sul suo database.");
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma.");
}

QString ArchiveError::message(const ArchiveError& failure)
{
    const QString answer = failure.serverAnswer();
    return answer.isEmpty() ? message() : message() + QStringLiteral("\n\r\n\r") + answer;
}

QString ArchiveError::serverAnswer() const
{
    return serverReason_.isEmpty() ? QString() : QStringLiteral("Risposta del server: ") + serverReason_;
}
