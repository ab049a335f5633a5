/*
 * Builds, parses and validates the manifest a backup carries, and decides which relative paths a
 * backup may hold and which of them are fixed-length record archives. encodeManifest writes
 * indented JSON. decodeManifest reads it back and refuses, with a reason for the user, a wrong
 * format name or version, a missing date, a path outside the data set, a repeated path, or an
 * archive whose size is not a whole number of its records. isDataPath and archiveRecordLength
 * apply the same path rules to both folders and files. contents sums the record counts and
 * attachments for display.
 */
#include "backup/core/BackupManifest.h"

#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TTagliandoKm.h"
#include "storage/TVoceCosto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace backup {
namespace {

// JSON numbers are doubles: whole numbers up to 2^53 only.
constexpr double kMaxWhole = 9007199254740992.0;

// Accepts only a JSON number with a whole value from `min` up to 2^53 and stores it in `out`. The
// negated range test also rejects NaN. Because of the short-circuit, the qint64 cast runs only on
// values already in range, so it cannot overflow. For example, 12.5 fails the round-trip test, -1
// fails with min 0, and 1e20 fails the range test.
bool wholeNumber(const QJsonValue& value, qint64 min, qint64& out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!(d >= double(min) && d <= kMaxWhole) || d != double(qint64(d)))
        return false;
    out = qint64(d);
    return true;
}

