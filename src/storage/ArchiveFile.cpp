/*
 * Implements ArchiveFile's operations over the single system calls of ArchiveFileNative. Each
 * method checks that the file is open, loops until every byte has moved, and turns a system code
 * into an IO ArchiveError carrying the path and the system's text. Reads and writes pass through
 * readOnce and writeOnce, where FaultInjector can replace a call with an interruption, a failure
 * or a transfer of at most seven bytes, so tests reach the retry and partial-transfer paths.
 * handle_ equal to the closed handle is the only sign of a closed file.
 */
#include "storage/ArchiveFile.h"

#include "storage/ArchiveFileNative.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// What a read or a write moves at most per call while ShortTransfer is injected.
constexpr qint64 kShortChunk = 7;

// One system call of a read, unless an injected fault stands in for it.
qint64 readOnce(native::Handle h, qint64 offset, char* data, qint64 length, int& code)
{
    // Interrupted is checked before the failure faults, so an injected interruption takes the
    // caller's retry path rather than failing.
    if (injectFault(FaultInjector::Interrupted)) {
        code = native::kInterruptedCode;
        return -1;
    }
    if (injectFault(FaultInjector::ReadFails)) {
        code = native::kIoCode;
        return -1;
    }
    // A short transfer is not an error, because the caller's loop moves the rest: 20 bytes go as
    // 7, 7 and 6.
    if (injectFault(FaultInjector::ShortTransfer))
        length = std::min(length, kShortChunk);
    const qint64 n = native::read(h, offset, data, length);
    if (n < 0)
        code = native::lastError();
    return n;
}

// One system call of a write, unless an injected fault stands in for it.
qint64 writeOnce(native::Handle h, qint64 offset, const char* data, qint64 length, int& code)
{
    if (injectFault(FaultInjector::Interrupted)) {
        code = native::kInterruptedCode;
        return -1;
    }
    // An injected write failure is reported as a full device.
    if (injectFault(FaultInjector::WriteFails)) {
        code = native::kNoSpaceCode;
        return -1;
    }
    if (injectFault(FaultInjector::ShortTransfer))
        length = std::min(length, kShortChunk);
    const qint64 n = native::write(h, offset, data, length);
    if (n < 0)
        code = native::lastError();
    return n;
}

} // namespace

ArchiveFile::ArchiveFile(QString path) : path_(std::move(path)), handle_(native::closedHandle()) { }

ArchiveFile::~ArchiveFile()
{
    close();
}

bool ArchiveFile::isOpen() const
{
    return handle_ != native::closedHandle();
}

ArchiveError ArchiveFile::failure(const char* operation, int code) const
{
    return ArchiveError(ArchiveError::IO, path_,
                        QStringLiteral("%1: %2").arg(QLatin1String(operation), qt_error_string(code)));
}

ArchiveError ArchiveFile::open()
{
    // Closing first releases any lock and handle from an earlier open, so an object can be opened
    // again.
    close();
    if (injectFault(FaultInjector::OpenFails))
        return failure("open", native::kDeniedCode);
    const Native h = native::open(path_);
    if (h == native::closedHandle())
        return failure("open", native::lastError());
    handle_ = h;
    return {};
}

void ArchiveFile::close()
{
    if (!isOpen())
        return;
    // The lock belongs to this open file, so it is released while the handle still exists.
    unlock();
    native::close(handle_);
    handle_ = native::closedHandle();
}

ArchiveError ArchiveFile::size(qint64& bytes) const
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("size: the file is not open"));
    if (!native::size(handle_, bytes))
        return failure("size", native::lastError());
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
        // An interrupted call moved nothing, so it is made again at the same offset with done
        // unchanged.
        if (n < 0 && code == native::kInterruptedCode)
            continue;
        if (n < 0)
            return failure("read", code);
        // A read of 0 bytes means the file ended early; the error names the byte where it ended.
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
        if (n < 0 && code == native::kInterruptedCode)
            continue;
        if (n < 0)
            return failure("write", code);
        // A write that moves nothing would loop forever, so it is reported as a full device.
        if (n == 0)
            return failure("write", native::kNoSpaceCode);
        done += n;
    }
    return {};
}

ArchiveError ArchiveFile::sync()
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("sync: the file is not open"));
    if (injectFault(FaultInjector::SyncFails))
        return failure("sync", native::kIoCode);
    if (!native::sync(handle_))
        return failure("sync", native::lastError());
    return {};
}

ArchiveError ArchiveFile::truncate(qint64 bytes)
{
    if (!isOpen())
        return ArchiveError(ArchiveError::IO, path_, QStringLiteral("truncate: the file is not open"));
    // Truncation shares the WriteFails fault with writes.
    if (injectFault(FaultInjector::WriteFails))
        return failure("truncate", native::kNoSpaceCode);
    if (!native::truncate(handle_, bytes))
        return failure("truncate", native::lastError());
    return {};
}

ArchiveError ArchiveFile::sizeOf(const QString& path, qint64& bytes)
{
    // A missing file is not a failure here: native::sizeOf reports it as -1 bytes.
    if (!native::sizeOf(path, bytes))
        return ArchiveError(ArchiveError::IO, path,
                            QStringLiteral("size: %1").arg(qt_error_string(native::lastError())));
    return {};
}

ArchiveError ArchiveFile::syncFolderOf(const QString& path)
{
    if (!native::syncFolder(path))
        return ArchiveError(ArchiveError::IO, path,
                            QStringLiteral("sync folder: %1").arg(qt_error_string(native::lastError())));
    return {};
}

} // namespace platform
