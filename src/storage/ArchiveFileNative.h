#pragma once

#include "storage/ArchiveFile.h"

#include <QString>

#include <chrono>

// The system calls under ArchiveFile and its lock, written once for each
// system: ArchiveFilePosix.cpp and ArchiveFileWindows.cpp. Each one does a
// single system call; the loops, the retries, the injected faults and the
// error values are ArchiveFile's. Nothing outside the archive file includes this.
namespace platform::native {

using Handle = ArchiveFile::Native;
using Clock = std::chrono::steady_clock;

// The system's codes for the failures ArchiveFile reports by itself: a call
// interrupted by a signal (it is then made again), permission denied, an I/O
// error, no space left on the device.
extern const int kInterruptedCode;
extern const int kDeniedCode;
extern const int kIoCode;
extern const int kNoSpaceCode;

// How often a wait for a lock that cannot sleep in the kernel looks again.
inline constexpr std::chrono::milliseconds kLockRetry{3};

// The handle of no open file.
Handle closedHandle();
// The system's code of the last call that failed on this thread.
int lastError();

// Opens for reading and writing with full sharing, creating a missing file and
// never truncating one; closedHandle() on failure.
Handle open(const QString& path);
void close(Handle h);
bool size(Handle h, qint64& bytes);
// The bytes moved by one call, 0 at the end of the file (read), -1 on failure.
qint64 read(Handle h, qint64 offset, char* data, qint64 length);
qint64 write(Handle h, qint64 offset, const char* data, qint64 length);
bool sync(Handle h);
bool truncate(Handle h, qint64 bytes);
// The size of the file at `path`, -1 when there is none.
bool sizeOf(const QString& path, qint64& bytes);
bool syncFolder(const QString& path);

// Unsupported: the file system keeps no locks (some network shares); the file
// is then used unlocked, as a single copy of the program would use it.
enum class LockResult { Taken, Busy, Failed, Unsupported };

// Locks the byte at `offset`, shared or exclusive, if no other open of the
// file holds it in a conflicting mode.
LockResult tryLock(Handle h, qint64 offset, bool exclusive);
// The same, waiting until `deadline` while another open holds it.
LockResult waitLock(Handle h, qint64 offset, bool exclusive, Clock::time_point deadline);
void unlock(Handle h, qint64 offset);

} // namespace platform::native
