#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "shared/core/ListBuild.h"
#include "storage/ArchiveError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The deadlines of the coming year as an iCalendar file (RFC 5545, written
// with libical) for a calendar program: one all-day event per deadline of
// every vehicle, from today to a year from today, each with a reminder
// `leadDays` days before. An event's UID is made of the vehicle's position,
// its plate and the kind of deadline, never of the date: importing a newer
// file again updates the events instead of doubling them.

// One deadline of the calendar.
struct CalendarDeadline {
    int position = 0; // of the vehicle in the archive
    DeadlineKind kind = DeadlineKind::Revisione;
    QDate date;
    QString plate, make, model, owner;
};

// The UID of the event of `kind` for the vehicle at `position` with `plate`.
QString calendarUid(int position, const QString& plate, DeadlineKind kind);
// The title of an event: "Revisione FIAT Panda AA111AA".
QString calendarTitle(const CalendarDeadline& deadline);

// The calendar text of `deadlines` (CRLF line ends, UTF-8), stamped `now`.
QByteArray calendarText(const QList<CalendarDeadline>& deadlines, int leadDays, const QDateTime& now);

// The deadlines of the coming year in the vehicle archive, by date; a missing
// archive has none (and is not created). Dates that do not read are left out
// and counted.
struct CalendarScan {
    QList<CalendarDeadline> deadlines;
    int unreadable = 0;
    ArchiveError error; // the archive could not be read: nothing is written from it
};
CalendarScan scanCalendarDeadlines(const QDate& today, const ScanProgress& progress = {});

// Scans the archive and writes the calendar into `file` (under a temporary
// name, then renamed over it).
struct CalendarWrite {
    int events = 0;
    int unreadable = 0;
    ArchiveError error;      // the archive could not be read
    bool fileFailed = false; // the file could not be written
    bool ok() const { return error.ok() && !fileFailed; }
};
CalendarWrite writeDeadlineCalendar(const QString& file, const QDate& today, int leadDays, const QDateTime& now,
                                    const ScanProgress& progress = {});

// What a calendar write did, in words: "Il calendario contiene 12 scadenze
// dei prossimi 12 mesi." and, when dates were left out, "3 date non
// leggibili sono state tralasciate: correggerle nelle schede dei veicoli."
QString calendarReport(const CalendarWrite& written);
