#pragma once

#include <QString>

// The access password, kept scrambled in unins000.dll in the program folder
// (section "Accesso", key "Valore"), or in the server's copy of it when the
// archives are on a server (storage/StoredFiles.h): every workstation then
// asks the same password; a server without a store yet takes this
// workstation's. `storePath` is the store's path or its name. What the user types is compared in upper
// case (letters a to z only) without leading and trailing blanks.
namespace password {

inline constexpr const char* StoreFile = "unins000.dll";
inline constexpr const char* InitialPassword = "primoingressox";

enum class CheckResult {
    Granted,   // never for a blank password
    Wrong,     // also when the store holds no value
    ReadError, // the store is missing or cannot be read, or its value is not hexadecimal
};

enum class ChangeResult {
    Done,
    WrongOld, // also a blank old password: blank is never granted
    NotConfirmed,
    Blank,                // a blank new password: nobody could ever enter again
    TooLong,              // the new password has more characters than the store can hold
    UnsupportedCharacter, // a character the store cannot hold (outside Windows-1252)
    Error,                // the store is missing or cannot be read or written; the old password stays valid
};

// The form in which a typed password is compared and stored.
QString normalized(const QString& typed);

// The scrambled value that holds `password` (already normalized).
QString storedValue(const QString& password);

CheckResult check(const QString& storePath, const QString& typed);
ChangeResult change(const QString& storePath, const QString& oldPassword, const QString& newPassword,
                    const QString& confirmation);

// True when the text holds something besides blanks (enables the OK buttons).
bool hasText(const QString& text);

} // namespace password
