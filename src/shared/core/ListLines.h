#pragma once

#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The one-line entries of the list windows, built from fixed-width columns.
//
// Every line exists in two builders that share one implementation: one takes
// the raw bytes of a stored record and decodes only the fields the line shows
// (what the scans use), the other takes a record in memory and shows each field
// as it would read back once stored (trimmed, cut to its capacity, through the
// code page). For a record read from an archive both give the same line. A
// line never stands for its record: lines collide (a duplicated card, texts cut
// to their column), so each list entry keeps its record's position (ListEntry).
// The order of the lines in a list is in ListOrder.h.

// The fit rule: `text` left-aligned in a column of `width` characters, padded
// with spaces or cut after the width-th character.
QString fit(QStringView text, int width);

// Deadline lists: type, make and model, plate, the watched deadline, kilometres, owner.
QString deadlineLine(const TSchedaVeicolo& record, TSchedaVeicolo::Field deadlineField);
QString deadlineLine(const char* raw, TSchedaVeicolo::Field deadlineField);

// Vehicle search: type, make and model, plate, owner, year, kilometres.
QString vehicleSearchLine(const TSchedaVeicolo& record);
QString vehicleSearchLine(const char* raw);

// Trip search and trips in progress: dates, destination, vehicle, plate, litres, cost, kilometres.
QString tripLine(const TSchedaViaggio& record);
QString tripLine(const char* raw);

// Summary: as the trip line, with the kilometres before the cost.
QString summaryLine(const TSchedaViaggio& record);
QString summaryLine(const char* raw);

// Cost ledger: date, payer, payee, reason, amount.
QString costLine(const TVoceCosto& record);
QString costLine(const char* raw);

// One entry of a list window: its line and the position (1-based) of the
// record it was built from, so that picking the entry reaches that record and
// no other, whatever lines look alike. 0 when the entry stands for no record.
// `alert`: the entry calls for attention (a deadline already past); the list
// draws it in red and the flag travels with the entry through any sort.
struct ListEntry {
    QString line;
    int position = 0;
    bool alert = false;
};
// Moved in memory as bytes when a list grows, like the QString it holds.
Q_DECLARE_TYPEINFO(ListEntry, Q_RELOCATABLE_TYPE);

// The result counter of the search windows: "Il presente riepilogo contiene N
// schede", with a full stop after "schede" when `withFullStop` (trip search).
QString counterText(qsizetype count, bool withFullStop);
