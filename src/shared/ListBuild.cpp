/*
 * Holds the thread count and the smallest part size used by list scans, which a scoped override
 * can replace. It builds list entries by scanning an archive in parts: each part filters and sorts
 * its own entries, and the parts are merged in order.
 */
#include "shared/ListBuild.h"

#include <QThread>

#include <algorithm>

namespace {

int g_threads = 0;         // 0: the machine's
qint64 g_minPartRecords = 0; // 0: the archive's own

} // namespace

int listScanThreads()
{
    // With no override the count is clamped: 16 ideal threads give 8, and 0 gives 1.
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

// Restores the defaults, not an earlier override.
ListScanOverride::~ListScanOverride()
{
    g_threads = 0;
    g_minPartRecords = 0;
}

QList<ListEntry> joinListParts(std::vector<QList<ListEntry>>& parts)
{
    QList<ListEntry> joined;
    for (QList<ListEntry>& part : parts) {
        // Whichever part comes first while the list is still empty moves in whole, with no merge.
        if (joined.isEmpty())
            joined = std::move(part);
        else
            joined = mergeListEntries(std::move(joined), std::move(part));
        // Empties the source part, which its move has left unspecified.
        part = {};
    }
    return joined;
}

ListBuild buildListEntries(RecordArchive& archive, const std::function<bool(const char* raw)>& accept,
                           const std::function<QString(const char* raw)>& lineOf, const ScanProgress& progress)
{
    std::vector<QList<ListEntry>> parts;
    ListBuild build;
    build.error = scanIntoParts(
        archive, parts,
        [&](QList<ListEntry>& entries, int position, const char* raw) {
            if (accept(raw))
                entries.append(ListEntry{lineOf(raw), position});
        },
        [](QList<ListEntry>& entries) { sortListEntries(entries); }, progress);
    build.entries = joinListParts(parts);
    return build;
}
