#include "storage/ArchiveFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef F_OFD_SETLK
#error "open-file-description locks (F_OFD_SETLK) are needed for the archives"
#endif
#endif

namespace platform {
namespace {

using Native = ArchiveFile::Native;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The locked bytes: far beyond the end of any archive, so they never cover data.
constexpr qint64 kLockOffset = qint64(1) << 62;
// Held by a writer from the moment it starts waiting; readers pass through it.
constexpr qint64 kPendingOffset = kLockOffset + 1;
// How often a wait that cannot sleep in the kernel looks again.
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

bool nativeTruncate(Native h, qint64 bytes)
{
    LARGE_INTEGER to;
    to.QuadPart = bytes;
    return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

bool nativeSizeOf(const QString& path, qint64& bytes)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(reinterpret_cast<LPCWSTR>(path.utf16()), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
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
bool nativeSyncFolder(const QString&) { return true; }

LockResult nativeTryLock(Native h, qint64 offset, bool exclusive)
{
    OVERLAPPED ov = at(offset);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(h, flags, 0, 1, 0, &ov))
        return LockResult::Taken;
    const DWORD code = GetLastError();
    return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? LockResult::Busy : LockResult::Failed;
}

LockResult nativeWaitLock(Native h, qint64 offset, bool exclusive, Clock::time_point deadline)
{
    for (;;) {
        const LockResult result = nativeTryLock(h, offset, exclusive);
        if (result != LockResult::Busy || Clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(kLockRetry);
    }
}

void nativeUnlock(Native h, qint64 offset)
{
    OVERLAPPED ov = at(offset);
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

bool nativeTruncate(Native fd, qint64 bytes)
{
    int r;
    do
        r = ::ftruncate(fd, static_cast<off_t>(bytes));
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool nativeSizeOf(const QString& path, qint64& bytes)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        bytes = -1;
        return true;
    }
    bytes = st.st_size;
    return true;
}

bool nativeSyncFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int r;
    do
        r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    const bool ok = r == 0 || errno == EINVAL; // some file systems cannot sync a folder
    ::close(fd);
    return ok;
}

// Open-file-description locks: owned by this open of the file, so closing any
// other descriptor of the same file in this process does not drop them (as it
// would drop classic fcntl locks), and two opens in one process exclude each other.
// A waiting call returns EINTR to the caller; the others are retried.
int setLock(Native fd, short type, qint64 offset, bool wait)
{
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    fl.l_pid = 0;
    if (wait)
        return ::fcntl(fd, F_OFD_SETLKW, &fl);
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    while (r != 0 && errno == EINTR);
    return r;
}

LockResult lockFailure(int code)
{
    if (code == EAGAIN || code == EACCES)
        return LockResult::Busy;
    if (code == ENOLCK || code == EOPNOTSUPP || code == EINVAL)
        return LockResult::Unsupported;
    return LockResult::Failed;
}

LockResult nativeTryLock(Native fd, qint64 offset, bool exclusive)
{
    if (setLock(fd, exclusive ? F_WRLCK : F_RDLCK, offset, false) == 0)
        return LockResult::Taken;
    return lockFailure(errno);
}

// Wakes a lock call sleeping in the kernel when its time is up: a timer sends
// this thread a signal at the deadline and again every few milliseconds after
// it (a signal that arrives just before the call starts to sleep would
// otherwise be lost), so the call returns EINTR. Before the deadline nothing
// is sent at all.
void onWake(int) {}

class DeadlineAlarm {
public:
    explicit DeadlineAlarm(Clock::time_point deadline)
    {
        static std::once_flag installed;
        std::call_once(installed, [] {
            struct sigaction action{};
            action.sa_handler = onWake;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0; // no SA_RESTART: the lock call must return
            ::sigaction(signal(), &action, nullptr);
        });
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, signal());
        pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);

        struct sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal();
#ifdef sigev_notify_thread_id
        event.sigev_notify_thread_id = ::gettid();
#else
        event._sigev_un._tid = ::gettid(); // glibc names no member for it
#endif
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0)
            return;
        armed_ = true;
        const auto left = std::max<Clock::duration>(deadline - Clock::now(), 1ms);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        struct itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(seconds.count());
        when.it_value.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
        when.it_interval.tv_nsec = 10'000'000;
        ::timer_settime(timer_, 0, &when, nullptr);
    }
    ~DeadlineAlarm()
    {
        if (armed_)
            ::timer_delete(timer_);
    }
    DeadlineAlarm(const DeadlineAlarm&) = delete;
    DeadlineAlarm& operator=(const DeadlineAlarm&) = delete;

    bool armed() const { return armed_; }

private:
    static int signal() { return SIGRTMIN + 5; }

    timer_t timer_{};
    bool armed_ = false;
};

