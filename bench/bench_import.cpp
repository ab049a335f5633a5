// The import of a large sheet: reading the file, matching its columns,
// reading every value, looking for duplicates in the archive and in the file
// and storing the rows in one batch, beside reading the same file and
// appending the same number of records plainly (each cell's text straight
// into its field, one batch). Each measurement runs in a process of its own
// for its peak memory; the best of three runs counts.
//
//   rotamondo_bench_import [ROWS]        default 100000

#include "ChildProcess.h"
#include "shared/core/Environment.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "transfer/core/ImportPlan.h"
#include "transfer/core/SheetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using V = TSchedaVeicolo;
using namespace transfer;

namespace {

// A sheet of `rows` vehicles as an office keeps them: mixed date forms,
// thousands separators, units, a euro sign, blank cells.
QByteArray sheet(int rows)
{
    QByteArray out = "Tipo;Marca;Modello;Targa;Immatricolazione;Colore;Km percorsi;Cilindrata;kW;"
                     "Importo polizza;Scad. revisione;Scad. bollo;Autista;Note\n";
    const char* brands[] = {"Fiat", "Ford", "Iveco", "Renault", "Opel"};
    for (int i = 0; i < rows; ++i) {
        const QByteArray plate = QStringLiteral("%1%2%3")
                                     .arg(QChar(u'A' + i % 26))
                                     .arg(QChar(u'A' + (i / 26) % 26))
                                     .arg(i, 7, 10, QLatin1Char('0'))
                                     .toLatin1();
        out += "Autovettura;" + QByteArray(brands[i % 5]) + ";Modello " + QByteArray::number(i % 40) + ";" + plate
            + ";2019;" + (i % 3 ? QByteArray("Bianco") : QByteArray()) + ";" + QByteArray::number(10 + i % 90) + "."
            + QByteArray::number(100 + i % 900) + " km;1.600 cc;55,5;€ 1.234,50;"
            + (i % 2 ? QByteArray::number(1 + i % 28) + "/3/25" : QByteArray("2025-03-15")) + ";"
            + QByteArray::number(1 + i % 28) + "/12/2025;Mario Rossi;Nota " + QByteArray::number(i) + "\n";
    }
    return out;
}

int child(const QString& mode, const QString& folder)
{
    const EnvironmentOverride env(folder);
    QFile::remove(QDir(folder).filePath(QString::fromLatin1(kArchivioVeicoli)));
    QElapsedTimer clock;
    clock.start();
    const SheetRead read = readSheet(QDir(folder).filePath(QStringLiteral("veicoli.csv")));
    if (read.error) {
        std::fprintf(stderr, "%s\n", qPrintable(read.error.message));
        return 1;
    }
    const SheetTable& table = read.table;
    qint64 stored = 0;
    if (mode == QLatin1String("import")) {
        ExistingRecords existing;
        if (loadExisting(RecordKind::Vehicle, existing).failed())
            return 1;
        const ImportPlan plan
            = planImport(RecordKind::Vehicle, table, matchColumns(RecordKind::Vehicle, table.headers), existing, {});
        if (storePlan(plan).failed())
            return 1;
        stored = qint64(plan.rows.size());
    } else if (mode == QLatin1String("plain")) {
        // Each cell's text into the field of its column's export header, no reading of values, no checks.
        const std::vector<int> fields = matchColumns(RecordKind::Vehicle, table.headers);
        RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), V::Length);
        if (archive.open().failed())
            return 1;
        int first = 0;
        if (archive
                .appendAll(
                    qint64(table.rows.size()),
                    [&](qint64 i, char* data) {
                        V record;
                        const QStringList& cells = table.rows[std::size_t(i)];
                        for (std::size_t c = 0; c < fields.size(); ++c)
                            if (fields[c] >= 0)
                                record[static_cast<V::Field>(fields[c])] = cells.value(qsizetype(c));
                        record.encodeInto(data);
                    },
                    first)
                .failed())
            return 1;
        stored = qint64(table.rows.size());
    }
    bench::printResult(double(clock.nsecsElapsed()) / 1e6, stored, qint64(table.rows.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3]);
    const int rows = args.size() > 1 ? args[1].toInt() : 100000;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("veicoli.csv")));
    if (!file.open(QIODevice::WriteOnly) || file.write(sheet(rows)) < 0)
        return 1;
    file.close();
    const QString self = QCoreApplication::applicationFilePath();
    const bench::ChildOutput read = bench::best(self, {QStringLiteral("read"), dir.path()});
    const bench::BestPair pair
        = bench::bestByTurns(self, {QStringLiteral("plain"), dir.path()}, {QStringLiteral("import"), dir.path()}, 3);
    std::printf("Import of %d vehicle rows (%.1f MB of CSV)\n", rows, double(file.size()) / 1e6);
    std::printf("  read the file               %9.1f ms   peak %7lld kB\n", read.ms, (long long)read.peakKb);
    std::printf("  read + plain append         %9.1f ms   peak %7lld kB   %lld records\n", pair.first.ms,
                (long long)pair.first.peakKb, (long long)pair.first.count);
    std::printf("  import (plan + store)       %9.1f ms   peak %7lld kB   %lld records\n", pair.second.ms,
                (long long)pair.second.peakKb, (long long)pair.second.count);
    std::printf("  import / plain append       %9.2f x    (target: within 3 x)\n", pair.second.ms / pair.first.ms);
    std::printf("  import peak / plain peak    %9.2f x\n", double(pair.second.peakKb) / double(pair.first.peakKb));
    return pair.second.count == rows ? 0 : 1;
}