bool isSha256(const QString& text)
{
    // Exactly 64 lowercase hex digits, as encodeManifest writes them, so an uppercase digest is
    // refused.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

bool isPlainRelative(const QString& path)
{
    // Refuses any path that is absolute, ends in a slash, or exceeds 1024 characters. The later
    // checks also refuse control characters, backslashes, colons and empty, "." or ".." segments,
    // so "Autoparco/../x" fails on its ".." segment.
    if (path.isEmpty() || path.size() > 1024 || path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& segment : parts)
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    return true;
}

// Fills `why` only when the caller passed one, and returns nothing, so each check in
// decodeManifest is a single return.
std::optional<Manifest> refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

const ManifestFile* Manifest::find(const QString& path) const
{
    // Returns the first match. decodeManifest refuses repeated paths, so a decoded manifest has at
    // most one.
    for (const ManifestFile& file : files)
        if (file.path == path)
            return &file;
    return nullptr;
}

int archiveRecordLength(const QString& path)
{
    if (path == QLatin1String("Parco_Automezzi.pro"))
        return TSchedaVeicolo::Length;
    if (path == QLatin1String("Registro_Viaggi.pro"))
        return TSchedaViaggio::Length;
    if (path == QLatin1String(kArchivioTagliandi))
        return TTagliandoKm::Length;
    // Any top-level "Costi_Veicolo_<name>.pro" is a cost ledger; the anchors and the excluded
    // separators make "x/Costi_Veicolo_A.pro" return 0.
    static const QRegularExpression costs(QStringLiteral("^Costi_Veicolo_[^/\\\\]+\\.pro$"));
    if (costs.match(path).hasMatch())
        return TVoceCosto::Length;
    // Zero means "not an archive" to isDataPath, contents and decodeManifest.
    return 0;
}

bool isDataPath(const QString& path)
{
    if (!isPlainRelative(path))
        return false;
    if (path == QLatin1String(kSettingsFile) || path == QLatin1String(kPasswordFile) || archiveRecordLength(path) > 0)
        return true;
    // Both folders count, as do paths under them. The '/' test keeps a name such as "AutoparcoX"
    // out.
    for (const char* folder : {kPhotoFolder, kDocumentFolder}) {
        const QString name = QLatin1String(folder);
        if (path == name || path.startsWith(name + QLatin1Char('/')))
            return true;
    }
    return false;
}

Contents contents(const Manifest& manifest)
{
    Contents out;
    for (const ManifestFile& file : manifest.files) {
        // Vehicles and trips need both the exact name and the record length. Any other file with
        // the cost record length counts as cost records. A file with a '/' is under the photo or
        // document folder and counts as one attachment. The settings and password files count
        // nowhere.
        if (file.recordLength == TSchedaVeicolo::Length && file.path == QLatin1String("Parco_Automezzi.pro"))
            out.vehicles += file.records;
        else if (file.recordLength == TSchedaViaggio::Length && file.path == QLatin1String("Registro_Viaggi.pro"))
            out.trips += file.records;
        else if (file.recordLength == TVoceCosto::Length)
            out.costs += file.records;
        else if (file.path.contains(QLatin1Char('/')))
            ++out.attachments;
    }
    return out;
}

QByteArray encodeManifest(const Manifest& manifest)
{
    QJsonArray files;
    for (const ManifestFile& file : manifest.files) {
        // Size and record count are written as doubles, as JSON holds them, and wholeNumber
        // accepts them back only up to 2^53.
        QJsonObject entry{{QStringLiteral("path"), file.path},
                          {QStringLiteral("size"), double(file.size)},
                          {QStringLiteral("sha256"), QString::fromLatin1(file.sha256)}};
        // Archive fields are written only for archives, because decodeManifest refuses them on any
        // other file.
        if (file.recordLength > 0) {
            entry.insert(QStringLiteral("recordLength"), file.recordLength);
            entry.insert(QStringLiteral("records"), double(file.records));
        }
        files.append(entry);
    }
    const QJsonObject root{
        {QStringLiteral("format"), QLatin1String(kFormatName)},
        {QStringLiteral("formatVersion"), kFormatVersion},
        {QStringLiteral("programVersion"), manifest.programVersion},
        {QStringLiteral("created"), manifest.created.toString(Qt::ISODate)},
        {QStringLiteral("folders"), QJsonArray::fromStringList(manifest.folders)},
        {QStringLiteral("files"), files},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Manifest> decodeManifest(const QByteArray& bytes, QString* why)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(why, QStringLiteral("l'elenco del contenuto non è leggibile"));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormatName))
        return refuse(why, QStringLiteral("non è una copia di sicurezza di Rotamondo"));
    // With the -1 default, a missing or non-numeric version is refused like a wrong one.
    if (root.value(QStringLiteral("formatVersion")).toInt(-1) != kFormatVersion)
        return refuse(why, QStringLiteral("è stata scritta da una versione del programma che questa non conosce"));
    Manifest manifest;
    manifest.programVersion = root.value(QStringLiteral("programVersion")).toString();
    manifest.created = QDateTime::fromString(root.value(QStringLiteral("created")).toString(), Qt::ISODate);
    if (!manifest.created.isValid())
        return refuse(why, QStringLiteral("l'elenco del contenuto non riporta la data della copia"));
    const QJsonValue folders = root.value(QStringLiteral("folders"));
    const QJsonValue files = root.value(QStringLiteral("files"));
    if (!folders.isArray() || !files.isArray())
        return refuse(why, QStringLiteral("l'elenco del contenuto è incompleto"));
    // One set covers both folders and files, so a path cannot be listed as both.
    QSet<QString> seen;
    for (const QJsonValue& folder : folders.toArray()) {
        const QString path = folder.toString();
        // A folder must be a data path but not an archive name.
        if (!folder.isString() || !isDataPath(path) || archiveRecordLength(path) > 0 || seen.contains(path))
            return refuse(why, QStringLiteral("l'elenco del contenuto nomina una cartella non valida"));
        seen.insert(path);
        manifest.folders.append(path);
    }
    for (const QJsonValue& value : files.toArray()) {
        const QJsonObject entry = value.toObject();
        ManifestFile file;
        file.path = entry.value(QStringLiteral("path")).toString();
        const QString sha = entry.value(QStringLiteral("sha256")).toString();
        // A non-object entry reads as an empty object, so it is refused here with an empty path in
        // the message.
        if (!value.isObject() || !isDataPath(file.path) || seen.contains(file.path)
            || !wholeNumber(entry.value(QStringLiteral("size")), 0, file.size) || !isSha256(sha))
            return refuse(why, QStringLiteral("l'elenco del contenuto nomina un file non valido (%1)").arg(file.path));
        seen.insert(file.path);
        file.sha256 = sha.toLatin1();
        const int expected = archiveRecordLength(file.path);
        if (expected > 0) {
            qint64 length = 0;
            // The division test comes first so that records * expected cannot overflow. With
            // expected 100, size 300 and 3 records pass, 4 records fail the first test, and size
            // 250 with 2 records fails the equality.
            if (!wholeNumber(entry.value(QStringLiteral("recordLength")), 1, length) || length != expected
                || !wholeNumber(entry.value(QStringLiteral("records")), 0, file.records)
                || file.records > file.size / expected || file.records * expected != file.size)
                return refuse(why, QStringLiteral("l'archivio %1 non ha la lunghezza dei suoi record").arg(file.path));
            file.recordLength = expected;
        } else if (entry.contains(QStringLiteral("recordLength")) || entry.contains(QStringLiteral("records"))) {
            return refuse(why, QStringLiteral("l'elenco del contenuto tratta %1 come un archivio").arg(file.path));
        }
        manifest.files.append(file);
    }
    return manifest;
}

} // namespace backup
