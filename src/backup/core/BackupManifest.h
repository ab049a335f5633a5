#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The list a backup carries of what it holds (the zip entry "manifest.json"):
// the program and the time it was taken, every folder, and every file with its
// size and SHA-256; an archive also with its record length and record count.
namespace backup {

inline constexpr const char* kManifestName = "manifest.json";
inline constexpr const char* kFormatName = "Rotamondo: copia di sicurezza";
inline constexpr int kFormatVersion = 1;

// The folders of the program folder a backup takes whole.
inline constexpr const char* kPhotoFolder = "Autoparco";
inline constexpr const char* kDocumentFolder = "Documenti_Allegati";
inline constexpr const char* kSettingsFile = "rotamondo.ini";
inline constexpr const char* kPasswordFile = "unins000.dll";

struct ManifestFile {
    QString path;         // relative to the program folder, '/' between folders
    qint64 size = 0;      // bytes
    QByteArray sha256;    // 64 lowercase hexadecimal digits
    int recordLength = 0; // an archive: the bytes of one record; 0 for other files
    qint64 records = 0;

    bool operator==(const ManifestFile&) const = default;
};

struct Manifest {
    QString programVersion;
    QDateTime created;
    QStringList folders;
    QList<ManifestFile> files;

    const ManifestFile* find(const QString& path) const;
};

// What a backup holds, counted for the user.
struct Contents {
    qint64 vehicles = 0;    // records of the vehicle archive
    qint64 trips = 0;       // records of the trip register
    qint64 costs = 0;       // records of every vehicle's cost ledger
    qint64 attachments = 0; // photos and attached documents
};
Contents contents(const Manifest& manifest);

QByteArray encodeManifest(const Manifest& manifest);
// The manifest `bytes` hold; nothing, with the reason in `why` (Italian, for
// the user), when they are not a well-formed manifest of ours.
std::optional<Manifest> decodeManifest(const QByteArray& bytes, QString* why = nullptr);

// The record length of the archive named `path` (a name in the program folder),
// 0 when `path` names no archive.
int archiveRecordLength(const QString& path);
// True for a path a backup may hold: a plain relative path inside the program
// folder, among the files and folders a backup takes.
bool isDataPath(const QString& path);

} // namespace backup
