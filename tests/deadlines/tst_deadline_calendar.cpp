/*
 * Checks that the deadline calendar is written as an iCalendar file that libical and a terminal
 * calendar program both read back with the expected all-day events, reminders and stable UIDs, and
 * that the menu command and the command line both produce it. Each test writes the kFleet cards as
 * the vehicle archive in a fresh TestApp folder. It then calls writeDeadlineCalendar directly or
 * through the window or cli::run, and reads the file back with parse. Because parse keys events by
 * UID, comparing key sets across two writes shows whether UIDs stayed put.
 */
#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "app/core/CommandLine.h"
#include "deadlines/MenuScadenze.h"
#include "deadlines/core/DeadlineCalendar.h"
#include "storage/TSchedaVeicolo.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <libical/ical.h>

using V = TSchedaVeicolo;

namespace {

// Only the plate and the four deadline dates vary; type, make, model and owner are fixed. An empty
// date string means the card has no date for that deadline.
V card(const char* plate, const char* revisione, const char* tagliando = "", const char* assicurazione = "",
       const char* bollo = "")
{
    V r;
    r[V::Tipo] = QStringLiteral("Autovettura");
    r[V::Marca] = QStringLiteral("FIAT");
    r[V::Modello] = QStringLiteral("Panda");
    r[V::Targa] = QString::fromLatin1(plate);
    r[V::Proprietario] = QStringLiteral("Trasporti Nord Srl");
    r[V::ScadRevisione] = QString::fromLatin1(revisione);
    r[V::ScadTagliando] = QString::fromLatin1(tagliando);
    r[V::ScadAssicurazione] = QString::fromLatin1(assicurazione);
    r[V::ScadBollo] = QString::fromLatin1(bollo);
    return r;
}

// Today is 10/03/2025: the coming year runs to 10/03/2026.
const QList<V> kFleet{
    card("AA111AA", "10/03/2025", "09/03/2025", "10/03/2026", "11/03/2026"), // today, past, last day, too late
    card("BB222BB", "presto", "", "01/06/2025", "31/02/2025"),               // two unreadable, one event
    [] {
        V c = card("CC333CC", "29/02/2024", "15/12/2025"); // long past, one event
        // This owner already ends with a full stop; the expected description checks that the text
        // still ends with just one.
        c[V::Proprietario] = QStringLiteral("Autolinee S.r.l.");
        return c;
    }(),
};

// One event as libical's own parser reads it.
struct Event {
    QString summary, description;
    QDate start, end;
    bool allDay = false;
    // Whole days before the start at which the first alarm fires; stays 0 for an event with no
    // alarm.
    int alarmDaysBefore = 0;
};

// The file parsed back by libical: the events by UID; fails on anything that does not read.
QMap<QString, Event> parse(const QByteArray& text)
{
    QMap<QString, Event> events;
    // A null result or a top component other than VCALENDAR yields an empty map, so the callers'
    // count checks fail rather than crash.
    icalcomponent* calendar = icalparser_parse_string(text.constData());
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        qWarning("not a calendar");
        return events;
    }
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        Event event;
        const icaltimetype start = icalcomponent_get_dtstart(e);
        const icaltimetype end = icalcomponent_get_dtend(e);
        // Counts as all-day only when both DTSTART and DTEND are DATE values, not date-times.
        event.allDay = start.is_date && end.is_date;
        event.start = QDate(start.year, start.month, start.day);
        event.end = QDate(end.year, end.month, end.day);
        event.summary = QString::fromUtf8(icalcomponent_get_summary(e));
        event.description = QString::fromUtf8(icalcomponent_get_description(e));
        if (icalcomponent* alarm = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT)) {
            const icaltriggertype trigger
                = icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
            // A reminder before the start has a negative duration in seconds: a 7-day lead is
            // -604800, and -(-604800) / 86400 gives 7. Integer division drops any part of a day.
            event.alarmDaysBefore = -icaldurationtype_as_int(trigger.duration) / 86400;
        }
        // Two events with the same UID would leave only the later one, so a shared UID shows up as
        // a smaller map.
        events.insert(QString::fromUtf8(icalcomponent_get_uid(e)), event);
    }
    // Safe to free here because the summary, description and UID were already copied into
    // QStrings.
    icalcomponent_free(calendar);
    return events;
}

} // namespace

