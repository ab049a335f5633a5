#pragma once

// The checks a trip passes before it is saved: a return that does not come
// before the departure, and a distance a trip can plausibly cover.

#include "storage/TSchedaViaggio.h"

#include <QString>

#include <optional>

// The box of a return that comes before the departure: txtDataRientro for a
// return day before the departure day, txtOraRientro for a return time before
// the departure time of the same day. Nothing when the return is not before
// the departure, and when it cannot be told (a blank or unreadable date or
// time: a trip not back yet has no return).
std::optional<TSchedaViaggio::Field> returnBeforeDeparture(const QString& dataPartenza, const QString& oraPartenza,
                                                           const QString& dataRientro, const QString& oraRientro);
// The warning for that box.
QString returnBeforeDepartureText(TSchedaViaggio::Field field);

// Whether the distance driven (the text of txtKmPercorsi) is more than
// `maxKm`; a text that does not read as a number is not.
bool beyondTripBound(const QString& kmPercorsi, int maxKm);
// The question asked before such a trip is saved.
QString longTripQuestion(const QString& kmPercorsi, int maxKm);
