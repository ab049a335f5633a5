#pragma once

// Settings of our own, in rotamondo.ini in the program folder. A missing
// file, section or key, or a value that does not read, means the default.

#include "shared/core/IniFile.h"
#include "storage/ArchiveError.h"

#include <QString>

#include <optional>

namespace settings {

// rotamondo.ini in the program folder.
QString filePath();

// The settings the workstations share ([Viaggi], [Scadenze], the import's
// column matches): the lines of rotamondo.ini in the program folder, or, when
// the archives are on a server, of the copy of rotamondo.ini the server keeps
// beside them (storage/StoredFiles.h). [Archivio], which names the server,
// the window sizes and the backups stay in the program folder's file. A server
// without the shared settings takes those of the first workstation that asks.
ini::ReadResult sharedValue(const QString& section, const QString& key);
bool setSharedValue(const QString& section, const QString& key, const QString& value);

// The shared settings as the server keeps them: `bytes`, the lines of a
// rotamondo.ini, without the sections each workstation keeps for itself.
inline constexpr const char* kSharedSettingsFile = "rotamondo.ini";
QByteArray sharedPart(const QByteArray& bytes);
// The sections of `bytes` each workstation keeps for itself.
QByteArray localPart(const QByteArray& bytes);

// rotamondo.ini as the program works with it, whole, for a backup: the file
// of the program folder as it is; with a server, the shared settings the
// server keeps (or, while it keeps none, those of this workstation's file,
// which it would take) followed by the sections this workstation keeps for
// itself (settingsInUse). NotFound when the program folder, with no server,
// has no rotamondo.ini.
ArchiveError readSettingsInUse(QByteArray& bytes);
// `shared`, the shared settings, followed by the sections of `local`, a
// workstation's file, it keeps for itself, [Archivio] without its Server:
// restored into a folder the settings work there on their own, and no
// connection string leaves the workstation.
QByteArray settingsInUse(const QByteArray& shared, const QByteArray& local);

// A count read from the settings file: a whole number from 1 up, blanks
// around it ignored; `fallback` for anything else.
int positiveCount(const QString& value, int fallback);

// [Viaggi] KmMassimiViaggio: the longest trip the trip card saves without
// asking whether the kilometres are right. 5000 by default.
inline constexpr int kDefaultMaxTripKm = 5000;
int maxTripKm();

// [Scadenze] Preavviso: how many days ahead a deadline counts as due (the
// deadline lists, the launcher's badge, --scadenze), 1 to 365. 7 by default;
// a value out of range reads as the nearest bound.
inline constexpr int kDefaultLeadDays = 7;
inline constexpr int kMinLeadDays = 1;
inline constexpr int kMaxLeadDays = 365;
int leadDays();
// Stores the lead time (clamped to its range); false when rotamondo.ini cannot be written.
bool setLeadDays(int days);

// [Scadenze] PreavvisoKm: how close to its service by kilometres a vehicle
// counts as due, in km (the tagliando list, the launcher's badge,
// --scadenze): a vehicle is due when fewer km than these remain. 1000 by
// default; a value that is no whole number from 1 up means the default.
inline constexpr int kDefaultServiceLeadKm = 1000;
int serviceLeadKm();

// [Archivio] Server: the libpq connection string of the PostgreSQL server
// that holds the archives ("host=... dbname=... user=...", sslmode and the
// other libpq keywords as libpq reads them); none, or a blank value, keeps
// the archives in the program folder. The password is never read here: libpq
// takes it from ~/.pgpass or PGPASSWORD.
std::optional<QString> archiveServer();
// Hands archiveServer() to the archives (storage/ArchiveServer.h): at
// start-up, once the program folder is known.
void useArchiveServer();

} // namespace settings
