#pragma once

// What the trip register tells of the vehicles' kilometres: the highest
// return reading of each plate, the current reading of a vehicle, and the
// earlier trip whose return reading a new departure reading goes below.

#include "shared/core/ListBuild.h"
#include "storage/ArchiveError.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

// The highest return reading of the finished trips of some plates. A trip in
// progress has no return reading yet; a return reading of 0, blank or not a
// number is none.
struct ReturnReadings {
    QStringList plates;          // the plates asked about, by plateKey
    std::vector<qint64> highest; // for each of them: its highest return reading, 0 for none
    ArchiveError error;          // the register could not be read: the readings are those before the failure
    std::optional<qint64> of(QStringView plate) const;
};
// One pass over the trip register, in parts on several threads, for the
// trips of `plates` (compared by plateKey; blank ones have none). A missing
// register has no readings and is not created. Once `stop` turns true, the
// trips left are passed over.
ReturnReadings highestReturnReadings(const QStringList& plates, const ScanProgress& progress = {},
                                     const std::atomic<bool>* stop = nullptr);

// The current reading of the vehicle card `vehicleRaw` (a record of
// Parco_Automezzi.pro): the highest of its "Chilometri percorsi" and the
// return readings of its plate; nothing when neither reads.
std::optional<qint64> currentReading(const char* vehicleRaw, const ReturnReadings& readings);

// A finished trip whose return reading is above the departure reading of the
// trip being saved.
struct EarlierTrip {
    int position = 0;
    QString date; // its departure date as stored
    qint64 returnKm = 0;
};
struct EarlierTripCheck {
    std::optional<EarlierTrip> trip;
    ArchiveError error;
};
// Among the finished trips of `plate` that left before `departure` (other
// than the trip at `except`, 0 for a new one), the one with the highest
// return reading, if that is above `departureKm`. Trips whose departure date
// does not read are left out; a blank time is midnight.
EarlierTripCheck earlierTripAbove(const QString& plate, const QDateTime& departure, qint64 departureKm, int except,
                                  const ScanProgress& progress = {});

// The departure of a trip from the texts of its date and time boxes; invalid
// when the date does not read (a blank or unreadable time is midnight).
QDateTime departureOf(QStringView date, QStringView time);

// The question asked before a trip leaves below the return reading of an earlier trip.
QString earlierTripQuestion(qint64 departureKm, const EarlierTrip& earlier);

// What a vehicle picked for the trip card puts in its boxes besides the
// vehicle and the plate: on a new card (`newCard`), the departure reading
// becomes the vehicle's current reading when one is known; the driver box,
// when blank, takes the vehicle card's driver ("Autista").
struct VehicleFill {
    std::optional<QString> kmPartenza;
    std::optional<QString> conduttore;
};
VehicleFill vehicleFill(bool newCard, std::optional<qint64> reading, const QString& conduttore, const QString& autista);
