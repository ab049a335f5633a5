#pragma once

#include <QString>

#include <optional>

// Where the archives live when the program folder is not enough: the libpq
// connection string of a PostgreSQL server ("host=... dbname=... user=..."),
// set at start-up from the settings. None (the default) keeps every archive in
// the program folder. The password never travels through here: libpq finds it
// in ~/.pgpass or PGPASSWORD.
namespace storage {

std::optional<QString> archiveServer();
// Sets it for every archive opened from now on.
void setArchiveServer(std::optional<QString> connection);

} // namespace storage
