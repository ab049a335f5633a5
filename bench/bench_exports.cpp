// Measures the two export windows: opening the preview grid beside merely
// reading the same archive, writing the spreadsheet file beside writing the
// same number of bytes, and the peak memory of each.
//
//   rotamondo_bench_exports [N ...]      (default: 1000 10000 100000 vehicles and trips)
//
// Each measurement runs in a child process of its own (ChildProcess.h); the
// figures are the best of five runs.
#include "ArchiveGenerator.h"
#include "ChildProcess.h"

#include "app/Startup.h"
#include "platform/ProgressNotice.h"
#include "shared/core/Environment.h"
#include "storage/RecordArchive.h"
#include "storage/SafeWrite.h"
#include "trips/ExpServizi.h"
#include "vehicles/ExpAutoparco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

struct Measure {
    double ms = 0;
    qint64 count = 0;
    qint64 bytes = 0;
};

std::unique_ptr<ExportWindow> makeWindow(const QString& which)
{
    if (which == QLatin1String("vehicles"))
        return std::make_unique<TfrmExpAutoparco>();
    return std::make_unique<TfrmExpServizi>();
}

// Reads every record and does nothing with it: the floor the grid stands on.
Measure readOnly(const ExportLayout& layout)
{
    Measure m;
    QElapsedTimer t;
    t.start();
    RecordArchive archive(QLatin1String(layout.archive), layout.recordLength);
    unsigned sum = 0;
    if (archive.open().ok())
        archive.scan([&](int, const char* data) {
            sum += static_cast<unsigned char>(data[0]);
            return true;
        });
    archive.close();
    m.ms = t.nsecsElapsed() / 1e6;
    m.count = sum; // keeps the loop from being optimised away
    return m;
}

// UTF-16 bytes of every text the grid shows, as the list benchmark counts them.
qint64 bytesShown(const ExportWindow& w)
{
    const QAbstractItemModel* model = w.grdRecords->model();
    qint64 chars = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            chars += model->index(r, c).data().toString().size();
    return chars * qint64(sizeof(QChar));
}

// Showing the window: filling its grid and painting it once. As in the list
// benchmark, making the empty window is left out: it costs the same for any
// archive (the idle run makes it too).
Measure openGrid(const QString& which)
{
    Measure m;
    auto w = makeWindow(which);
    QElapsedTimer t;
    t.start();
    w->show();
    QCoreApplication::processEvents();
    m.ms = t.nsecsElapsed() / 1e6;
    m.count = w->grdRecords->model()->rowCount();
    m.bytes = bytesShown(*w);
    return m;
}

// Writing the spreadsheet file of a grid already filled, its progress shown
// over the window as the export command shows it.
Measure writeFile(const QString& which)
{
    Measure m;
    auto w = makeWindow(which);
    w->show();
    QCoreApplication::processEvents();
    const ExportTable& table = w->table();
    QElapsedTimer t;
    t.start();
    ProgressNotice progress(w.get(), ExportWindow::writingText());
    const bool ok = spreadsheet::save(w->filePath(), table.sheet(QLatin1String(w->exportLayout().sheetName)),
                                      table.rows(), progress.callback());
    m.ms = ok ? t.nsecsElapsed() / 1e6 : -1;
    m.count = table.records();
    m.bytes = QFileInfo(w->filePath()).size();
    return m;
}

// Writing `bytes` bytes the way the export does (beside the target, in pieces
// of a megabyte, synced and renamed), with nothing to build.
Measure writePlain(qint64 bytes)
{
    Measure m;
    const QByteArray piece(1 << 20, 'x');
    QElapsedTimer t;
    t.start();
    QSaveFile file(env::programPath(QStringLiteral("plain.bin")));
    bool ok = file.open(QIODevice::WriteOnly);
    for (qint64 left = bytes; ok && left > 0; left -= piece.size())
        ok = file.write(piece.constData(), std::min<qint64>(left, piece.size())) > 0;
    ok = ok && commitWhole(file);
    m.ms = ok ? t.nsecsElapsed() / 1e6 : -1;
    m.bytes = bytes;
    return m;
}

int child(const QStringList& args)
{
    EnvironmentOverride env(args.value(0));
    const QString what = args.value(1);
    const QString which = args.value(2);
    Measure m;
    if (what == QLatin1String("idle")) {
        // The window shown over an empty archive: what the program takes before any text.
        QTemporaryDir empty;
        EnvironmentOverride emptyFolder(empty.path());
        auto w = makeWindow(which);
        w->show();
        QCoreApplication::processEvents();
    } else if (what == QLatin1String("read")) {
        m = readOnly(makeWindow(which)->exportLayout());
    } else if (what == QLatin1String("grid")) {
        m = openGrid(which);
    } else if (what == QLatin1String("file")) {
        m = writeFile(which);
    } else if (what == QLatin1String("plain")) {
        m = writePlain(which.toLongLong());
    } else {
        return 2;
    }
    bench::printResult(m.ms, m.count, m.bytes);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        app::initResources();
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return child(args);
    }
    QCoreApplication application(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    const QString self = QCoreApplication::applicationFilePath();
    QTextStream out(stdout);
    out << "export    records    rows   grid ms   read ms  ratio  peak MB  idle MB  limit MB |"
           "  file MB   file ms  plain ms  ratio\n";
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
            const auto best = [&](const QString& what, const QString& arg) {
                return bench::best(self, {dir.path(), what, arg}, 5);
            };
            const QString w = QLatin1String(which);
            const bench::ChildOutput idle = best(QStringLiteral("idle"), w);
            const bench::ChildOutput read = best(QStringLiteral("read"), w);
            const bench::ChildOutput grid = best(QStringLiteral("grid"), w);
            const bench::ChildOutput file = best(QStringLiteral("file"), w);
            const bench::ChildOutput plain = best(QStringLiteral("plain"), QString::number(file.bytes));
            const double limitMb = (2.0 * grid.bytes / 1024.0 + idle.peakKb) / 1024.0;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 |")
                       .arg(w, -8)
                       .arg(n, 8)
                       .arg(grid.count, 7)
                       .arg(grid.ms, 9, 'f', 1)
                       .arg(read.ms, 9, 'f', 1)
                       .arg(read.ms > 0 ? grid.ms / read.ms : 0.0, 6, 'f', 2)
                       .arg(grid.peakKb / 1024.0, 8, 'f', 1)
                       .arg(idle.peakKb / 1024.0, 8, 'f', 1)
                       .arg(limitMb, 9, 'f', 1)
                << QStringLiteral(" %1 %2 %3 %4\n")
                       .arg(file.bytes / 1048576.0, 8, 'f', 1)
                       .arg(file.ms, 9, 'f', 1)
                       .arg(plain.ms, 9, 'f', 1)
                       .arg(plain.ms > 0 ? file.ms / plain.ms : 0.0, 6, 'f', 2);
            out.flush();
        }
    }
    return 0;
}
