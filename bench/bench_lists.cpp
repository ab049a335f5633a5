// Measures how long the program takes to build its lists, beside the time it
// takes merely to read the same archive, and the peak memory of each.
//
//   rotamondo_bench_lists [N ...]        (default: 1000 10000 100000 vehicles and trips)
//   rotamondo_bench_lists --km [V T]     the km rule (default: 100000 vehicles, 1000000 trips)
//
// Each measurement runs in a child process of its own, so that its peak
// resident memory (VmHWM) belongs to it alone.
#include "ArchiveGenerator.h"
#include "ChildProcess.h"

#include "app/Startup.h"
#include "deadlines/core/DeadlineRules.h"
#include "deadlines/core/DeadlineScan.h"
#include "shared/RecordList.h"
#include "shared/core/Environment.h"
#include "shared/core/ListBuild.h"
#include "shared/core/ListLines.h"
#include "storage/ArchiveServer.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TTagliandoKm.h"
#include "storage/TVoceCosto.h"
#include "summary/core/SummaryScan.h"
#include "trips/core/TripReadings.h"
#include "trips/core/TripRules.h"
#include "vehicles/core/CostLedgerRules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

struct Result {
    double ms = 0;
    qint64 lines = 0;
    qint64 lineBytes = 0;
};

Result measureEntries(const QList<ListEntry>& entries)
{
    Result r;
    for (const ListEntry& e : entries)
        r.lineBytes += e.line.size() * qint64(sizeof(QChar));
    r.lines = entries.size();
    return r;
}

// Reads every record and does nothing with it: the floor any list stands on.
Result readOnly(const char* file, int length)
{
    Result r;
    QElapsedTimer t;
    t.start();
    RecordArchive archive(QString::fromLatin1(file), length);
    unsigned sum = 0;
    if (archive.open().ok())
        archive.scan([&](int, const char* data) {
            sum += static_cast<unsigned char>(data[0]);
            return true;
        });
    archive.close();
    r.ms = t.nsecsElapsed() / 1e6;
    r.lines = sum; // keeps the loop from being optimised away
    return r;
}

