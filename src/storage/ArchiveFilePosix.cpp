// The archive file's system calls on Linux and the other POSIX systems.
#ifndef _WIN32

#include "storage/ArchiveFileNative.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef F_OFD_SETLK
#error "open-file-description locks (F_OFD_SETLK) are needed for the archives"
#endif

namespace platform::native {

using namespace std::chrono_literals;

const int kInterruptedCode = EINTR;
const int kDeniedCode = EACCES;
const int kIoCode = EIO;
const int kNoSpaceCode = ENOSPC;

Handle closedHandle()
{
    return -1;
}
int lastError()
{
    return errno;
}

Handle open(const QString& path)
{
    // No O_TRUNC: an existing archive is never emptied, whatever happens.
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void close(Handle fd)
{
    ::close(fd);
}

bool size(Handle fd, qint64& bytes)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    bytes = st.st_size;
    return true;
}

qint64 read(Handle fd, qint64 offset, char* data, qint64 length)
{
    return ::pread(fd, data, static_cast<size_t>(length), static_cast<off_t>(offset));
}

qint64 write(Handle fd, qint64 offset, const char* data, qint64 length)
{
    return ::pwrite(fd, data, static_cast<size_t>(length), static_cast<off_t>(offset));
}

bool sync(Handle fd)
{
    int r;
    do
        r = ::fdatasync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool truncate(Handle fd, qint64 bytes)
{
    int r;
    do
        r = ::ftruncate(fd, static_cast<off_t>(bytes));
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool sizeOf(const QString& path, qint64& bytes)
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

bool syncFolder(const QString& path)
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

namespace {

// Open-file-description locks: owned by this open of the file, so closing any
// other descriptor of the same file in this process does not drop them (as it
// would drop classic fcntl locks), and two opens in one process exclude each other.
// A waiting call returns EINTR to the caller; the others are retried.
int setLock(Handle fd, short type, qint64 offset, bool wait)
{
    struct flock fl { };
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

// Wakes a lock call sleeping in the kernel when its time is up: a timer sends
// this thread a signal at the deadline and again every few milliseconds after
// it (a signal that arrives just before the call starts to sleep would
// otherwise be lost), so the call returns EINTR. Before the deadline nothing
// is sent at all.
void onWake(int) { }

class DeadlineAlarm {
public:
    explicit DeadlineAlarm(Clock::time_point deadline)
    {
        static std::once_flag installed;
        std::call_once(installed, [] {
            struct sigaction action { };
            action.sa_handler = onWake;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0; // no SA_RESTART: the lock call must return
            ::sigaction(signal(), &action, nullptr);
        });
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, signal());
        pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);

        struct sigevent event { };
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
        struct itimerspec when { };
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

    bool armed() const
    {
        return armed_;
    }

private:
    static int signal()
    {
        return SIGRTMIN + 5;
    }

    timer_t timer_{};
    bool armed_ = false;
};

} // namespace

LockResult tryLock(Handle fd, qint64 offset, bool exclusive)
{
    if (setLock(fd, exclusive ? F_WRLCK : F_RDLCK, offset, false) == 0)
        return LockResult::Taken;
    return lockFailure(errno);
}

LockResult waitLock(Handle fd, qint64 offset, bool exclusive, Clock::time_point deadline)
{
    DeadlineAlarm alarm(deadline);
    for (;;) {
        if (!alarm.armed()) {
            // No timer to wake us: look again now and then.
            const LockResult result = tryLock(fd, offset, exclusive);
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

void unlock(Handle fd, qint64 offset)
{
    setLock(fd, F_UNLCK, offset, false);
}

} // namespace platform::native

namespace platform {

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

#endif // !_WIN32
