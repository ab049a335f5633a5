// Measures the start of the program to its painted access window beside the
// start of a bare Qt Widgets dialog, both started the same way as processes of
// their own and timed from the start of the process to the line each prints
// after its first paint.
//
//   rotamondo_bench_startup [RUNS]        (default 9 runs of each, alternated)
//
// The platform is the one of the environment: QT_QPA_PLATFORM=offscreen, or a
// display (DISPLAY) to measure what a user sees.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Milliseconds from the start of `program` to its "painted" line; -1 on failure.
double timeToFirstPaint(const QString& program)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    double ms = -1;
    while (p.waitForReadyRead(30000)) {
        if (p.readAllStandardOutput().contains("painted")) {
            ms = t.nsecsElapsed() / 1e6;
            break;
        }
    }
    p.waitForFinished(30000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString bare = here.filePath(QStringLiteral("rotamondo_startup_bare"));
    const QString program = here.filePath(QStringLiteral("rotamondo_startup_program"));
    QTextStream out(stdout);
    // One start of each first, not counted: the files reach the page cache.
    timeToFirstPaint(bare);
    timeToFirstPaint(program);
    std::vector<double> bareMs, programMs;
    for (int i = 0; i < runs; ++i) {
        const double b = timeToFirstPaint(bare);
        const double p = timeToFirstPaint(program);
        if (b < 0 || p < 0) {
            out << "a program did not paint its window\n";
            return 1;
        }
        bareMs.push_back(b);
        programMs.push_back(p);
    }
    const double b = median(bareMs);
    const double p = median(programMs);
    const double bestB = *std::min_element(bareMs.begin(), bareMs.end());
    const double bestP = *std::min_element(programMs.begin(), programMs.end());
    out << QStringLiteral("start to first paint, %1 runs     median ms   best ms\n").arg(runs);
    out << QStringLiteral("bare Qt dialog                  %1 %2\n").arg(b, 10, 'f', 1).arg(bestB, 9, 'f', 1);
    out << QStringLiteral("program, access window          %1 %2\n").arg(p, 10, 'f', 1).arg(bestP, 9, 'f', 1);
    out << QStringLiteral("ratio (target at most 1.30)     %1 %2  %3\n")
               .arg(p / b, 10, 'f', 2)
               .arg(bestP / bestB, 9, 'f', 2)
               .arg(p / b <= 1.3 ? QStringLiteral("met") : QStringLiteral("not met"));
    return 0;
}
