#pragma once

#include "shared/ListLines.h"
#include "storage/ArchiveError.h"
#include "storage/RecordArchive.h"

#include <QList>

#include <functional>
#include <vector>

// Building a list window's entries from a large archive on every processor of
// the machine, with the same result as a single thread: the archive is read
// in parts of consecutive records, each part gathers and sorts its own entries
// on a thread of its own, and the parts are merged into one list order.

// How far a long scan is, told on the calling thread: the fraction done, 0 to 1.
using ScanProgress = std::function<void(double fraction)>;

// The threads a list may use: the processors of the machine, at most 8.
int listScanThreads();
// The fewest records a thread takes on (RecordArchive::ScanParts).
qint64 listScanMinPartRecords();

// Makes the list scans use `threads` threads from `minPartRecords` records a
// part on, while it lives: tests split small archives with it.
class ListScanOverride {
public:
    ListScanOverride(int threads, qint64 minPartRecords);
    ~ListScanOverride();
    ListScanOverride(const ListScanOverride&) = delete;
    ListScanOverride& operator=(const ListScanOverride&) = delete;
};

// Scans the open `archive` in parts (RecordArchive::scanInParts), each part
// gathering into a `State` of its own (default-made; a state with a member
// `begin(qint64 records)` hears first how many records its part holds, to
// make room for them), then `finish(state)` on the part's own thread. When a
// part fails, the states of the later parts are dropped, so the states hold
// the records before the failure, as a plain scan would have left them.
// `visit(state, position, raw)` runs on several threads at once, each with its
// own state: it may only read the record and change that state (the first
// state is visited on the calling thread, in file order before every other,
// so it may also add to what the caller gathers in that order).
template <class State, class Visit, class Finish>
ArchiveError scanIntoParts(RecordArchive& archive, std::vector<State>& states, const Visit& visit,
                           const Finish& finish, const ScanProgress& progress = {})
{
    states.clear();
    states.resize(static_cast<std::size_t>(listScanThreads()));
    RecordArchive::ScanParts scan;
    scan.maxParts = static_cast<int>(states.size());
    scan.minPartRecords = listScanMinPartRecords();
    scan.visit = [&](int part, int position, const char* raw) {
        visit(states[static_cast<std::size_t>(part)], position, raw);
        return true;
    };
    if constexpr (requires(State& state, qint64 records) { state.begin(records); })
        scan.partBegin = [&](int part, qint64 records) { states[static_cast<std::size_t>(part)].begin(records); };
    scan.partDone = [&](int part) { finish(states[static_cast<std::size_t>(part)]); };
    scan.blockDone = progress;
    int failed = -1;
    const ArchiveError error = archive.scanInParts(scan, &failed);
    if (failed >= 0)
        states.resize(static_cast<std::size_t>(failed) + 1);
    return error;
}

// The parts' entries, each part in list order, merged into one list order
// (equal lines: the earlier part first, so the merge gives what one stable
// sort of all the entries gives).
QList<ListEntry> joinListParts(std::vector<QList<ListEntry>>& parts);

struct ListBuild {
    QList<ListEntry> entries;
    ArchiveError error; // the archive failed: `entries` are those of the records before the failure
};

// The entries of a list from the open `archive`: one for each record that
// `accept` lets through, its line from `lineOf`, in list order. `accept` and
// `lineOf` run on several threads at once: they may only read the record.
ListBuild buildListEntries(RecordArchive& archive, const std::function<bool(const char* raw)>& accept,
                           const std::function<QString(const char* raw)>& lineOf, const ScanProgress& progress = {});
