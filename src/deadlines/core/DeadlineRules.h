#pragma once

#include "shared/core/Settings.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/core/ServiceKm.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// What a deadline list does with one vehicle card.
enum class DeadlineCheck {
    Skip,       // no date, or a date beyond the lead time
    List,       // past, today or within the lead time
    Unreadable, // the text is not a date: listed too, so that someone looks at it
};

// The selection rule of the deadline lists: a card is listed when its deadline
// D (the field text, trimmed, read as the short date form reads it, see
// parseDate) satisfies D <= today + `leadDays` days, whole days compared (the
// lead time of rotamondo.ini, seven days unless changed). A blank field is
// skipped. A text that is not a date is reported as unreadable; such a card
// may well be overdue, so it is listed as well (its line shows the stored
// text) and the scan goes on.
DeadlineCheck checkDeadline(QStringView fieldText, const QDate& today, int leadDays = settings::kDefaultLeadDays);

// Whether a card with this deadline text belongs in its deadline list (List
// or Unreadable): the one answer every view of the deadlines uses.
bool deadlineListed(QStringView fieldText, const QDate& today, int leadDays = settings::kDefaultLeadDays);

enum class DeadlineKind { Revisione, Tagliando, Assicurazione, Bollo };

inline constexpr std::array<DeadlineKind, 4> kDeadlineKinds{DeadlineKind::Revisione, DeadlineKind::Tagliando,
                                                            DeadlineKind::Assicurazione, DeadlineKind::Bollo};

// Everything that tells the four deadline lists apart.
struct DeadlineInfo {
    DeadlineKind kind;
    TSchedaVeicolo::Field field; // the watched record field
    QString windowClass;         // class name and object name of the list window
    QString menuButton;          // the button of the deadline menu that opens it
    QString caption;             // window caption (starts with a space)
    QString noteStem;            // text of lblRigo03 under the list, before the lead time
    QString printTitle;          // title of the printed list at the default lead time
    QString name;                // the deadline as a noun, capitalised: "Revisione"
    bool feminine;               // "scaduta" or "scaduto"
    QString settingKey;          // the key of its renewal interval in [Scadenze] (months)
    int defaultMonths;           // the renewal interval when the setting is missing
};

const DeadlineInfo& deadlineInfo(DeadlineKind kind);

// The lead time in words: "nei prossimi 7 giorni", "entro domani" for one day.
QString leadTimeText(int leadDays);
// The note under a list: "Il presente riepilogo visualizza le revisioni
// scadute o in scadenza nei prossimi 7 giorni".
QString deadlineNote(DeadlineKind kind, int leadDays);
// The title of the printed list, and the heading of the list in the report of
// the command line: as they always were at the default lead time, with the
// lead time in words after them at any other.
QString deadlinePrintTitle(DeadlineKind kind, int leadDays);
QString deadlineReportHeading(DeadlineKind kind, int leadDays);

// Where one listed deadline stands against today, in the words of the list
// line: "scaduta da 12 giorni", "scaduto ieri", "scade oggi", "scade domani",
// "scade tra 5 giorni" ("scaduta" for revisione and assicurazione, "scaduto"
// for tagliando and bollo); "data non leggibile" for a text that is no date.
struct DeadlineStanding {
    bool readable = false;
    QDate date;          // invalid when not readable
    qint64 daysLeft = 0; // negative once past
    bool overdue() const { return !readable || daysLeft < 0; }
};
DeadlineStanding deadlineStanding(QStringView fieldText, const QDate& today);
QString standingText(const DeadlineStanding& standing, DeadlineKind kind);
// The widest standing text the lines leave room for.
inline constexpr int kStandingWidth = 22;

// The renewal interval of a deadline in months: [Scadenze] MesiRevisione,
// MesiTagliando, MesiAssicurazione, MesiBollo of rotamondo.ini; 24 for the
// inspection and 12 for the others by default; at most kMaxRenewalMonths.
inline constexpr int kMaxRenewalMonths = 120;
int renewalMonths(DeadlineKind kind);

// The date proposed when a deadline is renewed: `months` after the current
// one (after today when the current one is blank or does not read). A day the
// target month lacks becomes its last day: 29/02/2024 renewed by a year gives
// 28/02/2025, 31/01 by a month the end of February.
QDate proposedRenewal(QStringView currentText, const QDate& today, int months);

// Where a vehicle serviced by kilometres stands: its next service falls due
// at the reading of the last one plus the interval. The current reading is
// the highest known (see currentReading, TripReadings.h), and never below
// the reading of the last service.
struct KmStanding {
    bool active = false; // the vehicle has a service interval
    qint64 kmLeft = 0;   // km to the next service; negative once past
    bool overdue() const { return active && kmLeft < 0; }
};
KmStanding kmStanding(const ServiceKm& service, std::optional<qint64> currentReading);
// Whether the tagliando list takes the vehicle for its kilometres: fewer than
// `leadKm` km remain ([Scadenze] PreavvisoKm), or the service is past.
bool kmListed(const KmStanding& standing, int leadKm);
// The standing in the words of the list line: "scade tra 600 km", "scade ora",
// "superato di 1.250 km".
QString kmStandingText(const KmStanding& standing);
