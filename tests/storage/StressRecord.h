#pragma once

#include "storage/TSchedaViaggio.h"

// A trip record whose every byte depends on (tag, sequence): `Luogo` holds
// "tag sequence" and every other field is filled to its capacity with a pattern
// of both, so a record mixed from two writes, or shifted, never matches.
inline TSchedaViaggio stressTrip(const QString& tag, int sequence)
{
    TSchedaViaggio trip;
    for (std::size_t i = 0; i < TSchedaViaggio::FieldCount; ++i) {
        const auto field = static_cast<TSchedaViaggio::Field>(i);
        const QString unit = QStringLiteral("%1.%2.%3|").arg(tag).arg(sequence).arg(i);
        trip[field]
            = unit.repeated(TSchedaViaggio::capacity(field) / unit.size() + 1).left(TSchedaViaggio::capacity(field));
    }
    trip[TSchedaViaggio::Luogo] = tag + QLatin1Char(' ') + QString::number(sequence);
    return trip;
}
