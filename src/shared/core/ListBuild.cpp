/*
 * Builds a list's entries by scanning a record archive in parallel parts and sorting it bucket by
 * bucket. forScan first samples records spread over the archive to choose the bucket bounds. Each
 * scan part then adds its accepted entries to per-bucket lists in file order. sortBuckets gathers
 * each bucket from all parts, orders it on its own thread, and moves the results into one
 * contiguous list. Thread count and part size come from file-level values that ListScanOverride
 * sets and clears.
 */
#include "shared/core/ListBuild.h"

#include "shared/core/ListOrder.h"
#include "shared/core/TextFold.h"

#include <QThread>

#include <algorithm>
#include <thread>

namespace {

// Values of zero or below make the getters fall back to their defaults.
int g_threads = 0;           // 0: the machine's
qint64 g_minPartRecords = 0; // 0: the archive's own

} // namespace

int listScanThreads()
{
    // Clamped to 1..8, so a machine that reports no count still gets one thread.
    return g_threads > 0 ? g_threads : std::clamp(QThread::idealThreadCount(), 1, 8);
}

qint64 listScanMinPartRecords()
{
    return g_minPartRecords > 0 ? g_minPartRecords : RecordArchive::kMinPartRecords;
}

ListScanOverride::ListScanOverride(int threads, qint64 minPartRecords)
{
    g_threads = threads;
    g_minPartRecords = minPartRecords;
}

ListScanOverride::~ListScanOverride()
{
    g_threads = 0;
    g_minPartRecords = 0;
}

ListBuckets::ListBuckets(QStringList sample, int buckets)
{
    // A bucket's bound from fewer sampled lines than this would be a guess.
    constexpr qsizetype kSampleLinesPerBucket = 8;
    buckets = static_cast<int>(std::clamp<qsizetype>(sample.size() / kSampleLinesPerBucket, 1, std::max(1, buckets)));
    sortListLines(sample);
    for (int b = 1; b < buckets; ++b)
        bounds_.append(sample.at(sample.size() * b / buckets));
}

int ListBuckets::bucketOf(QStringView line) const
{
    // The first bound above the line.
    const auto above = std::upper_bound(bounds_.cbegin(), bounds_.cend(), line,
                                        [](QStringView l, const QString& bound) { return listLineLess(l, bound); });
    return static_cast<int>(above - bounds_.cbegin());
}

ListBuckets ListBuckets::forScan(RecordArchive& archive, const std::function<bool(const char* raw)>& accept,
                                 const std::function<QString(const char* raw)>& lineOf)
{
    int records = 0;
    // Any failure or a single part yields one bucket; the result stays correct, but the sort runs
    // on one thread.
    if (archive.count(records).failed())
        return {};
    const int parts = RecordArchive::partsOf(records, listScanThreads(), listScanMinPartRecords());
    if (parts == 1)
        return {};
    constexpr int kSamplesPerPart = 32;
    const int samples = std::min(records, kSamplesPerPart * parts);
    QStringList sample;
    QByteArray raw;
    for (int i = 0; i < samples; ++i) {
        // Positions are 1-based. For 1000 records and 64 samples, i = 0 reads record 1 and i = 63
        // reads 1 + 63000/64 = 985. Records that accept rejects shrink the sample and therefore
        // the bucket count.
        const int position = 1 + static_cast<int>(qint64(i) * records / samples);
        if (archive.read(position, raw).failed())
            return {};
        if (accept(raw.constData()))
            sample.append(lineOf(raw.constData()));
    }
    return ListBuckets(std::move(sample), parts);
}

void BucketedEntries::add(const ListBuckets& buckets, ListEntry entry)
{
    // Sized on the first add, so a part that accepted nothing keeps an empty vector; sortBuckets
    // checks sizes for that case.
    if (byBucket.empty())
        byBucket.resize(static_cast<std::size_t>(buckets.count()));
    byBucket[static_cast<std::size_t>(buckets.bucketOf(entry.line))].append(std::move(entry));
}

QList<ListEntry> sortBuckets(std::vector<BucketedEntries>& parts, int buckets)
{
    // Runs `work(bucket)` for every bucket, each on a thread of its own.
    const auto forEachBucket = [buckets](const auto& work) {
        std::vector<std::thread> threads;
        for (int bucket = 1; bucket < buckets; ++bucket)
            threads.emplace_back(work, static_cast<std::size_t>(bucket));
        work(std::size_t(0));
        for (std::thread& thread : threads)
            thread.join();
    };
    // Each bucket's entries from every part in part order, and their order.
    std::vector<std::vector<ListEntry*>> entriesOf(static_cast<std::size_t>(buckets));
    std::vector<std::vector<qsizetype>> orderOf(static_cast<std::size_t>(buckets));
    // Each bucket holds pointers into the parts' lists, so the parts must stay untouched until the
    // moves finish. They are cleared only at the end.
    forEachBucket([&](std::size_t b) {
        std::vector<ListEntry*>& entries = entriesOf[b];
        qsizetype n = 0;
        for (const BucketedEntries& part : parts)
            n += b < part.byBucket.size() ? part.byBucket[b].size() : 0;
        entries.reserve(static_cast<std::size_t>(n));
        for (BucketedEntries& part : parts)
            if (b < part.byBucket.size())
                for (ListEntry& entry : part.byBucket[b])
                    entries.push_back(&entry);
        orderOf[b] = listEntryOrder(entries);
    });
    // The list is made once the sorts have let go of their working memory,
    // each bucket moving its entries to where it starts.
    std::vector<qsizetype> start(static_cast<std::size_t>(buckets) + 1, 0);
    for (std::size_t b = 0; b < entriesOf.size(); ++b)
        start[b + 1] = start[b] + qsizetype(entriesOf[b].size());
    // Each bucket's thread move-assigns into its own disjoint range of the default-made list.
    QList<ListEntry> list(start.back());
    ListEntry* const out = list.data();
    forEachBucket([&](std::size_t b) {
        ListEntry* to = out + start[b];
        for (const qsizetype i : orderOf[b])
            *to++ = std::move(*entriesOf[b][static_cast<std::size_t>(i)]);
    });
    parts.clear();
    return list;
}

ListBuild buildListEntries(RecordArchive& archive, const std::function<bool(const char* raw)>& accept,
                           const std::function<QString(const char* raw)>& lineOf, const ScanProgress& progress)
{
    const ListBuckets buckets = ListBuckets::forScan(archive, accept, lineOf);
    std::vector<BucketedEntries> parts;
    ListBuild build;
    build.error = scanIntoParts(
        archive, parts,
        [&](BucketedEntries& entries, int position, const char* raw) {
            if (accept(raw))
                entries.add(buckets, ListEntry{lineOf(raw), position});
        },
        progress);
    // After a failed scan, the entries of the records before the failure are still sorted and
    // returned along with the error.
    build.entries = sortBuckets(parts, buckets.count());
    return build;
}
