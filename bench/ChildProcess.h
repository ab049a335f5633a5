#pragma once

#include <QString>
#include <QStringList>

// The benchmarks run each measurement in a child process of their own, so that
// its peak resident memory (VmHWM) belongs to it alone. A child prints one line
// "milliseconds count bytes peak-kilobytes"; the parent reads it back.
namespace bench {

// Peak resident memory of this process in kilobytes (-1 when unknown).
qint64 peakKilobytes();

// Prints the child's line on standard output.
void printResult(double ms, qint64 count, qint64 bytes);

struct ChildOutput {
    double ms = -1;
    qint64 count = 0;
    qint64 bytes = 0;
    qint64 peakKb = 0;
};

// Runs `self --child ARGS...` and reads its line.
ChildOutput run(const QString& self, const QStringList& args);
// Best of `runs` runs: the figures of a quiet machine.
ChildOutput best(const QString& self, const QStringList& args, int runs = 3);
// Best of `runs` runs of each of two measurements, run by turns: a machine that
// slows down or speeds up meanwhile weighs on both alike.
struct BestPair {
    ChildOutput first, second;
};
BestPair bestByTurns(const QString& self, const QStringList& first, const QStringList& second, int runs);

} // namespace bench
