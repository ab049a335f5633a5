// The password store: any store file, any hexadecimal text and any typed
// passwords. Unscrambling inverts scrambling; a blank password is never
// granted; a change that reports success leaves the new password working.
//
// Input: the store file's bytes, then a 0xFF byte and the typed texts,
// separated by 0xFE (typed, old, new).

#include "FuzzTarget.h"
#include "app/core/Crypt.h"
#include "app/core/PasswordStore.h"
#include "shared/core/IniFile.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

ROTA_FUZZ_TARGET(password_store)
{
    static QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("unins000.dll"));
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\xFF');
    const QByteArray storeBytes = split < 0 ? input : input.left(split);
    const QList<QByteArray> typed = split < 0 ? QList<QByteArray>() : input.mid(split + 1).split('\xFE');
    const QString attempt = QString::fromUtf8(typed.value(0));
    const QString oldPassword = QString::fromUtf8(typed.value(1));
    const QString newPassword = QString::fromUtf8(typed.value(2));

    // Scrambling both ways, on the store's bytes taken as hexadecimal text.
    const QString hex = QString::fromLatin1(storeBytes);
    if (const auto plain = Crypt::UnscrambleFromHex(hex)) {
        if (plain->size() <= Crypt::MaxLength)
            FUZZ_CHECK(Crypt::UnscrambleFromHex(Crypt::ScrambleToHex(*plain)) == *plain);
    }

    {
        QFile file(store);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(storeBytes);
    }
    ini::readValue(store, QStringLiteral("Accesso"), QStringLiteral("Valore"));

    const auto granted = [&store](const QString& typedText) {
        return password::check(store, typedText) == password::CheckResult::Granted;
    };
    if (!password::hasText(attempt))
        FUZZ_CHECK(!granted(attempt));
    const password::ChangeResult change = password::change(store, oldPassword, newPassword, newPassword);
    if (change == password::ChangeResult::Done) {
        FUZZ_CHECK(password::hasText(oldPassword));
        FUZZ_CHECK(granted(newPassword));
    }
    FUZZ_CHECK(!granted(QString()));
    return 0;
}
