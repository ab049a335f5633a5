#include "trips/core/TripReadings.h"

#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "shared/core/Environment.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "trips/core/TripRules.h"
#include "vehicles/core/PlateScan.h"
#include "vehicles/core/ServiceKm.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using T = TSchedaViaggio;

namespace {

QString tripArchive()
{
    return QString::fromLatin1(kArchivioViaggi);
}

bool registerMissing()
{
    return !QFileInfo::exists(env::programPath(tripArchive()));
}

// The return reading of a finished trip; nothing for a trip in progress or no reading.
std::optional<qint64> returnReading(const char* raw)
{
    QChar text[255];
    if (inProgress(T::read(raw, T::InCorso, text)))
        return std::nullopt;
    bool ok = false;
    const double km = parseStoredNumber(raw + T::offset(T::KmRientro), T::capacity(T::KmRientro), ok);
    if (!ok || !(km >= 1) || km > 1e12)
        return std::nullopt;
    return qint64(std::floor(km));
}

QString plateOf(const char* raw)
{
    QChar text[255];
    return plateKey(T::read(raw, T::Targa, text));
}

} // namespace

std::optional<qint64> ReturnReadings::of(QStringView plate) const
{
    const auto it = byPlate.constFind(plateKey(plate));
    if (it == byPlate.cend())
        return std::nullopt;
    return *it;
}

ReturnReadings highestReturnReadings(const QString& onlyPlate, const ScanProgress& progress)
{
    ReturnReadings out;
    if (registerMissing())
        return out;
    const QString wanted = plateKey(onlyPlate);
    RecordArchive archive(tripArchive(), T::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        std::vector<QHash<QString, qint64>> parts;
        out.error = scanIntoParts(
            archive, parts,
            [&](QHash<QString, qint64>& part, int, const char* raw) {
                const std::optional<qint64> km = returnReading(raw);
                if (!km)
                    return;
                const QString plate = plateOf(raw);
                if (plate.isEmpty() || (!wanted.isEmpty() && plate != wanted))
                    return;
                qint64& highest = part[plate];
                highest = std::max(highest, *km);
            },
            progress);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i == 0) {
                out.byPlate = std::move(parts[0]);
                continue;
            }
            for (auto it = parts[i].cbegin(); it != parts[i].cend(); ++it) {
                qint64& highest = out.byPlate[it.key()];
                highest = std::max(highest, it.value());
            }
        }
    }
    archive.close();
    return out;
}

std::optional<qint64> currentReading(const char* vehicleRaw, const ReturnReadings& readings)
{
    using V = TSchedaVeicolo;
    QChar text[255];
    const std::optional<qint64> card = readingKm(V::read(vehicleRaw, V::Chilometri, text));
    const std::optional<qint64> trips
        = readings.byPlate.isEmpty() ? std::nullopt : readings.of(V::read(vehicleRaw, V::Targa, text));
    if (card && trips)
        return std::max(*card, *trips);
    return card ? card : trips;
}

QDateTime departureOf(QStringView date, QStringView time)
{
    bool ok = false;
    const QDate day = parseDate(fieldtext::trimmed(date), ok);
    if (!ok)
        return {};
    const QTime at = parseTime(time, ok);
    return QDateTime(day, ok ? at : QTime(0, 0));
}

EarlierTripCheck earlierTripAbove(const QString& plate, const QDateTime& departure, qint64 departureKm, int except,
                                  const ScanProgress& progress)
{
    EarlierTripCheck out;
    const QString wanted = plateKey(plate);
    if (wanted.isEmpty() || !departure.isValid() || registerMissing())
        return out;
    RecordArchive archive(tripArchive(), T::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        std::vector<std::optional<EarlierTrip>> parts;
        out.error = scanIntoParts(
            archive, parts,
            [&](std::optional<EarlierTrip>& best, int position, const char* raw) {
                if (position == except)
                    return;
                const std::optional<qint64> km = returnReading(raw);
                if (!km || *km <= departureKm || (best && *km <= best->returnKm) || plateOf(raw) != wanted)
                    return;
                QChar date[255], time[255];
                const QStringView dateText = T::read(raw, T::DataPartenza, date);
                const QDateTime left = departureOf(dateText, T::read(raw, T::OraPartenza, time));
                if (left.isValid() && left < departure)
                    best = EarlierTrip{position, fieldtext::trimmed(dateText), *km};
            },
            progress);
        // The highest reading; between equal ones, the first in the register.
        for (const std::optional<EarlierTrip>& best : parts)
            if (best && (!out.trip || best->returnKm > out.trip->returnKm))
                out.trip = best;
    }
    archive.close();
    return out;
}

QString earlierTripQuestion(qint64 departureKm, const EarlierTrip& earlier)
{
    return QStringLiteral("Attenzione: i km alla partenza (%1) sono inferiori ai km al rientro del viaggio del "
                          "%2 con lo stesso veicolo (%3).\r\n\r\nSalvare comunque la scheda?")
        .arg(kmText(departureKm), earlier.date, kmText(earlier.returnKm));
}

VehicleFill vehicleFill(bool newCard, std::optional<qint64> reading, const QString& conduttore, const QString& autista)
{
    VehicleFill out;
    if (newCard && reading)
        out.kmPartenza = QString::number(*reading);
    if (fieldtext::trimmed(conduttore).isEmpty() && !fieldtext::trimmed(autista).isEmpty())
        out.conduttore = fieldtext::trimmed(autista);
    return out;
}
