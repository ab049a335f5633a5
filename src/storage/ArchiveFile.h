#pragma once

#include "storage/ArchiveError.h"
#include "storage/FaultInjector.h"

#include <QString>

#include <chrono>

// The only place where the record archives meet the operating system: the
// file object (ArchiveFile.cpp), its lock (ArchiveLock.cpp) and, under both,
// the calls of each system (ArchiveFilePosix.cpp, ArchiveFileWindows.cpp).
// Every call reports failure as an ArchiveError carrying the file's path.
// Tests make the calls fail on purpose through FaultInjector.
namespace platform {

class ArchiveFile {
public:
    enum class LockMode { Shared, Exclusive };

    explicit ArchiveFile(QString path);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // Opens for reading and writing with full sharing; creates the file when it
    // is missing and never truncates an existing one.
    ArchiveError open();
    bool isOpen() const;
    void close();

    ArchiveError size(qint64& bytes) const;
    // Reads exactly `length` bytes at `offset`; a file that ends before is an error.
    ArchiveError readAt(qint64 offset, char* data, qint64 length) const;
    // Writes all `length` bytes at `offset`, however many calls it takes.
    ArchiveError writeAt(qint64 offset, const char* data, qint64 length);
    // Puts the written data on the disk.
    ArchiveError sync();
    // Cuts the file to `bytes` (or extends it with zeros).
    ArchiveError truncate(qint64 bytes);

    // Takes the archive's lock, waiting up to lockTimeout() while another open
    // of the file holds it in a conflicting mode; then fails with Locked.
    // The lock covers one byte far beyond any record, so readers that do not
    // lock (and mandatory byte-range locks on network shares) never collide
    // with it. It belongs to this open file, not to the process.
    //
    // Writers are never starved by readers: a writer first takes a second
    // byte, the pending byte, and keeps it while it waits for the readers
    // already inside to leave; a new reader passes through the pending byte
    // before it takes its shared lock, so it queues behind the waiting writer.
    // Waits sleep in the kernel until the lock is free or the time is up.
    ArchiveError lock(LockMode mode);
    // The same without waiting: Locked at once while another open holds it.
    // Tells whether another copy of the program is working on the archive now.
    ArchiveError lockNow(LockMode mode);
    void unlock();

    // The size of the file at `path` without opening it; -1 when there is none.
    static ArchiveError sizeOf(const QString& path, qint64& bytes);
    // Puts the folder entry of a newly created file at `path` on the disk.
    static ArchiveError syncFolderOf(const QString& path);

    const QString& path() const { return path_; }

    // How long lock() waits; tests shorten it. Returns the previous value.
    static std::chrono::milliseconds setLockTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds lockTimeout();

#ifdef _WIN32
    using Native = void*;
#else
    using Native = int;
#endif

private:
    ArchiveError failure(const char* operation, int code) const;
    ArchiveError lockUntil(LockMode mode, std::chrono::milliseconds wait);

    QString path_;
    Native handle_;
    bool locked_ = false;
    bool pendingHeld_ = false;
};

// Holds the archive's lock for one scope.
class ArchiveLock {
public:
    ArchiveLock(ArchiveFile& file, ArchiveFile::LockMode mode) : file_(file), error_(file.lock(mode)) { }
    ~ArchiveLock()
    {
        if (error_.ok())
            file_.unlock();
    }
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

    const ArchiveError& error() const { return error_; }

private:
    ArchiveFile& file_;
    ArchiveError error_;
};

// Hands bytes [from, to) of a file being written, open as `descriptor`, to
// the disk without waiting for them, or, with `wait`, waits until they are
// there. Where the system offers no such call nothing happens: the sync that
// ends the writing does it all. Failures are left to that sync as well.
void writeBehind(int descriptor, qint64 from, qint64 to, bool wait);

} // namespace platform
