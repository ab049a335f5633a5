#include "storage/ArchiveFile.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <thread>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef F_OFD_SETLK
#error "open-file-description locks (F_OFD_SETLK) are needed for the archives"
#endif
#endif

namespace platform {
namespace {

using Native = ArchiveFile::Native;
using namespace std::chrono_literals;

// The locked byte: far beyond the end of any archive, so it never covers data.
constexpr qint64 kLockOffset = qint64(1) << 62;
constexpr std::chrono::milliseconds kLockRetry = 3ms;
std::chrono::milliseconds g_lockTimeout = 5s;

// Unsupported: the file system keeps no locks (some network shares); the file
// is then used unlocked, as a single copy of the program would use it.
enum class LockResult { Taken, Busy, Failed, Unsupported };

// ---------------------------------------------------------------------------
// Native calls. Each one does a single system call; the loops, the retries and
// the error values are shared below.
#ifdef _WIN32

const int kInterruptedCode = ERROR_OPERATION_ABORTED; // never returned by the calls below
const int kDeniedCode = ERROR_ACCESS_DENIED;
const int kIoCode = ERROR_IO_DEVICE;
const int kNoSpaceCode = ERROR_DISK_FULL;

Native closedHandle() { return INVALID_HANDLE_VALUE; }
int lastError() { return static_cast<int>(GetLastError()); }

OVERLAPPED at(qint64 offset)
{
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}

Native nativeOpen(const QString& path)
{
    // OPEN_ALWAYS creates a missing file and never truncates an existing one.
    return CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool nativeSize(Native h, qint64& bytes)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size))
        return false;
    bytes = size.QuadPart;
    return true;
}

qint64 nativeRead(Native h, qint64 offset, char* data, qint64 length)
{
    OVERLAPPED ov = at(offset);
    DWORD done = 0;
    if (!ReadFile(h, data, static_cast<DWORD>(std::min<qint64>(length, 1 << 30)), &done, &ov))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return done;
}

qint64 nativeWrite(Native h, qint64 offset, const char* data, qint64 length)
{
    OVERLAPPED ov = at(offset);
    DWORD done = 0;
    if (!WriteFile(h, data, static_cast<DWORD>(std::min<qint64>(length, 1 << 30)), &done, &ov))
        return -1;
    return done;
}

bool nativeSync(Native h) { return FlushFileBuffers(h) != 0; }

LockResult nativeLock(Native h, bool exclusive)
{
    OVERLAPPED ov = at(kLockOffset);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(h, flags, 0, 1, 0, &ov))
        return LockResult::Taken;
    const DWORD code = GetLastError();
    return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? LockResult::Busy : LockResult::Failed;
}

void nativeUnlock(Native h)
{
    OVERLAPPED ov = at(kLockOffset);
    UnlockFileEx(h, 0, 1, 0, &ov);
}

void nativeClose(Native h) { CloseHandle(h); }

#else // POSIX

const int kInterruptedCode = EINTR;
const int kDeniedCode = EACCES;
const int kIoCode = EIO;
const int kNoSpaceCode = ENOSPC;

Native closedHandle() { return -1; }
int lastError() { return errno; }

Native nativeOpen(const QString& path)
{
    // No O_TRUNC: an existing archive is never emptied, whatever happens.
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool nativeSize(Native fd, qint64& bytes)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    bytes = st.st_size;
    return true;
}

qint64 nativeRead(Native fd, qint64 offset, char* data, qint64 length)
{
    return ::pread(fd, data, static_cast<size_t>(length), static_cast<off_t>(offset));
}

qint64 nativeWrite(Native fd, qint64 offset, const char* data, qint64 length)
{
    return ::pwrite(fd, data, static_cast<size_t>(length), static_cast<off_t>(offset));
}

bool nativeSync(Native fd)
{
    int r;
    do
        r = ::fdatasync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Open-file-description locks: owned by this open of the file, so closing any
// other descriptor of the same file in this process does not drop them (as it
// would drop classic fcntl locks), and two opens in one process exclude each other.
int setLock(Native fd, short type)
{
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kLockOffset);
    fl.l_len = 1;
    fl.l_pid = 0;
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    while (r != 0 && errno == EINTR);
    return r;
}

LockResult nativeLock(Native fd, bool exclusive)
{
    if (setLock(fd, exclusive ? F_WRLCK : F_RDLCK) == 0)
        return LockResult::Taken;
    if (errno == EAGAIN || errno == EACCES)
        return LockResult::Busy;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)
        return LockResult::Unsupported;
    return LockResult::Failed;
}

void nativeUnlock(Native fd) { setLock(fd, F_UNLCK); }

void nativeClose(Native fd) { ::close(fd); }

#endif

// ---------------------------------------------------------------------------
// Fault injection.

struct FaultState {
    bool active = false;
    FaultInjector::Fault fault = FaultInjector::OpenFails;
    FaultInjector::Repeat repeat = FaultInjector::Always;
    int hits = 0;
    bool flip = false;
};
FaultState g_fault;

bool inject(FaultInjector::Fault fault)
{
    if (!g_fault.active || g_fault.fault != fault)
        return false;
    if (fault == FaultInjector::Interrupted) {
        g_fault.flip = !g_fault.flip; // every other call goes through
        if (!g_fault.flip)
            return false;
    }
    ++g_fault.hits;
    if (g_fault.repeat == FaultInjector::Once)
        g_fault.active = false;
    return true;
}

