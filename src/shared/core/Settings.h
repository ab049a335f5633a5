#pragma once

// Settings of our own, in rotamondo.ini in the program folder. A missing
// file, section or key, or a value that does not read, means the default.

#include <QString>

namespace settings {

// rotamondo.ini in the program folder.
QString filePath();

// A count read from the settings file: a whole number from 1 up, blanks
// around it ignored; `fallback` for anything else.
int positiveCount(const QString& value, int fallback);

// [Viaggi] KmMassimiViaggio: the longest trip the trip card saves without
// asking whether the kilometres are right. 5000 by default.
inline constexpr int kDefaultMaxTripKm = 5000;
int maxTripKm();

} // namespace settings
