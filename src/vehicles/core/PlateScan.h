#pragma once

// Finding the vehicle cards that carry a plate.

#include "storage/ArchiveError.h"

#include <QList>
#include <QString>
#include <QStringView>

// The plate as two cards compare it: without any blank, a-z as A-Z
// ("ab 123 cd" and "AB123CD" are one plate). Empty for a blank plate.
QString plateKey(QStringView plate);

// The cards of the vehicle archive `fileName` whose plate is `plate` (by
// plateKey), other than the card at `except` (0: none), in file order. A blank
// plate matches nothing. One pass of the archive's scan.
struct PlateMatches {
    QList<int> positions;
    ArchiveError error;
};
PlateMatches cardsWithPlate(const QString& fileName, const QString& plate, int except);

// The question asked before a card is saved with the plate of other cards
// (`positions`, at least one; up to five are named).
QString duplicatePlateQuestion(const QString& plate, const QList<int>& positions);