LockResult nativeWaitLock(Native fd, qint64 offset, bool exclusive, Clock::time_point deadline)
{
    DeadlineAlarm alarm(deadline);
    for (;;) {
        if (!alarm.armed()) {
            // No timer to wake us: look again now and then.
            const LockResult result = nativeTryLock(fd, offset, exclusive);
            if (result != LockResult::Busy || Clock::now() >= deadline)
                return result;
            std::this_thread::sleep_for(kLockRetry);
            continue;
        }
        if (setLock(fd, exclusive ? F_WRLCK : F_RDLCK, offset, true) == 0)
            return LockResult::Taken;
        if (errno != EINTR)
            return lockFailure(errno);
        if (Clock::now() >= deadline)
            return LockResult::Busy;
    }
}

void nativeUnlock(Native fd, qint64 offset) { setLock(fd, F_UNLCK, offset, false); }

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
// A scan may read from several threads at once.
std::mutex g_faultMutex;

bool inject(FaultInjector::Fault fault)
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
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

// Takes one lock byte, waiting until `deadline` while another open holds it.
// `code` receives the system's error when the result is Failed.
LockResult acquire(Native h, qint64 offset, bool exclusive, Clock::time_point deadline, int& code)
{
    // An injected holder cannot be waited for in the kernel: look again until the time is up.
    while (inject(FaultInjector::LockBusy)) {
        const auto now = Clock::now();
        if (now >= deadline)
            return LockResult::Busy;
        std::this_thread::sleep_for(std::min<Clock::duration>(kLockRetry, deadline - now));
    }
    LockResult result = nativeTryLock(h, offset, exclusive);
    if (result == LockResult::Busy)
        result = nativeWaitLock(h, offset, exclusive, deadline);
    if (result == LockResult::Failed)
        code = lastError();
    return result;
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

ArchiveError ArchiveFile::truncate(qint64 bytes)
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("truncate: the file is not open"));
    if (inject(FaultInjector::WriteFails))
        return failure("truncate", kNoSpaceCode);
    if (!nativeTruncate(handle_, bytes))
        return failure("truncate", lastError());
    return {};
}

ArchiveError ArchiveFile::sizeOf(const QString& path, qint64& bytes)
{
    if (!nativeSizeOf(path, bytes))
        return ArchiveError(ArchiveError::IO, path,
                            QStringLiteral("size: %1").arg(qt_error_string(lastError())));
    return {};
}

ArchiveError ArchiveFile::syncFolderOf(const QString& path)
{
    if (!nativeSyncFolder(path))
        return ArchiveError(ArchiveError::IO, path,
                            QStringLiteral("sync folder: %1").arg(qt_error_string(lastError())));
    return {};
}

ArchiveError ArchiveFile::lock(LockMode mode)
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("lock: the file is not open"));
    if (locked_)
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("lock: already held"));
    const auto deadline = Clock::now() + g_lockTimeout;
    const bool exclusive = mode == LockMode::Exclusive;
    const auto timedOut = [this] {
        return ArchiveError(ArchiveError::Locked, path_,
                            QStringLiteral("lock: still held by another open after %1 ms").arg(g_lockTimeout.count()));
    };

    // Through the pending byte first: a writer keeps it until it unlocks, so
    // readers arriving after it wait; a reader lets it go once inside.
    int code = 0;
    const LockResult pending = acquire(handle_, kPendingOffset, exclusive, deadline, code);
    if (pending == LockResult::Unsupported)
        return {}; // a file system without locks: used as a single copy would use it
    if (pending == LockResult::Failed)
        return failure("lock", code);
    if (pending == LockResult::Busy)
        return timedOut();

    const LockResult main = acquire(handle_, kLockOffset, exclusive, deadline, code);
    if (main != LockResult::Taken || !exclusive)
        nativeUnlock(handle_, kPendingOffset);
    switch (main) {
    case LockResult::Taken:
        locked_ = true;
        pendingHeld_ = exclusive;
        return {};
    case LockResult::Unsupported:
        return {};
    case LockResult::Failed:
        return failure("lock", code);
    case LockResult::Busy:
        break;
    }
    return timedOut();
}

void ArchiveFile::unlock()
{
    if (!locked_)
        return;
    nativeUnlock(handle_, kLockOffset);
    if (pendingHeld_)
        nativeUnlock(handle_, kPendingOffset);
    locked_ = false;
    pendingHeld_ = false;
}

std::chrono::milliseconds ArchiveFile::setLockTimeout(std::chrono::milliseconds timeout)
{
    return std::exchange(g_lockTimeout, timeout);
}

std::chrono::milliseconds ArchiveFile::lockTimeout() { return g_lockTimeout; }

// ---------------------------------------------------------------------------

FaultInjector::FaultInjector(Fault fault, Repeat repeat)
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
    g_fault = FaultState{true, fault, repeat, 0, false};
}

FaultInjector::~FaultInjector()
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
    g_fault = FaultState{};
}

int FaultInjector::hits() const
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
    return g_fault.hits;
}

void writeBehind(int descriptor, qint64 from, qint64 to, bool wait)
{
#ifdef __linux__
    const unsigned flags = wait ? SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER
                                : SYNC_FILE_RANGE_WRITE;
    (void)::sync_file_range(descriptor, from, to - from, flags);
#else
    (void)descriptor;
    (void)from;
    (void)to;
    (void)wait;
#endif
}

} // namespace platform
