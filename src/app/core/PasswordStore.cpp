#include "app/core/PasswordStore.h"

#include "app/core/Crypt.h"
#include "shared/core/IniFile.h"
#include "shared/core/TextFold.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"
#include "storage/ProgramFolder.h"
#include "storage/StoredFiles.h"

#include <QDir>

#include <optional>

namespace password {
namespace {

const QString kSection = QStringLiteral("Accesso");
const QString kKey = QStringLiteral("Valore");

// The stored password, blanks removed; nothing when the store is missing or
// cannot be read, or its value is not hexadecimal. A missing store is an
// installation that lost a file (the program alone copied elsewhere), never
// a password: every attempt would be "wrong" without telling why.
std::optional<QString> storedPassword(const QString& storePath)
{
    ini::ReadResult read = ini::readStored(storePath, kSection, kKey);
    // A server that holds no store yet gets the one of this workstation's
    // folder: the first workstation to use the server brings its password
    // along, and every other one asks that password from then on. A store
    // another workstation put there meanwhile is kept.
    if (read.status == ini::ReadStatus::Missing && storage::files::onServer(storePath)) {
        QByteArray local;
        const QString path = QDir::isAbsolutePath(storePath) ? storePath : storage::programFolder() + u'/' + storePath;
        if (storage::files::folderStore(QString())->read(path, local).failed())
            return std::nullopt;
        if (const ArchiveError error = storage::files::create(storePath, local);
            error.failed() && error.kind() != ArchiveError::Changed)
            return std::nullopt;
        read = ini::readStored(storePath, kSection, kKey);
    }
    if (read.status != ini::ReadStatus::Ok)
        return std::nullopt;
    const std::optional<QString> plain = Crypt::UnscrambleFromHex(read.value);
    if (!plain)
        return std::nullopt;
    return fieldtext::trimmed(codepage::fromCp1252(plain->toLatin1()));
}

} // namespace

QString normalized(const QString& typed)
{
    return fieldtext::trimmed(foldAZUpper(typed));
}

QString storedValue(const QString& password)
{
    // The scrambler takes one byte per character: the password's Windows-1252 bytes.
    return Crypt::ScrambleToHex(QString::fromLatin1(codepage::toCp1252(password)));
}

bool hasText(const QString& text)
{
    return !fieldtext::trimmed(text).isEmpty();
}

CheckResult check(const QString& storePath, const QString& typed)
{
    const std::optional<QString> stored = storedPassword(storePath);
    if (!stored)
        return CheckResult::ReadError;
    // A store without the section or the value reads as a blank password:
    // blank is never a password, whatever the window in front does.
    const QString attempt = normalized(typed);
    if (attempt.isEmpty())
        return CheckResult::Wrong;
    return *stored == attempt ? CheckResult::Granted : CheckResult::Wrong;
}

ChangeResult change(const QString& storePath, const QString& oldPassword, const QString& newPassword,
                    const QString& confirmation)
{
    const std::optional<QString> stored = storedPassword(storePath);
    if (!stored)
        return ChangeResult::Error;
    const QString old = normalized(oldPassword);
    if (old.isEmpty() || *stored != old)
        return ChangeResult::WrongOld;
    if (fieldtext::trimmed(newPassword) != fieldtext::trimmed(confirmation))
        return ChangeResult::NotConfirmed;
    const QString next = normalized(newPassword);
    if (next.isEmpty())
        return ChangeResult::Blank;
    if (next.size() > Crypt::MaxLength)
        return ChangeResult::TooLong;
    if (codepage::fromCp1252(codepage::toCp1252(next)) != next)
        return ChangeResult::UnsupportedCharacter;
    if (!ini::writeStored(storePath, kSection, kKey, storedValue(next)))
        return ChangeResult::Error;
    return ChangeResult::Done;
}

} // namespace password