constexpr qint64 kShortChunk = 7;

qint64 readOnce(Native h, qint64 offset, char* data, qint64 length, int& code)
{
    if (inject(FaultInjector::Interrupted)) {
        code = kInterruptedCode;
        return -1;
    }
    if (inject(FaultInjector::ReadFails)) {
        code = kIoCode;
        return -1;
    }
    if (inject(FaultInjector::ShortTransfer))
        length = std::min(length, kShortChunk);
    const qint64 n = nativeRead(h, offset, data, length);
    if (n < 0)
        code = lastError();
    return n;
}

qint64 writeOnce(Native h, qint64 offset, const char* data, qint64 length, int& code)
{
    if (inject(FaultInjector::Interrupted)) {
        code = kInterruptedCode;
        return -1;
    }
    if (inject(FaultInjector::WriteFails)) {
        code = kNoSpaceCode;
        return -1;
    }
    if (inject(FaultInjector::ShortTransfer))
        length = std::min(length, kShortChunk);
    const qint64 n = nativeWrite(h, offset, data, length);
    if (n < 0)
        code = lastError();
    return n;
}

} // namespace

// ---------------------------------------------------------------------------

ArchiveFile::ArchiveFile(QString path) : path_(std::move(path)), handle_(closedHandle()) {}

ArchiveFile::~ArchiveFile() { close(); }

bool ArchiveFile::isOpen() const { return handle_ != closedHandle(); }

ArchiveError ArchiveFile::failure(const char* operation, int code) const
{
    return ArchiveError(ArchiveError::IO, path_,
                        QStringLiteral("%1: %2").arg(QLatin1String(operation), qt_error_string(code)));
}

ArchiveError ArchiveFile::open()
{
    close();
    if (inject(FaultInjector::OpenFails))
        return failure("open", kDeniedCode);
    const Native h = nativeOpen(path_);
    if (h == closedHandle())
        return failure("open", lastError());
    handle_ = h;
    return {};
}

void ArchiveFile::close()
{
    if (!isOpen())
        return;
    unlock();
    nativeClose(handle_);
    handle_ = closedHandle();
}

ArchiveError ArchiveFile::size(qint64& bytes) const
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("size: the file is not open"));
    if (!nativeSize(handle_, bytes))
        return failure("size", lastError());
    return {};
}

ArchiveError ArchiveFile::readAt(qint64 offset, char* data, qint64 length) const
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("read: the file is not open"));
    qint64 done = 0;
    while (done < length) {
        int code = 0;
        const qint64 n = readOnce(handle_, offset + done, data + done, length - done, code);
        if (n < 0 && code == kInterruptedCode)
            continue;
        if (n < 0)
            return failure("read", code);
        if (n == 0)
            return ArchiveError(ArchiveError::IO, path_,
                                QStringLiteral("read: the file ends at byte %1").arg(offset + done));
        done += n;
    }
    return {};
}

ArchiveError ArchiveFile::writeAt(qint64 offset, const char* data, qint64 length)
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("write: the file is not open"));
    qint64 done = 0;
    while (done < length) {
        int code = 0;
        const qint64 n = writeOnce(handle_, offset + done, data + done, length - done, code);
        if (n < 0 && code == kInterruptedCode)
            continue;
        if (n < 0)
            return failure("write", code);
        if (n == 0)
            return failure("write", kNoSpaceCode);
        done += n;
    }
    return {};
}

ArchiveError ArchiveFile::sync()
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("sync: the file is not open"));
    if (inject(FaultInjector::SyncFails))
        return failure("sync", kIoCode);
    if (!nativeSync(handle_))
        return failure("sync", lastError());
    return {};
}

ArchiveError ArchiveFile::lock(LockMode mode)
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("lock: the file is not open"));
    if (locked_)
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("lock: already held"));
    const auto deadline = std::chrono::steady_clock::now() + g_lockTimeout;
    for (;;) {
        const LockResult result = inject(FaultInjector::LockBusy)
                                      ? LockResult::Busy
                                      : nativeLock(handle_, mode == LockMode::Exclusive);
        if (result == LockResult::Taken) {
            locked_ = true;
            return {};
        }
        if (result == LockResult::Failed)
            return failure("lock", lastError());
        if (result == LockResult::Unsupported)
            return {};
        if (std::chrono::steady_clock::now() >= deadline)
            return ArchiveError(ArchiveError::Locked, path_,
                                QStringLiteral("lock: still held by another open after %1 ms")
                                    .arg(g_lockTimeout.count()));
        std::this_thread::sleep_for(kLockRetry);
    }
}

void ArchiveFile::unlock()
{
    if (!locked_)
        return;
    nativeUnlock(handle_);
    locked_ = false;
}

std::chrono::milliseconds ArchiveFile::setLockTimeout(std::chrono::milliseconds timeout)
{
    return std::exchange(g_lockTimeout, timeout);
}

std::chrono::milliseconds ArchiveFile::lockTimeout() { return g_lockTimeout; }

// ---------------------------------------------------------------------------

FaultInjector::FaultInjector(Fault fault, Repeat repeat)
{
    g_fault = FaultState{true, fault, repeat, 0, false};
}

FaultInjector::~FaultInjector() { g_fault = FaultState{}; }

int FaultInjector::hits() const { return g_fault.hits; }

} // namespace platform
