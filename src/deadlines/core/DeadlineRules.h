#pragma once

#include "storage/TSchedaVeicolo.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>

// What a deadline list does with one vehicle card.
enum class DeadlineCheck {
    Skip,       // no date, or a date more than seven days ahead
    List,       // past, today or within the next seven days
    Unreadable, // the text is not a date: listed too, so that someone looks at it
};

// The selection rule of the deadline lists: a card is listed when its deadline
// D (the field text, trimmed, read as the short date form reads it, see
// parseDate) satisfies D <= today + 7 days, whole days compared. A blank field
// is skipped. A text that is not a date is reported as unreadable; such a card
// may well be overdue, so it is listed as well (its line shows the stored text)
// and the scan goes on.
DeadlineCheck checkDeadline(QStringView fieldText, const QDate& today);

// Whether a card with this deadline text belongs in its deadline list (List
// or Unreadable): the one answer every view of the deadlines uses.
bool deadlineListed(QStringView fieldText, const QDate& today);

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
    QString note;                // text of lblRigo03 under the list
    QString printTitle;          // title of the printed list
};

const DeadlineInfo& deadlineInfo(DeadlineKind kind);
