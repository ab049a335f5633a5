#pragma once

#include "shared/core/ListLines.h"
#include "storage/ArchiveError.h"
#include "storage/RecordArchive.h"

#include <QList>

#include <functional>
#include <vector>

// Building a list window's entries from a large archive on every processor of
// the machine, with the same result as a single thread: the archive is read
// in parts of consecutive records, each part on a thread of its own putting
// its entries into buckets of list order (ListBuckets), and each bucket is
// then sorted on a thread of its own.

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
// make room for them). When a part fails, the states of the later parts are
// dropped, so the states hold the records before the failure, as a plain scan
// would have left them.
// `visit(state, position, raw)` runs on several threads at once, each with its
// own state: it may only read the record and change that state (the first
// state is visited on the calling thread, in file order before every other,
// so it may also add to what the caller gathers in that order).
template <class State, class Visit>
ArchiveError scanIntoParts(RecordArchive& archive, std::vector<State>& states, const Visit& visit,
                           const ScanProgress& progress = {})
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
    if constexpr (requires(State & state, qint64 records) { state.begin(records); })
        scan.partBegin = [&](int part, qint64 records) { states[static_cast<std::size_t>(part)].begin(records); };
    scan.blockDone = progress;
    int failed = -1;
    const ArchiveError error = archive.scanInParts(scan, &failed);
    if (failed >= 0)
        states.resize(static_cast<std::size_t>(failed) + 1);
    return error;
}

// Lines split by list order into buckets of about the same size, one for
// each thread of a scan: each part of the scan puts its entries into the
// buckets as it makes them, then each bucket, gathered from the parts in file
// order, is sorted on a thread of its own, and the buckets one after the
// other are the list order. The bounds between the buckets are lines sampled
// from the archive; a line equal to a bound goes to the bucket above it, so
// equal lines share a bucket and keep their file order there: the result is
// what one stable sort of every entry gives.
class ListBuckets {
public:
    ListBuckets() = default; // one bucket
    // `buckets` buckets (fewer for a small sample) bounded by the lines of a
    // sample of the archive's records, in any order.
    ListBuckets(QStringList sample, int buckets);

    int count() const { return int(bounds_.size()) + 1; }
    int bucketOf(QStringView line) const;

    // The buckets for a scan of the open `archive` in parts: as many as the
    // scan will have parts, bounded by the lines of records spread evenly
    // over the archive that `accept` lets through; one when the scan is one part.
    static ListBuckets forScan(RecordArchive& archive, const std::function<bool(const char* raw)>& accept,
                               const std::function<QString(const char* raw)>& lineOf);

private:
    QStringList bounds_;
};

// One part's entries by bucket, each bucket in file order.
struct BucketedEntries {
    std::vector<QList<ListEntry>> byBucket;
    void add(const ListBuckets& buckets, ListEntry entry);
};

// The parts' entries (in part order) as one list in list order: each bucket
// gathered and sorted on a thread of its own.
QList<ListEntry> sortBuckets(std::vector<BucketedEntries>& parts, int buckets);

struct ListBuild {
    QList<ListEntry> entries;
    ArchiveError error; // the archive failed: `entries` are those of the records before the failure
};

// The entries of a list from the open `archive`: one for each record that
// `accept` lets through, its line from `lineOf`, in list order. `accept` and
// `lineOf` run on several threads at once: they may only read the record.
ListBuild buildListEntries(RecordArchive& archive, const std::function<bool(const char* raw)>& accept,
                           const std::function<QString(const char* raw)>& lineOf, const ScanProgress& progress = {});
