#include "shared/core/Settings.h"

#include "shared/core/Environment.h"
#include "shared/core/IniFile.h"

namespace settings {

QString filePath()
{
    return env::programPath(QStringLiteral("rotamondo.ini"));
}

int positiveCount(const QString& value, int fallback)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok, 10);
    return ok && n > 0 ? n : fallback;
}

int maxTripKm()
{
    const ini::ReadResult read
        = ini::readValue(filePath(), QStringLiteral("Viaggi"), QStringLiteral("KmMassimiViaggio"));
    return positiveCount(read.status == ini::ReadStatus::Ok ? read.value : QString(), kDefaultMaxTripKm);
}

} // namespace settings