// As the list windows build them: on every processor, each entry keeping the
// position of its record, then handed to the list.
template <typename Accept, typename Build>
Result buildList(const char* file, int length, Accept accept, Build build)
{
    Result r;
    RecordList list;
    QElapsedTimer t;
    t.start();
    RecordArchive archive(QString::fromLatin1(file), length);
    ListBuild built;
    if (archive.open().ok())
        built = buildListEntries(archive, accept, build);
    archive.close();
    r = measureEntries(built.entries);
    list.setEntries(std::move(built.entries), false);
    QCoreApplication::processEvents();
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

// A list built by one of the program's own scans (deadlines, summary, ledger).
template <typename Scan>
Result scanned(const Scan& scan)
{
    Result r;
    RecordList list;
    QElapsedTimer t;
    t.start();
    QList<ListEntry> entries = scan();
    r = measureEntries(entries);
    list.setEntries(std::move(entries), false);
    QCoreApplication::processEvents();
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

// The fuel and distance summary of every trip, all vehicles, with the figures under the list.
Result summaryOfAllTrips()
{
    return scanned([] {
        Summary summary
            = buildSummary({{}, {}, QDate(1, 1, 1), QDate(9999, 12, 31)}, QString::fromLatin1(kArchivioViaggi));
        const QStringList figures{summary.totals.litriText(), summary.totals.kmText(), summary.totals.finalCostText(),
                                  summary.totals.consumptionText(), summary.totals.costPerKmText()};
        return std::move(summary.entries);
    });
}

// The cost ledger of a vehicle with its total, as its window shows it: its
// lines are made as they are painted. The bytes of the lines it shows are
// counted after the clock stops.
Result costLedger()
{
    Result r;
    RecordList list;
    QElapsedTimer t;
    t.start();
    CostLedger ledger = loadCostLedger(QStringLiteral("Costi_Veicolo_1.pro"));
    const QString total = ledger.total.finalText();
    list.setStoredLines(std::move(ledger.lines));
    QCoreApplication::processEvents();
    r.ms = t.nsecsElapsed() / 1e6;
    r.lines = list.count();
    for (int row = 0; row < list.count(); ++row)
        r.lineBytes += list.line(row).size() * qint64(sizeof(QChar));
    return r;
}

Result firstOrLastCard(bool last)
{
    Result r;
    QElapsedTimer t;
    t.start();
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    int n = 0;
    QByteArray raw;
    if (archive.open().ok() && archive.count(n).ok() && n > 0 && archive.read(last ? n : 1, raw).ok()) {
        const TSchedaVeicolo card = TSchedaVeicolo::decode(raw);
        r.lines = card[TSchedaVeicolo::Targa].size();
    }
    archive.close();
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

// The plain read of the archives the km rule reads: vehicles, services, trips.
Result readKmArchives()
{
    Result r;
    QElapsedTimer t;
    t.start();
    r.lines = readOnly(kArchivioVeicoli, TSchedaVeicolo::Length).lines
        + readOnly(kArchivioTagliandi, TTagliandoKm::Length).lines
        + readOnly(kArchivioViaggi, TSchedaViaggio::Length).lines;
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

// What the trip card and the renewal read for one vehicle (the first):
// its current reading, or the earlier trip above a departure reading.
Result oneVehicleReading(bool earlierTrip)
{
    Result r;
    QElapsedTimer t;
    t.start();
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    QByteArray raw;
    if (archive.open().ok() && archive.read(1, raw).ok()) {
        archive.close();
        const QString plate = TSchedaVeicolo::read(raw.constData(), TSchedaVeicolo::Targa);
        if (earlierTrip) {
            const EarlierTripCheck check
                = earlierTripAbove(plate, QDateTime(QDate::currentDate(), QTime(23, 59)), 0, 0);
            r.lines = check.trip ? check.trip->returnKm : 0;
        } else {
            r.lines = currentReading(raw.constData(), highestReturnReadings({plate})).value_or(0);
        }
    }
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

enum class Save { InPlace, InPlaceIfUnchanged, AsNew };

// The card measures, each in a process of its own.
constexpr const char* kCards[] = {"first-card", "last-card", "save-card", "save-card-checked", "new-card"};
constexpr int kCardCount = int(std::size(kCards));
constexpr int kSaveCard = 2, kSaveCardChecked = 3;

// Saves the last vehicle card as the card window does: the record encoded
// from the card, rewritten in place (journal, write, sync), blindly or only
// over the bytes it was read from; or appended as a new card. A save is
// dominated by the sync, whose time varies from one to the next: the median
// of several saves is reported.
Result saveCard(Save how)
{
    constexpr int kSaves = 15;
    Result r;
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    int n = 0;
    QByteArray raw;
    if (archive.open().failed() || archive.count(n).failed() || n < 1 || archive.read(n, raw).failed())
        return r;
    archive.close();
    const TSchedaVeicolo card = TSchedaVeicolo::decode(raw);
    std::vector<double> times;
    for (int i = 0; i < kSaves; ++i) {
        QElapsedTimer t;
        t.start();
        RecordArchive saving(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
        int position = n;
        ArchiveError saved = saving.open();
        if (saved.ok()) {
            switch (how) {
            case Save::InPlace: saved = saving.write(n, card.encode()); break;
            case Save::InPlaceIfUnchanged: saved = saving.writeIfUnchanged(n, raw, card.encode()); break;
            case Save::AsNew: saved = saving.append(card.encode(), position); break;
            }
        }
        saving.close();
        times.push_back(t.nsecsElapsed() / 1e6);
        if (saved.failed())
            return r;
        r.lines = position;
    }
    std::sort(times.begin(), times.end());
    r.ms = times[times.size() / 2];
    return r;
}

int child(const QString& folder, const QString& what)
{
    EnvironmentOverride env(folder);
    // rotamondo_bench_server runs the same measures on the archive server.
    if (const QByteArray server = qgetenv("ROTAMONDO_ARCHIVE_SERVER"); !server.isEmpty())
        storage::setArchiveServer(QString::fromUtf8(server));
    Result r;
    const QDate today = QDate::currentDate();
    using V = TSchedaVeicolo;
    const auto deadline
        = [&](DeadlineKind kind) { return scanned([&] { return scanDeadlineLines(kind, today).entries; }); };
    const auto all = [](const char*) { return true; };
    if (what == QLatin1String("idle")) {
        RecordList list;
        QCoreApplication::processEvents();
    } else if (what == QLatin1String("read-vehicles")) {
        r = readOnly(kArchivioVeicoli, V::Length);
    } else if (what == QLatin1String("read-trips")) {
        r = readOnly(kArchivioViaggi, TSchedaViaggio::Length);
    } else if (what == QLatin1String("read-costs")) {
        r = readOnly("Costi_Veicolo_1.pro", TVoceCosto::Length);
    } else if (what == QLatin1String("vehicle-search")) {
        r = buildList(kArchivioVeicoli, V::Length, all, [](const char* d) { return vehicleSearchLine(d); });
    } else if (what == QLatin1String("revisione")) {
        r = deadline(DeadlineKind::Revisione);
    } else if (what == QLatin1String("tagliando")) {
        r = deadline(DeadlineKind::Tagliando);
    } else if (what == QLatin1String("assicurazione")) {
        r = deadline(DeadlineKind::Assicurazione);
    } else if (what == QLatin1String("bollo")) {
        r = deadline(DeadlineKind::Bollo);
    } else if (what == QLatin1String("read-km-archives")) {
        r = readKmArchives();
    } else if (what == QLatin1String("tagliando-km")) {
        r = deadline(DeadlineKind::Tagliando);
    } else if (what == QLatin1String("badge-km")) {
        QElapsedTimer t;
        t.start();
        r.lines = countDueVehicles(today).count;
        r.ms = t.nsecsElapsed() / 1e6;
    } else if (what == QLatin1String("vehicle-reading")) {
        r = oneVehicleReading(false);
    } else if (what == QLatin1String("earlier-trip")) {
        r = oneVehicleReading(true);
    } else if (what == QLatin1String("cost-ledger")) {
        r = costLedger();
    } else if (what == QLatin1String("trip-search")) {
        r = buildList(kArchivioViaggi, TSchedaViaggio::Length, all, [](const char* d) { return tripLine(d); });
    } else if (what == QLatin1String("trips-in-progress")) {
        r = buildList(
            kArchivioViaggi, TSchedaViaggio::Length,
            [](const char* d) { return inProgress(TSchedaViaggio::read(d, TSchedaViaggio::InCorso)); },
            [](const char* d) { return tripLine(d); });
    } else if (what == QLatin1String("summary")) {
        r = summaryOfAllTrips();
    } else if (what == QLatin1String("first-card")) {
        r = firstOrLastCard(false);
    } else if (what == QLatin1String("last-card")) {
        r = firstOrLastCard(true);
    } else if (what == QLatin1String("save-card")) {
        r = saveCard(Save::InPlace);
    } else if (what == QLatin1String("save-card-checked")) {
        r = saveCard(Save::InPlaceIfUnchanged);
    } else if (what == QLatin1String("new-card")) {
        r = saveCard(Save::AsNew);
    } else {
        return 2;
    }
    bench::printResult(r.ms, r.lines, r.lineBytes);
    return 0;
}

// The km rule of the tagliando list over a large fleet and register: the
// list and the badge against the plain read of the three archives they read,
// the reading of one vehicle (trip card, renewal) against the plain read of
// the register; within twice the plain read, as the other lists.
int kmRule(const QString& self, int vehicles, int trips)
{
    QTextStream out(stdout);
    QTemporaryDir dir;
    generator::Options o;
    o.folder = dir.path();
    o.vehicles = vehicles;
    o.trips = trips;
    o.servicesByKm = true;
    if (!generator::generate(o)) {
        out << "cannot write the archives\n";
        return 1;
    }
    out << QStringLiteral("km rule: %1 vehicles, %2 trips\n").arg(vehicles).arg(trips);
    out << "measure              lines     ms   read ms  ratio  target\n";
    const struct {
        const char* name;
        const char* read;
    } measures[] = {
        {"tagliando-km", "read-km-archives"},
        {"badge-km", "read-km-archives"},
        {"vehicle-reading", "read-trips"},
        {"earlier-trip", "read-trips"},
    };
    for (const auto& m : measures) {
        const bench::BestPair pair = bench::bestByTurns(self, {dir.path(), QString::fromLatin1(m.read)},
                                                        {dir.path(), QString::fromLatin1(m.name)}, 5);
        const double ratio = pair.first.ms > 0 ? pair.second.ms / pair.first.ms : 0.0;
        out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(QString::fromLatin1(m.name), -18)
                   .arg(pair.second.count, 7)
                   .arg(pair.second.ms, 8, 'f', 1)
                   .arg(pair.first.ms, 9, 'f', 1)
                   .arg(ratio, 6, 'f', 2)
                   .arg(ratio <= 2.0 ? QStringLiteral("met") : QStringLiteral("NOT MET"));
        out.flush();
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        app::initResources();
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication application(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--km") == 0)
        return kmRule(QCoreApplication::applicationFilePath(), argc > 2 ? QByteArray(argv[2]).toInt() : 100000,
                      argc > 3 ? QByteArray(argv[3]).toInt() : 1000000);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    const QString self = QCoreApplication::applicationFilePath();
    using bench::ChildOutput;
    const auto best = [&self](const QString& folder, const QString& what) { return bench::best(self, {folder, what}); };
    QTextStream out(stdout);
    // Targets: a list within twice the plain read of its archive, its peak
    // memory within twice the bytes of its lines plus the idle footprint; a
    // card opened or saved in the same time whatever the size of the archive.
    out << "list                 records  lines    build ms   read ms  ratio  peak MB  idle MB  limit MB  target\n";
    QList<double> cardMs[kCardCount];
    for (int n : sizes) {
        QTemporaryDir dir;
        generator::Options o;
        o.folder = dir.path();
        o.vehicles = n;
        o.trips = n;
        o.costsOfVehicle1 = n;
        if (!generator::generate(o)) {
            out << "cannot write the archives\n";
            return 1;
        }
        const ChildOutput idle = best(dir.path(), QStringLiteral("idle"));
        const struct {
            const char* name;
            const char* read;
            int records;
        } lists[] = {
            {"vehicle-search", "read-vehicles", n}, {"revisione", "read-vehicles", n},
            {"tagliando", "read-vehicles", n},      {"assicurazione", "read-vehicles", n},
            {"bollo", "read-vehicles", n},          {"cost-ledger", "read-costs", n},
            {"trip-search", "read-trips", n},       {"trips-in-progress", "read-trips", n},
            {"summary", "read-trips", n},
        };
        for (const auto& l : lists) {
            // The list and the plain read of its archive by turns, the best of each.
            const bench::BestPair pair = bench::bestByTurns(self, {dir.path(), QString::fromLatin1(l.read)},
                                                            {dir.path(), QString::fromLatin1(l.name)}, 9);
            const ChildOutput& b = pair.second;
            const ChildOutput& read = pair.first;
            const double limitMb = (2.0 * b.bytes / 1024.0 + idle.peakKb) / 1024.0;
            const double ratio = read.ms > 0 ? b.ms / read.ms : 0.0;
            const bool met = ratio <= 2.0 && b.peakKb / 1024.0 <= limitMb;
            // The targets are set at 100,000 records and more; below, a list
            // takes a fraction of a millisecond and the ratio is noise.
            const QString target = l.records < 100000 ? QStringLiteral("-")
                : met                                 ? QStringLiteral("met")
                                                      : QStringLiteral("NOT MET");
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9  %10\n")
                       .arg(QString::fromLatin1(l.name), -18)
                       .arg(l.records, 9)
                       .arg(b.count, 7)
                       .arg(b.ms, 10, 'f', 1)
                       .arg(read.ms, 9, 'f', 1)
                       .arg(ratio, 6, 'f', 2)
                       .arg(b.peakKb / 1024.0, 8, 'f', 1)
                       .arg(idle.peakKb / 1024.0, 8, 'f', 1)
                       .arg(limitMb, 9, 'f', 1)
                       .arg(target);
            out.flush();
        }
        for (int c = 0; c < kCardCount; ++c) {
            const ChildOutput b = best(dir.path(), QString::fromLatin1(kCards[c]));
            cardMs[c].append(b.ms);
            out << QStringLiteral("%1 %2 %3 ms\n")
                       .arg(QString::fromLatin1(kCards[c]), -18)
                       .arg(n, 9)
                       .arg(b.ms, 10, 'f', 3);
        }
        out.flush();
    }
    // A card costs the same at every size: the largest archive's time within
    // the smallest one's, give or take a millisecond of noise (a save waits
    // for the disk).
    if (sizes.size() > 1) {
        for (int c = 0; c < kCardCount; ++c) {
            const double smallest = cardMs[c].first();
            const double largest = cardMs[c].last();
            out << QStringLiteral("%1 %2 records %3 ms, %4 records %5 ms  %6\n")
                       .arg(QString::fromLatin1(kCards[c]), -18)
                       .arg(sizes.first())
                       .arg(smallest, 0, 'f', 3)
                       .arg(sizes.last())
                       .arg(largest, 0, 'f', 3)
                       .arg(largest <= 2 * smallest + 1.0 ? QStringLiteral("met") : QStringLiteral("NOT MET"));
        }
    }
    // Saving over the bytes read reads one record more, already under the
    // lock: it costs what a blind save costs, give or take a tenth and the
    // noise of waiting for the disk.
    for (int i = 0; i < sizes.size(); ++i) {
        const double blind = cardMs[kSaveCard][i];
        const double checked = cardMs[kSaveCardChecked][i];
        out << QStringLiteral("save-card-checked  %1 records %2 ms, save-card %3 ms  %4\n")
                   .arg(sizes[i])
                   .arg(checked, 0, 'f', 3)
                   .arg(blind, 0, 'f', 3)
                   .arg(checked <= 1.1 * blind + 0.5 ? QStringLiteral("met") : QStringLiteral("NOT MET"));
    }
    return 0;
}
