#pragma once

#include "storage/server/PgConnection.h"

#include <vector>

// The program's tables on the server:
//   rotamondo_schema (versione)                      one row: the version of this layout
//   rotamondo_archivi (nome, tabella, lunghezza)     each archive: its name in the program
//                                                    folder, its table, the length of its records
//   one table per archive (posizione, record)        positions dense from 1, records of the
//                                                    archive's length, as in the file
//   rotamondo_file (nome, dati, modificato)          the files beside the archives
//                                                    (storage/StoredFiles.h): the name in
//                                                    the program folder, bytes, last write
// An empty database gets them at the first use; a database of a newer
// version is refused, since this program would not know what it holds.
namespace storage::server {

inline constexpr int kSchemaVersion = 2;

struct ArchiveTable {
    QByteArray identifier; // quoted, for the statements
    qint64 lockKey = 0;    // the advisory lock of its appends: the table's oid
};

// The table of the archive `name` with records of `recordLength` bytes,
// created (with the program's tables, in an empty database) when missing; in
// the caller's transaction, if one is open, once the program's tables are there.
ArchiveError archiveTable(Connection& db, const QString& name, int recordLength, ArchiveTable& table);

// Creates the program's tables in a database without them, and those of the
// later versions in a database of an earlier one (in the caller's
// transaction, if one is open).
ArchiveError createSchema(Connection& db);

// Makes sure the database holds the program's tables at a version this
// program knows, creating them in an empty database and bringing an older
// layout up to this version.
ArchiveError prepareSchema(Connection& db);

struct StoredArchive {
    QString name;
    QString table;
    int recordLength = 0;
    qint64 records = 0;
};
// The archives the database holds, by name, with how many records each.
ArchiveError storedArchives(Connection& db, std::vector<StoredArchive>& archives);

// The name of the table of the archive `name`, before it is told apart from
// the tables there are: "Costi_Veicolo_12.pro" is costi_veicolo_12.
QString tableNameFor(const QString& name);

} // namespace storage::server