// The calendar of the deadlines: the file, the menu command and --ics.
class TestDeadlineCalendar : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    void writeArchive(const QList<V>& cards)
    {
        // The cards go through recordBytes into the vehicle archive in the test app's folder.
        app->writeFile(QString::fromLatin1(kArchivioVeicoli), recordBytes(cards));
    }

private Q_SLOTS:
    // A new TestApp for every test function and data row, so no archive or file carries over.
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    // One all-day event per deadline from today to a year from today, with a
    // reminder at the lead time; unreadable dates left out and counted.
    void fileReadsBackWithItsEvents_data()
    {
        // clang-format off
        QTest::addColumn<int>("lead");
        QTest::newRow("7 days") << 7;
        QTest::newRow("30 days") << 30;
        // clang-format on
    }
    // The lead column must come back as the alarm of every event.
    void fileReadsBackWithItsEvents()
    {
        QFETCH(int, lead);
        writeArchive(kFleet);
        const QString file = app->path(QStringLiteral("scadenze.ics"));
        const CalendarWrite written
            = writeDeadlineCalendar(file, QDate(2025, 3, 10), lead, QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
        QVERIFY(written.ok());
        // With today 10/03/2025, AA111AA gives two events: the revisione falls on today and the
        // assicurazione on the last day, 10/03/2026. Its tagliando of 09/03/2025 is already past
        // and its bollo of 11/03/2026 is a day too late. BB222BB gives one event plus two
        // unreadable dates, "presto" and 31/02. CC333CC gives one event, since its revisione is
        // long past. That makes 4 events and 2 unreadable dates.
        QCOMPARE(written.events, 4);
        QCOMPARE(written.unreadable, 2);
        const QMap<QString, Event> events = parse(app->readFile(QStringLiteral("scadenze.ics")));
        const struct {
            const char* summary;
            QDate date;
            const char* descriptionEnd; // the owner ends the text with one full stop
        } expected[] = {
            {"Revisione FIAT Panda AA111AA", QDate(2025, 3, 10), "10/03/2025. Titolare: Trasporti Nord Srl."},
            {"Assicurazione FIAT Panda AA111AA", QDate(2026, 3, 10), "10/03/2026. Titolare: Trasporti Nord Srl."},
            {"Assicurazione FIAT Panda BB222BB", QDate(2025, 6, 1), "01/06/2025. Titolare: Trasporti Nord Srl."},
            {"Tagliando FIAT Panda CC333CC", QDate(2025, 12, 15), "15/12/2025. Titolare: Autolinee S.r.l."},
        };
        QCOMPARE(events.size(), qsizetype(std::size(expected)));
        for (const auto& e : expected) {
            // Events are matched by summary because the UIDs are not known to the test.
            const auto found = std::find_if(events.cbegin(), events.cend(),
                                            [&](const Event& ev) { return ev.summary == QLatin1String(e.summary); });
            QVERIFY2(found != events.cend(), e.summary);
            QCOMPARE(found->start, e.date);
            // An all-day event's DTEND is exclusive, so a one-day event ends on the next day.
            QCOMPARE(found->end, e.date.addDays(1));
            QVERIFY(found->allDay);
            QCOMPARE(found->alarmDaysBefore, lead);
            QVERIFY2(found->description.endsWith(QLatin1String(e.descriptionEnd)), qPrintable(found->description));
        }
        // No temporary file is left beside the calendar, and only the calendar itself matches the
        // pattern in the folder.
        QVERIFY(!QFile::exists(file + QStringLiteral(".tmp")));
        QCOMPARE(QDir(app->folder()).entryList({QStringLiteral("scadenze.ics*")}, QDir::Files).size(), 1);
    }

    // A renewed deadline keeps the UID of its event, so a calendar program
    // moves the event instead of adding a second one; no two events share one.
    // A calendar program reads the file as the user's would: khal, the
    // calendar of the terminal that Debian packages, imports it into a
    // calendar of its own and lists every event on its day.
    void aCalendarProgramImportsEveryEvent()
    {
        // Looks for khal on PATH; without it the test is skipped, not failed.
        const QString khal = QStandardPaths::findExecutable(QStringLiteral("khal"));
        if (khal.isEmpty())
            QSKIP("khal is not installed (scripts/setup.sh installs it)");
        writeArchive(kFleet);
        const QString file = app->path(QStringLiteral("scadenze.ics"));
        QVERIFY(writeDeadlineCalendar(file, QDate(2025, 3, 10), 7, QDateTime(QDate(2025, 3, 10), QTime(9, 30))).ok());

        // A throwaway home, an empty calendar folder and a separate database keep khal away from
        // any real configuration. The locale lines make khal print dates as dd/mm/yyyy, matching
        // the expected lines.
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("calendario")));
        QFile config(home.filePath(QStringLiteral("khal.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[calendars]\n[[scadenze]]\npath = %1\ntype = calendar\n"
                                    "[sqlite]\npath = %2\n"
                                    "[locale]\ntimeformat = %H:%M\ndateformat = %d/%m/%Y\n"
                                    "longdateformat = %d/%m/%Y\ndatetimeformat = %d/%m/%Y %H:%M\n"
                                    "longdatetimeformat = %d/%m/%Y %H:%M\ndefault_timezone = Europe/Rome\n"
                                    "local_timezone = Europe/Rome\n")
                         .arg(home.filePath(QStringLiteral("calendario")), home.filePath(QStringLiteral("khal.db")))
                         .toUtf8());
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With HOME pointing at the temporary folder, khal finds nothing of the user's own.
        environment.insert(QStringLiteral("HOME"), home.path());
        const auto run = [&](const QStringList& arguments) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(khal, QStringList{QStringLiteral("-c"), config.fileName()} + arguments);
            // Waits up to 60 seconds. A failure only logs stderr; the comparison of the listed
            // lines is what fails the test.
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                qWarning("khal: %s", process.readAllStandardError().constData());
            return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        };
        // --batch imports without questions into the calendar named scadenze in the config.
        run({QStringLiteral("import"), QStringLiteral("--batch"), QStringLiteral("-a"), QStringLiteral("scadenze"),
             file});
        // 400 days from 10/03/2025 reach past 10/03/2026. The empty day format drops the day
        // headers, so each line is just the start date and the title, in date order.
        const QStringList listed
            = run({QStringLiteral("list"), QStringLiteral("--format"), QStringLiteral("{start-date} {title}"),
                   QStringLiteral("--day-format"), QString(), QStringLiteral("10/03/2025"), QStringLiteral("400d")});
        QCOMPARE(
            listed,
            (QStringList{"10/03/2025 Revisione FIAT Panda AA111AA", "01/06/2025 Assicurazione FIAT Panda BB222BB",
                         "15/12/2025 Tagliando FIAT Panda CC333CC", "10/03/2026 Assicurazione FIAT Panda AA111AA"}));
    }

    void uidsStayAcrossWrites()
    {
        writeArchive(kFleet);
        const QString file = app->path(QStringLiteral("scadenze.ics"));
        const QDateTime now(QDate(2025, 3, 10), QTime(9, 30));
        QVERIFY(writeDeadlineCalendar(file, QDate(2025, 3, 10), 7, now).ok());
        const QMap<QString, Event> first = parse(app->readFile(QStringLiteral("scadenze.ics")));

        QList<V> renewed = kFleet;
        // The same date as before, so this event must keep its UID and its day.
        renewed[0][V::ScadRevisione] = QStringLiteral("10/03/2025"); // the same
        renewed[2][V::ScadTagliando] = QStringLiteral("20/12/2025"); // moved
        writeArchive(renewed);
        // The write time is one day later, yet the set of UIDs must not change.
        QVERIFY(writeDeadlineCalendar(file, QDate(2025, 3, 10), 7, now.addDays(1)).ok());
        const QMap<QString, Event> second = parse(app->readFile(QStringLiteral("scadenze.ics")));

        QCOMPARE(second.keys(), first.keys());
        // The UID depends on the card's position, plate and kind, not on the date. CC333CC is the
        // third card, so it is position 3.
        const QString moved = calendarUid(3, QStringLiteral("CC333CC"), DeadlineKind::Tagliando);
        QCOMPARE(first.value(moved).start, QDate(2025, 12, 15));
        QCOMPARE(second.value(moved).start, QDate(2025, 12, 20));
        // Two cards with the same plate, or none, still give events of their own.
        QVERIFY(calendarUid(1, QStringLiteral("AA111AA"), DeadlineKind::Bollo)
                != calendarUid(2, QStringLiteral("AA111AA"), DeadlineKind::Bollo));
        // The same position and plate but a different kind must also give a different UID.
        QVERIFY(calendarUid(1, QStringLiteral("AA111AA"), DeadlineKind::Bollo)
                != calendarUid(1, QStringLiteral("AA111AA"), DeadlineKind::Revisione));
    }

    // The menu command: the file picked through the save dialog, the count
    // told in a message; a file that cannot be written leaves nothing behind.
    void menuCommandWritesThePickedFile_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name"); // empty: the user cancels
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("written") << "scadenze.ics" << int(MessageKind::Information)
            << QStringLiteral("Il calendario delle scadenze è stato salvato nel file \"%1\".\r\n\r\n"
                              "Il calendario contiene 4 scadenze dei prossimi 12 mesi. 2 date non leggibili sono "
                              "state tralasciate: correggerle nelle schede dei veicoli.");
        // The folder "manca" does not exist in the test folder, so the write fails.
        QTest::newRow("no such folder") << "manca/scadenze.ics" << int(MessageKind::Error)
            << QStringLiteral("Attenzione: non è stato possibile scrivere il file \"%1\".\r\n\r\n"
                              "Accertarsi di possedere i privilegi di scrittura nella cartella scelta e che il disco "
                              "non sia pieno.");
        // Kind 0 with no message: cancelling the dialog shows nothing.
        QTest::newRow("cancelled") << "" << 0 << QString();
        // clang-format on
    }
    void menuCommandWritesThePickedFile()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, message);
        writeArchive(kFleet);
        app::createWindows();
        // An empty name is handed to the save dialog as the user's cancel.
        const QString file = name.isEmpty() ? QString() : app->path(name);
        app->ui.answerSaveFile(file);
        // The expected text has the picked path in native separators in place of %1.
        if (!message.isEmpty())
            app->ui.expectMessage(MessageKind(kind), message.arg(QDir::toNativeSeparators(file)));
        app::frmMenuScadenze->open();
        // The lead days set in the window must reach the file as the alarm's 20 days.
        app::frmMenuScadenze->spnPreavviso->setValue(20);
        app::frmMenuScadenze->btnCalendario->click();
        if (kind == int(MessageKind::Information)) {
            const QMap<QString, Event> events = parse(app->readFile(name));
            QCOMPARE(events.size(), 4);
            QCOMPARE(events.first().alarmDaysBefore, 20);
        }
        // One .ics file only after a successful write. A failed or cancelled write leaves neither
        // the calendar nor a temporary file.
        QCOMPARE(QDir(app->folder()).entryList({QStringLiteral("*.ics*")}, QDir::Files).size(),
                 kind == int(MessageKind::Information) ? 1 : 0);
        app::destroyWindows();
    }

    void commandLineWritesTheCalendar()
    {
        writeArchive(kFleet);
        const QString file = app->path(QStringLiteral("scadenze.ics"));
        QString written, errors;
        QTextStream out(&written), err(&errors);
        // --giorni 30 sets the lead, and it comes back as the alarm of the first event.
        QCOMPARE(cli::run({QStringLiteral("--scadenze"), QStringLiteral("--giorni"), QStringLiteral("30"),
                           QStringLiteral("--ics"), file},
                          out, err),
                 1);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QVERIFY(written.endsWith(
            QStringLiteral("\nCalendario delle scadenze scritto in %1: 4 scadenze dei prossimi 12 mesi.\n"
                           "Date non leggibili tralasciate: 2 (correggerle nelle schede dei veicoli).\n")
                .arg(QDir::toNativeSeparators(file))));
        const QMap<QString, Event> events = parse(app->readFile(QStringLiteral("scadenze.ics")));
        QCOMPARE(events.size(), 4);
        QCOMPARE(events.first().alarmDaysBefore, 30);

        written.clear();
        errors.clear();
        // --ics with no file name after it is a usage error, and its message goes to the error
        // stream.
        QCOMPARE(cli::run({QStringLiteral("--scadenze"), QStringLiteral("--ics")}, out, err), int(cli::Usage));
        QVERIFY(errors.startsWith(QStringLiteral("rotamondo: --ics richiede il nome del file del calendario\n")));
        errors.clear();
        // A path in a folder that does not exist returns ArchiveFailed rather than a usage error.
        QCOMPARE(
            cli::run({QStringLiteral("--scadenze"), QStringLiteral("--ics"), app->path(QStringLiteral("no/x.ics"))},
                     out, err),
            int(cli::ArchiveFailed));
        QVERIFY(errors.startsWith(QStringLiteral("Impossibile scrivere il calendario ")));
    }
};

ROTA_TEST(TestDeadlineCalendar);
#include "tst_deadline_calendar.moc"
