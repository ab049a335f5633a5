/*
 * Turns the vehicle archive into an iCalendar file of the coming year's deadlines.
 * scanCalendarDeadlines reads every record in parts, keeps each of the four deadline fields dated
 * from today to one year ahead inclusive, counts dates that do not read, and sorts the result by
 * date. calendarText then builds one all-day VEVENT per deadline, each with a display alarm
 * leadDays before it, inside a VCALENDAR. The whole calendar is freed once its text has been
 * copied. writeDeadlineCalendar runs the scan and then the text, writing the file through
 * QSaveFile, and calendarReport puts its counts into words.
 */
#include "deadlines/core/DeadlineCalendar.h"

#include "shared/core/Dates.h"
#include "shared/core/Environment.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "storage/SafeWrite.h"
#include "storage/TSchedaVeicolo.h"

#include <QSaveFile>

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using V = TSchedaVeicolo;

namespace {

// Gives the lower-case word used in both the UID and the description; "scadenza" covers a value
// outside the enum.
const char* kindWord(DeadlineKind kind)
{
    switch (kind) {
    case DeadlineKind::Revisione: return "revisione";
    case DeadlineKind::Tagliando: return "tagliando";
    case DeadlineKind::Assicurazione: return "assicurazione";
    case DeadlineKind::Bollo: return "bollo";
    }
    return "scadenza";
}

// Starting from icaltime_null_date gives a date-only value, so DTSTART and DTEND mark an all-day
// event.
icaltimetype dayOf(const QDate& date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

// This deleter lets the unique_ptr free the calendar, and with it every event and alarm added to
// it, on every return path.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

} // namespace

// The plate is reduced to upper-case ASCII letters and digits. Example: Bollo, position 5, plate
// "ab 123-cd" gives "scadenza-bollo-5-AB123CD@rotamondo". A plate with none of those characters
// gives "senzatarga".
QString calendarUid(int position, const QString& plate, DeadlineKind kind)
{
    QString letters;
    for (const QChar c : plate.toUpper()) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            letters += c;
    }
    return QStringLiteral("scadenza-%1-%2-%3@rotamondo")
        .arg(QLatin1String(kindWord(kind)))
        .arg(position)
        .arg(letters.isEmpty() ? QStringLiteral("senzatarga") : letters);
}

QString calendarTitle(const CalendarDeadline& d)
{
    // The title starts with the capitalised name, and only non-empty make, model and plate are
    // added, so no double spaces appear.
    QStringList words{deadlineInfo(d.kind).name};
    for (const QString& w : {d.make, d.model, d.plate}) {
        if (!w.isEmpty())
            words << w;
    }
    return words.join(u' ');
}

QByteArray calendarText(const QList<CalendarDeadline>& deadlines, int leadDays, const QDateTime& now)
{
    std::unique_ptr<icalcomponent, ComponentFree> calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Rotamondo//Scadenze dei veicoli//IT"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalproperty* name = icalproperty_new_x("Scadenze dei veicoli");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);

    // One DTSTAMP in UTC, taken from `now`, is shared by every event of the file.
    const icaltimetype stamp
        = icaltime_from_timet_with_zone(now.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    for (const CalendarDeadline& d : deadlines) {
        const QByteArray uid = calendarUid(d.position, d.plate, d.kind).toUtf8();
        const QByteArray title = calendarTitle(d).toUtf8();
        QString about = QStringLiteral("Scadenza %1 del veicolo %2 %3, targa %4: %5.")
                            .arg(QLatin1String(kindWord(d.kind)), d.make, d.model, d.plate, formatDate(d.date));
        if (!d.owner.isEmpty()) // "S.r.l." keeps its own full stop
            about += QStringLiteral(" Titolare: %1").arg(d.owner) + (d.owner.endsWith(u'.') ? "" : ".");
        // simplified() collapses the doubled spaces left by an empty make or model, for example
        // "FIAT  , targa" becomes "FIAT , targa".
        const QByteArray description = about.simplified().toUtf8();

        icalcomponent* event = icalcomponent_new_vevent();
        icalcomponent_add_property(event, icalproperty_new_uid(uid.constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(dayOf(d.date)));
        // DTEND is exclusive, so the day after the deadline makes a one-day event.
        icalcomponent_add_property(event, icalproperty_new_dtend(dayOf(d.date.addDays(1))));
        icalcomponent_add_property(event, icalproperty_new_summary(title.constData()));
        icalcomponent_add_property(event, icalproperty_new_description(description.constData()));
        icalcomponent_add_property(event, icalproperty_new_categories("Scadenze"));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));

        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger;
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        // A negative duration of leadDays days before DTSTART. Example: 7 days gives "-P7D".
        trigger.duration.is_neg = 1;
        trigger.duration.days = static_cast<unsigned int>(leadDays);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_property(alarm, icalproperty_new_description(title.constData()));
        icalcomponent_add_component(event, alarm);

        icalcomponent_add_component(calendar.get(), event);
    }
    // The _r variant returns a buffer the caller owns. It is copied into the QByteArray before
    // being released.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    const QByteArray out(text);
    icalmemory_free_buffer(text);
    return out;
}

