/*
 * Reads the backup settings from the settings file, names backups by kind and time stamp, lists
 * the backup folder newest first, and takes and prunes automatic backups. schedule re-reads the
 * settings through ini::readValue on each call. backupFolder, listBackups and automaticBackup all
 * go through it. Check results are cached in ".verifiche" in the backup folder, keyed by file name
 * and tied to the file's size and modification time. automaticBackup records its own new backup
 * there as checked once createBackup succeeds.
 */
#include "backup/core/BackupSchedule.h"

#include "shared/core/Environment.h"
#include "shared/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace backup {
namespace {

const QString kSection = QStringLiteral("CopiaSicurezza");
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

QString setting(const QString& key)
{
    // The value is trimmed, and an empty value leads schedule to its default.
    return ini::readValue(env::programPath(QLatin1String(kSettingsFile)), kSection, key).value.trimmed();
}

int days(const QString& text, int fallback)
{
    // Matching is case-insensitive: "Settimanale" gives 7, "mensile" counts as 30 days and "14"
    // gives 14. A negative number or unknown text gives `fallback`.
    const QString t = text.toLower();
    if (t == QLatin1String("giornaliera"))
        return 1;
    if (t == QLatin1String("settimanale"))
        return 7;
    if (t == QLatin1String("mensile"))
        return 30;
    if (t == QLatin1String("mai"))
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 ? n : fallback;
}

QString prefix(BackupKind kind)
{
    switch (kind) {
    case BackupKind::Manual: return QStringLiteral("Rotamondo_");
    case BackupKind::Automatic: return QStringLiteral("Automatica_");
    case BackupKind::BeforeRestore: return QStringLiteral("Prima_del_ripristino_");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace

Schedule schedule()
{
    Schedule s;
    const QString folder = setting(QStringLiteral("Cartella"));
    // A relative folder is resolved against the program folder and normalised; an empty setting
    // means "Backup" there.
    s.folder = QDir::cleanPath(
        QDir(env::programFolder()).absoluteFilePath(folder.isEmpty() ? QStringLiteral("Backup") : folder));
    s.everyDays = days(setting(QStringLiteral("Frequenza")), 1);
    bool ok = false;
    const int keep = setting(QStringLiteral("Conserva")).toInt(&ok);
    // A keep count below 1 or unreadable falls back to 7.
    s.keep = ok && keep >= 1 ? keep : 7;
    return s;
}

QString backupFolder()
{
    return schedule().folder;
}

QString backupName(BackupKind kind, const QDateTime& time)
{
    // The prefix plus a stamp to the second, as in "Automatica_yyyy-MM-dd_HH-mm-ss.zip"; the stamp
    // sorts as the time.
    return prefix(kind) + time.toString(kStampFormat) + QStringLiteral(".zip");
}

QList<BackupListing> listBackups()
{
    // Also accepts a "_<n>" suffix before ".zip". A file that does not match keeps its
    // modification time and kind Manual, with named false.
    static const QRegularExpression named(QStringLiteral("^(Rotamondo|Automatica|Prima_del_ripristino)_"
                                                         "(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(_\\d+)?\\.zip$"));
    QList<BackupListing> out;
    const QDir folder(backupFolder());
    for (const QFileInfo& info :
         folder.entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files)) {
        BackupListing entry;
        entry.path = info.absoluteFilePath();
        entry.size = info.size();
        entry.taken = info.lastModified();
        const QRegularExpressionMatch match = named.match(info.fileName());
        if (match.hasMatch()) {
            const QDateTime stamp = QDateTime::fromString(match.captured(2), kStampFormat);
            // An impossible stamp, such as month 13, leaves the listing unnamed with the file's
            // time.
            if (stamp.isValid()) {
                entry.taken = stamp;
                entry.named = true;
                const QString kind = match.captured(1);
                entry.kind = kind == QLatin1String("Automatica") ? BackupKind::Automatic
                    : kind == QLatin1String("Rotamondo")         ? BackupKind::Manual
                                                                 : BackupKind::BeforeRestore;
            }
        }
        out.append(entry);
    }
    // Newest first. Equal times fall back to descending path, so the order is the same on every
    // call.
    std::stable_sort(out.begin(), out.end(), [](const BackupListing& a, const BackupListing& b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    return out;
}

namespace {

const QString kChecksFile = QStringLiteral(".verifiche");

// One line a file: name, size, time of the file (ms), status, time of the backup.
QMap<QString, QStringList> readChecks(const QString& folder)
{
    QMap<QString, QStringList> checks;
    QFile in(folder + QLatin1Char('/') + kChecksFile);
    // A missing file, or one over 1 MiB, reads as no records. A line without exactly five
    // tab-separated fields is dropped, and a later line for the same name replaces an earlier one.
    if (!in.open(QIODevice::ReadOnly) || in.size() > (qint64(1) << 20))
        return checks;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() == 5)
            checks.insert(fields[0], fields);
    }
    return checks;
}

} // namespace

std::optional<KnownCheck> knownCheck(const BackupListing& file)
{
    const QFileInfo info(file.path);
    const QStringList fields = readChecks(info.absolutePath()).value(info.fileName());
    // The record counts only while the file's size and millisecond modification time are
    // unchanged; otherwise the caller has to check again.
    if (fields.isEmpty() || fields[1] != QString::number(info.size())
        || fields[2] != QString::number(info.lastModified().toMSecsSinceEpoch()))
        return std::nullopt;
    bool ok = false;
    const int status = fields[3].toInt(&ok);
    // A stored status outside the Status values is treated as unknown.
    if (!ok || status < int(Status::Done) || status > int(Status::Failed))
        return std::nullopt;
    // For a failed check the stored date is empty, so `created` is invalid.
    return KnownCheck{Status(status), QDateTime::fromString(fields[4], Qt::ISODate)};
}

void noteCheck(const QString& path, const Outcome& check, const Manifest& manifest)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QMap<QString, QStringList> checks = readChecks(folder);
    // Stores the file's current size and time, so it belongs after the file is final; the backup
    // date is kept only when the check passed.
    checks.insert(info.fileName(),
                  {info.fileName(), QString::number(info.size()),
                   QString::number(info.lastModified().toMSecsSinceEpoch()), QString::number(int(check.status)),
                   check.ok() ? manifest.created.toString(Qt::ISODate) : QString()});
    QByteArray text;
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        if (QFileInfo::exists(folder + QLatin1Char('/') + it.key())) // gone files are forgotten
            text += it.value().join(QLatin1Char('\t')).toUtf8() + '\n';
    QSaveFile out(folder + QLatin1Char('/') + kChecksFile);
    // QSaveFile replaces the file only on commit, so a short write leaves the previous records.
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
        out.commit();
}

Outcome automaticBackup(bool* taken, const Progress& progress)
{
    if (taken)
        *taken = false;
    const Schedule s = schedule();
    // A frequency of 0 ("mai") means no backup, and the result is Done.
    if (s.everyDays == 0)
        return {};
    const QDir folder(s.folder);
    // The stamp in the name sorts as the time: the last name is the newest.
    static const QRegularExpression automatic(QStringLiteral("^Automatica_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)"
                                                             "\\.zip$"));
    QStringList existing;
    // Names are sorted, and since the stamp sorts as time, the last one is the newest. Names with
    // a "_<n>" suffix are not matched, so they are neither counted nor pruned.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        if (automatic.match(name).hasMatch())
            existing.append(name);
    const QDateTime now = env::now();
    if (!existing.isEmpty()) {
        const QDateTime last = QDateTime::fromString(automatic.match(existing.last()).captured(1), kStampFormat);
        // Compares calendar dates: with everyDays 1, a backup stamped late yesterday gives daysTo
        // 1, which is not below 1, so a new one is taken.
        if (last.isValid() && last.date().daysTo(now.date()) < s.everyDays)
            return {};
    }
    const QString name = backupName(BackupKind::Automatic, now);
    Manifest manifest;
    // On failure it returns before pruning, so old backups are kept when a new one cannot be made.
    if (Outcome made = createBackup(folder.filePath(name), &manifest, progress); !made.ok())
        return made;
    // An empty Outcome is Done: createBackup has already checked the file, so the list will not
    // check it again.
    noteCheck(folder.filePath(name), {}, manifest);
    if (taken)
        *taken = true;
    if (!existing.contains(name))
        existing.append(name);
    // Deletes the oldest names first until `keep` remain, the new one included. With keep 7 and 7
    // existing, the oldest one goes. Failed removals do not change the result.
    while (existing.size() > s.keep)
        QFile::remove(folder.filePath(existing.takeFirst()));
    return {};
}

} // namespace backup
