/*
 * Runs each benchmark measurement in a child process and reads back the one line it prints:
 * milliseconds, count, bytes and peak resident kilobytes. A child calls printResult, and the
 * parent calls run, best or bestByTurns, which keep the quickest successful run. A failed run is
 * marked by ms of -1.
 */
#include "ChildProcess.h"

#include <QFile>
#include <QProcess>

#include <cstdio>

namespace bench {

qint64 peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void printResult(double ms, qint64 count, qint64 bytes)
{
    std::printf("%.3f %lld %lld %lld\n", ms, static_cast<long long>(count), static_cast<long long>(bytes),
                static_cast<long long>(peakKilobytes()));
}

ChildOutput run(const QString& self, const QStringList& args)
{
    QProcess p;
    p.start(self, QStringList{QStringLiteral("--child")} + args);
    // This waits with no timeout, so a child that hangs blocks the benchmark.
    p.waitForFinished(-1);
    const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ChildOutput o;
    // Output that is not exactly four fields leaves ms at -1, which keepQuicker ignores.
    if (f.size() == 4)
        o = {f[0].toDouble(), f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong()};
    return o;
}

namespace {

// Keeps the quicker of `kept` and `o` (a run that failed never counts).
void keepQuicker(ChildOutput& kept, const ChildOutput& o)
{
    if (o.ms >= 0 && (kept.ms < 0 || o.ms < kept.ms))
        kept = o;
}

} // namespace

ChildOutput best(const QString& self, const QStringList& args, int runs)
{
    // If every run fails, ms stays -1.
    ChildOutput b;
    for (int i = 0; i < runs; ++i)
        keepQuicker(b, run(self, args));
    return b;
}

BestPair bestByTurns(const QString& self, const QStringList& first, const QStringList& second, int runs)
{
    BestPair b;
    // Alternating the two measurements gives each one the same share of any drift in machine
    // speed.
    for (int i = 0; i < runs; ++i) {
        keepQuicker(b.first, run(self, first));
        keepQuicker(b.second, run(self, second));
    }
    return b;
}

} // namespace bench
