#include "shared/core/Settings.h"

#include "shared/core/Environment.h"
#include "shared/core/IniFile.h"
#include "storage/ArchiveServer.h"
#include "storage/StoredFiles.h"

#include <QFile>

#include <algorithm>

namespace settings {

QString filePath()
{
    return env::programPath(QStringLiteral("rotamondo.ini"));
}

namespace {

const QString kSharedFile = QString::fromLatin1(kSharedSettingsFile);
// What stays in each workstation's file: the server itself, the window sizes,
// the backups (a folder of the workstation's).
const QStringList kLocalSections{QStringLiteral("Archivio"), QStringLiteral("Finestre"),
                                 QStringLiteral("CopiaSicurezza")};

// A server without the shared settings takes those of this workstation's
// file, as it takes the password store: the settings of the office go on as
// they were. A copy another workstation put there meanwhile is kept (the
// creation gives way to a file already there).
void bringSharedSettings()
{
    if (!storage::files::onServer(kSharedFile))
        return;
    QFile local(filePath());
    const QByteArray bytes = local.open(QIODevice::ReadOnly) ? local.readAll() : QByteArray();
    (void)storage::files::create(kSharedFile, sharedPart(bytes));
}

} // namespace

QByteArray sharedPart(const QByteArray& bytes)
{
    return ini::withoutSections(bytes, kLocalSections);
}

QByteArray localPart(const QByteArray& bytes)
{
    return ini::onlySections(bytes, kLocalSections);
}

QByteArray settingsInUse(const QByteArray& shared, const QByteArray& local)
{
    QByteArray bytes = shared;
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    return bytes + ini::withoutKey(localPart(local), QStringLiteral("Archivio"), QStringLiteral("Server"));
}

ArchiveError readSettingsInUse(QByteArray& bytes)
{
    bytes.clear();
    if (!storage::files::onServer(kSharedFile))
        return storage::files::read(kSharedFile, bytes);
    QByteArray local;
    {
        QFile file(filePath());
        if (file.exists() && !file.open(QIODevice::ReadOnly))
            return ArchiveError(ArchiveError::IO, filePath(), QStringLiteral("lettura: ") + file.errorString());
        local = file.readAll();
    }
    QByteArray shared;
    const ArchiveError error = storage::files::read(kSharedFile, shared);
    if (error.kind() == ArchiveError::NotFound)
        shared = sharedPart(local);
    else if (error.failed())
        return error;
    bytes = settingsInUse(shared, local);
    return {};
}

ini::ReadResult sharedValue(const QString& section, const QString& key)
{
    // One request to the server as a rule: the settings are brought there only when missing.
    ini::ReadResult read = ini::readStored(kSharedFile, section, key);
    if (read.status == ini::ReadStatus::Missing && storage::files::onServer(kSharedFile)) {
        bringSharedSettings();
        read = ini::readStored(kSharedFile, section, key);
    }
    return read;
}

bool setSharedValue(const QString& section, const QString& key, const QString& value)
{
    bringSharedSettings();
    return ini::writeStored(kSharedFile, section, key, value);
}

int positiveCount(const QString& value, int fallback)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok, 10);
    return ok && n > 0 ? n : fallback;
}

int maxTripKm()
{
    const ini::ReadResult read = sharedValue(QStringLiteral("Viaggi"), QStringLiteral("KmMassimiViaggio"));
    return positiveCount(read.status == ini::ReadStatus::Ok ? read.value : QString(), kDefaultMaxTripKm);
}

namespace {
const QString kDeadlineSection = QStringLiteral("Scadenze");
const QString kLeadKey = QStringLiteral("Preavviso");
const QString kLeadKmKey = QStringLiteral("PreavvisoKm");
} // namespace

int serviceLeadKm()
{
    const ini::ReadResult read = sharedValue(kDeadlineSection, kLeadKmKey);
    return positiveCount(read.status == ini::ReadStatus::Ok ? read.value : QString(), kDefaultServiceLeadKm);
}

int leadDays()
{
    const ini::ReadResult read = sharedValue(kDeadlineSection, kLeadKey);
    bool ok = false;
    const int days = read.status == ini::ReadStatus::Ok ? read.value.trimmed().toInt(&ok, 10) : 0;
    return ok ? std::clamp(days, kMinLeadDays, kMaxLeadDays) : kDefaultLeadDays;
}

bool setLeadDays(int days)
{
    return setSharedValue(kDeadlineSection, kLeadKey, QString::number(std::clamp(days, kMinLeadDays, kMaxLeadDays)));
}

std::optional<QString> archiveServer()
{
    const ini::ReadResult read = ini::readValue(filePath(), QStringLiteral("Archivio"), QStringLiteral("Server"));
    const QString value = read.status == ini::ReadStatus::Ok ? read.value.trimmed() : QString();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

void useArchiveServer()
{
    storage::setArchiveServer(archiveServer());
}

} // namespace settings
