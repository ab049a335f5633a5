// The archive's lock: how the copies of the program that share an archive take
// turns. Two bytes far beyond any record are locked, never the data:
//
// - the main byte: shared by readers, exclusive for a writer;
// - the pending byte, passed through on the way to the main byte: a writer
//   takes it exclusive and keeps it until it unlocks, so readers that arrive
//   while it waits for the readers already inside queue behind it; a reader
//   takes it shared and lets it go once inside.
//
// Every wait ends at one deadline, lockTimeout() after the call; then the lock
// fails with Locked instead of freezing the program.
#include "storage/ArchiveFile.h"
#include "storage/ArchiveFileNative.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace platform {
namespace {

using native::Clock;
using native::LockResult;
using namespace std::chrono_literals;

// The locked bytes: far beyond the end of any archive, so they never cover data.
constexpr qint64 kLockOffset = qint64(1) << 62;
// Held by a writer from the moment it starts waiting; readers pass through it.
constexpr qint64 kPendingOffset = kLockOffset + 1;
std::chrono::milliseconds g_lockTimeout = 5s;

// Takes one lock byte, waiting until `deadline` while another open holds it.
// `code` receives the system's error when the result is Failed.
LockResult acquire(native::Handle h, qint64 offset, bool exclusive, Clock::time_point deadline, int& code)
{
    // An injected holder cannot be waited for in the kernel: look again until the time is up.
    while (injectFault(FaultInjector::LockBusy)) {
        const auto now = Clock::now();
        if (now >= deadline)
            return LockResult::Busy;
        std::this_thread::sleep_for(std::min<Clock::duration>(native::kLockRetry, deadline - now));
    }
    LockResult result = native::tryLock(h, offset, exclusive);
    if (result == LockResult::Busy && Clock::now() < deadline)
        result = native::waitLock(h, offset, exclusive, deadline);
    if (result == LockResult::Failed)
        code = native::lastError();
    return result;
}

} // namespace

ArchiveError ArchiveFile::lock(LockMode mode)
{
    return lockUntil(mode, g_lockTimeout);
}

ArchiveError ArchiveFile::lockNow(LockMode mode)
{
    return lockUntil(mode, std::chrono::milliseconds(0));
}

ArchiveError ArchiveFile::lockUntil(LockMode mode, std::chrono::milliseconds wait)
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("lock: the file is not open"));
    if (locked_)
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("lock: already held"));
    const auto deadline = Clock::now() + wait;
    const bool exclusive = mode == LockMode::Exclusive;
    const auto timedOut = [this, wait] {
        return ArchiveError(ArchiveError::Locked, path_,
                            QStringLiteral("lock: still held by another open after %1 ms").arg(wait.count()));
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
        native::unlock(handle_, kPendingOffset);
    switch (main) {
    case LockResult::Taken:
        locked_ = true;
        pendingHeld_ = exclusive;
        return {};
    case LockResult::Unsupported: return {};
    case LockResult::Failed: return failure("lock", code);
    case LockResult::Busy: break;
    }
    return timedOut();
}

void ArchiveFile::unlock()
{
    if (!locked_)
        return;
    native::unlock(handle_, kLockOffset);
    if (pendingHeld_)
        native::unlock(handle_, kPendingOffset);
    locked_ = false;
    pendingHeld_ = false;
}

std::chrono::milliseconds ArchiveFile::setLockTimeout(std::chrono::milliseconds timeout)
{
    return std::exchange(g_lockTimeout, timeout);
}

std::chrono::milliseconds ArchiveFile::lockTimeout()
{
    return g_lockTimeout;
}

} // namespace platform
