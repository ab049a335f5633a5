// The archive file's system calls on Windows.
#ifdef _WIN32

#include "storage/ArchiveFileNative.h"

#include <algorithm>
#include <thread>

#define NOMINMAX
#include <windows.h>

namespace platform::native {

const int kInterruptedCode = ERROR_OPERATION_ABORTED; // never returned by the calls below
const int kDeniedCode = ERROR_ACCESS_DENIED;
const int kIoCode = ERROR_IO_DEVICE;
const int kNoSpaceCode = ERROR_DISK_FULL;

namespace {

// Splits the 64-bit offset into the two 32-bit halves OVERLAPPED takes: offset 0x100000010 gives
// Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(qint64 offset)
{
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}

} // namespace

// INVALID_HANDLE_VALUE is what CreateFileW returns on failure, so a failed open() compares equal
// to this.
Handle closedHandle()
{
    return INVALID_HANDLE_VALUE;
}
// Must be read right after the failing call, before another system call replaces the thread's last
// error.
int lastError()
{
    return static_cast<int>(GetLastError());
}

// Shares reading, writing and deleting so several opens of the same archive can coexist; the lock
// bytes order them.
Handle open(const QString& path)
{
    // OPEN_ALWAYS creates a missing file and never truncates an existing one.
    return CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void close(Handle h)
{
    CloseHandle(h);
}

bool size(Handle h, qint64& bytes)
{
    LARGE_INTEGER length;
    if (!GetFileSizeEx(h, &length))
        return false;
    bytes = length.QuadPart;
    return true;
}

qint64 read(Handle h, qint64 offset, char* data, qint64 length)
{
    OVERLAPPED ov = at(offset);
    DWORD done = 0;
    // The position comes from OVERLAPPED, not the file pointer. At most 1 << 30 bytes move per
    // call, so a caller wanting more must call again; reading at or past the end gives 0 rather
    // than -1.
    if (!ReadFile(h, data, static_cast<DWORD>(std::min<qint64>(length, 1 << 30)), &done, &ov))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return done;
}

qint64 write(Handle h, qint64 offset, const char* data, qint64 length)
{
    OVERLAPPED ov = at(offset);
    DWORD done = 0;
    // Capped like read, so a short count is possible and the caller writes the rest.
    if (!WriteFile(h, data, static_cast<DWORD>(std::min<qint64>(length, 1 << 30)), &done, &ov))
        return -1;
    return done;
}

bool sync(Handle h)
{
    return FlushFileBuffers(h) != 0;
}

bool truncate(Handle h, qint64 bytes)
{
    LARGE_INTEGER to;
    to.QuadPart = bytes;
    // Moving the file pointer does not disturb reads and writes, which take their offset from
    // OVERLAPPED.
    return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

bool sizeOf(const QString& path, qint64& bytes)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(reinterpret_cast<LPCWSTR>(path.utf16()), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        // A missing file or folder is no failure: size -1 tells it apart from an empty file.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            bytes = -1;
            return true;
        }
        return false;
    }
    bytes = (qint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// NTFS keeps its folder entries in its own journal.
bool syncFolder(const QString&)
{
    // Succeeds every time, so a caller syncing the folder after creating a file never fails here.
    return true;
}

LockResult tryLock(Handle h, qint64 offset, bool exclusive)
{
    OVERLAPPED ov = at(offset);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    // Locks one byte at the offset without blocking; a held byte is reported Busy, and Unsupported
    // is never returned here.
    if (LockFileEx(h, flags, 0, 1, 0, &ov))
        return LockResult::Taken;
    const DWORD code = GetLastError();
    return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? LockResult::Busy : LockResult::Failed;
}

LockResult waitLock(Handle h, qint64 offset, bool exclusive, Clock::time_point deadline)
{
    for (;;) {
        const LockResult result = tryLock(h, offset, exclusive);
        // Tries once more even after the deadline has passed, and gives back Busy if the byte is
        // still held then.
        if (result != LockResult::Busy || Clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(kLockRetry);
    }
}

void unlock(Handle h, qint64 offset)
{
    OVERLAPPED ov = at(offset);
    UnlockFileEx(h, 0, 1, 0, &ov);
}

} // namespace platform::native

namespace platform {

// Windows offers no call to start writing a range early: the sync that ends
// the writing does it all.
void writeBehind(int, qint64, qint64, bool) { }

} // namespace platform

#endif // _WIN32
