#pragma once

#include <QString>

class QTextStream;

// rotamondo --copia-su-server and --copia-dal-server CARTELLA: an office's
// archives from its folder to the server of [Archivio] Server, and back.
namespace cli {

int copyToServer(QTextStream& out, QTextStream& err);
int copyFromServer(const QString& folder, QTextStream& out, QTextStream& err);

} // namespace cli