CalendarScan scanCalendarDeadlines(const QDate& today, const ScanProgress& progress)
{
    CalendarScan out;
    const QString name = QString::fromLatin1(kArchivioVeicoli);
    // A missing archive yields an empty scan with no error, and the archive is not created.
    if (!RecordArchive::exists(name))
        return out;
    // Dates from today to exactly one year later are kept; both ends are inclusive.
    const QDate last = today.addYears(1);
    RecordArchive archive(name, V::Length);
    out.error = archive.open();
    if (out.error.ok()) {
        struct Part {
            QList<CalendarDeadline> deadlines;
            int unreadable = 0;
        };
        std::vector<Part> parts;
        out.error = scanIntoParts(
            archive, parts,
            [&](Part& part, int position, const char* raw) {
                // One buffer is reused for reading all four deadline fields of the record.
                QChar buffer[255];
                for (DeadlineKind kind : kDeadlineKinds) {
                    const QString text = fieldtext::trimmed(V::read(raw, deadlineInfo(kind).field, buffer));
                    if (text.isEmpty())
                        continue;
                    bool ok = false;
                    const QDate date = parseDate(text, ok);
                    if (!ok) {
                        ++part.unreadable;
                        continue;
                    }
                    if (date < today || date > last)
                        continue;
                    part.deadlines.append({position, kind, date, fieldtext::trimmed(V::read(raw, V::Targa)),
                                           fieldtext::trimmed(V::read(raw, V::Marca)),
                                           fieldtext::trimmed(V::read(raw, V::Modello)),
                                           fieldtext::trimmed(V::read(raw, V::Proprietario))});
                }
            },
            progress);
        for (Part& part : parts) {
            out.deadlines.append(std::move(part.deadlines));
            out.unreadable += part.unreadable;
        }
        // The parts are joined in their own order, and a stable sort keeps that order among
        // deadlines that share a date.
        std::stable_sort(out.deadlines.begin(), out.deadlines.end(),
                         [](const CalendarDeadline& a, const CalendarDeadline& b) { return a.date < b.date; });
    }
    archive.close();
    return out;
}

CalendarWrite writeDeadlineCalendar(const QString& file, const QDate& today, int leadDays, const QDateTime& now,
                                    const ScanProgress& progress)
{
    CalendarWrite out;
    const CalendarScan scan = scanCalendarDeadlines(today, progress);
    out.unreadable = scan.unreadable;
    // A failed scan returns before the file is touched, but the unreadable count is still passed
    // on.
    if (scan.error.failed()) {
        out.error = scan.error;
        return out;
    }
    // The existing file is replaced only when the write and commitWhole both succeed. On any
    // failure fileFailed is set and events stays 0.
    QSaveFile target(file);
    if (!target.open(QIODevice::WriteOnly) || target.write(calendarText(scan.deadlines, leadDays, now)) < 0
        || !commitWhole(target)) {
        out.fileFailed = true;
        return out;
    }
    out.events = int(scan.deadlines.size());
    return out;
}

QString calendarReport(const CalendarWrite& written)
{
    // Singular and plural forms are chosen separately. Example: 12 events and 3 unreadable dates
    // give "... 12 scadenze ..." followed by "3 date non leggibili ...".
    QString text = written.events == 1
        ? QStringLiteral("Il calendario contiene 1 scadenza dei prossimi 12 mesi.")
        : QStringLiteral("Il calendario contiene %1 scadenze dei prossimi 12 mesi.").arg(written.events);
    if (written.unreadable == 1)
        text += QStringLiteral(" 1 data non leggibile è stata tralasciata: correggerla nella scheda del veicolo.");
    else if (written.unreadable > 1)
        text += QStringLiteral(" %1 date non leggibili sono state tralasciate: correggerle nelle schede dei veicoli.")
                    .arg(written.unreadable);
    return text;
}
