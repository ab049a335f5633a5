// Measures the full export to an Excel workbook (.xlsx) against the .xls
// export of the same archive, each as its command runs it from the archive to
// the finished file: the time, the peak resident memory and the file's size.
//
//   rotamondo_bench_xlsx [N ...]      (default: 100000 trips and vehicles)
//
// Each measurement runs in a child process of its own (ChildProcess.h); the
// figures are the best of three runs.
#include "ArchiveGenerator.h"
#include "ChildProcess.h"

#include "shared/core/Environment.h"
#include "shared/core/ExportTable.h"
#include "transfer/core/XlsxExport.h"
#include "trips/ExpServizi.h"
#include "vehicles/ExpAutoparco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Measure {
    double ms = 0;
    qint64 count = 0;
    qint64 bytes = 0;
};

// The .xls export as its window runs it: the archive into the grid's table,
// then the table to the file.
Measure writeXls(bool vehicles)
{
    Measure m;
    const ExportLayout& layout = vehicles ? TfrmExpAutoparco::vehicleLayout() : TfrmExpServizi::tripLayout();
    const QString path = env::programPath(QStringLiteral("export.xls"));
    QElapsedTimer t;
    t.start();
    ExportTable table(layout.columns);
    bool ok = table.load(QLatin1String(layout.archive), layout.recordLength).ok();
    ok = ok && spreadsheet::save(path, table.sheet(QLatin1String(layout.sheetName)), table.rows());
    m.ms = ok ? t.nsecsElapsed() / 1e6 : -1;
    m.count = table.records();
    m.bytes = QFileInfo(path).size();
    return m;
}

// The .xlsx export as the window and the command line run it.
Measure writeXlsx(bool vehicles)
{
    Measure m;
    const QString path = env::programPath(QStringLiteral("export.xlsx"));
    QElapsedTimer t;
    t.start();
    const xlsx::ExportOutcome outcome = vehicles ? xlsx::exportVehicles(QLatin1String(kArchivioVeicoli), path)
                                                 : xlsx::exportTrips(QLatin1String(kArchivioViaggi), path);
    m.ms = outcome.kind == xlsx::ExportOutcome::Done ? t.nsecsElapsed() / 1e6 : -1;
    m.count = outcome.records;
    m.bytes = QFileInfo(path).size();
    return m;
}

int child(const QStringList& args)
{
    EnvironmentOverride env(args.value(0));
    const QString what = args.value(1);
    const bool vehicles = args.value(2) == QLatin1String("vehicles");
    Measure m;
    if (what == QLatin1String("idle"))
        ; // the process alone: the footprint both exports start from
    else if (what == QLatin1String("xls"))
        m = writeXls(vehicles);
    else if (what == QLatin1String("xlsx"))
        m = writeXlsx(vehicles);
    else
        return 2;
    bench::printResult(m.ms, m.count, m.bytes);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return child(args);
    }
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000};
    const QString self = QCoreApplication::applicationFilePath();
    QTextStream out(stdout);
    out << "export    records |  .xls ms  peak MB  file MB | .xlsx ms  peak MB  file MB | time ratio  idle MB\n";
    for (int n : sizes) {
        QTemporaryDir dir;
        generator::Options o;
        o.folder = dir.path();
        o.vehicles = n;
        o.trips = n;
        if (!generator::generate(o)) {
            out << "cannot write the archives\n";
            return 1;
        }
        for (const char* which : {"vehicles", "trips"}) {
            const QString w = QLatin1String(which);
            const bench::ChildOutput idle = bench::best(self, {dir.path(), QStringLiteral("idle"), w}, 3);
            const bench::BestPair pair = bench::bestByTurns(self, {dir.path(), QStringLiteral("xls"), w},
                                                            {dir.path(), QStringLiteral("xlsx"), w}, 3);
            const bench::ChildOutput& xls = pair.first;
            const bench::ChildOutput& xlsx = pair.second;
            out << QStringLiteral("%1 %2 | %3 %4 %5 | %6 %7 %8 | %9 %10\n")
                       .arg(w, -8)
                       .arg(xlsx.count, 8)
                       .arg(xls.ms, 8, 'f', 1)
                       .arg(xls.peakKb / 1024.0, 8, 'f', 1)
                       .arg(xls.bytes / 1048576.0, 8, 'f', 1)
                       .arg(xlsx.ms, 8, 'f', 1)
                       .arg(xlsx.peakKb / 1024.0, 8, 'f', 1)
                       .arg(xlsx.bytes / 1048576.0, 8, 'f', 1)
                       .arg(xls.ms > 0 ? xlsx.ms / xls.ms : 0.0, 10, 'f', 2)
                       .arg(idle.peakKb / 1024.0, 8, 'f', 1);
            out.flush();
        }
    }
    return 0;
}
