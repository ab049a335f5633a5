#pragma once

#include "storage/ArchiveEngine.h"

#include <memory>

namespace platform {
class ArchiveFile;
}

// The archive in a file of the program folder (or at an absolute path): the
// records one after the other, the rewrite journal beside it, the locks of
// ArchiveFile.h between copies of the program.
namespace storage {

class FileArchive final : public ArchiveEngine {
public:
    FileArchive(QString path, int recordLength);
    ~FileArchive() override;

    ArchiveError open() override;
    ArchiveError count(qint64& records) override;
    ArchiveError read(int p, QByteArray& record) override;
    ArchiveError readRecords(int first, int n, QByteArray& records) override;
    ArchiveError rewrite(int p, const QByteArray& record, const QByteArray* loaded) override;
    ArchiveError append(const QByteArray& record, int& position) override;
    ArchiveError appendAll(qint64 count, const Fill& fill, int& firstPosition, const Progress& progress) override;
    ArchiveError writeAll(const std::vector<int>& positions, const Fill& change, qint64 count, const Fill& fill,
                          int& firstPosition, const Progress& progress) override;
    ArchiveError copyRecords(const std::function<bool(const char* data, qint64 bytes)>& sink, qint64& records) override;
    ArchiveError scan(const std::function<bool(int position, const char* data)>& visit) override;
    ArchiveError scanInParts(const RecordArchive::ScanParts& scan, int* failedPart) override;

private:
    // Visits records first+1 to last (1-based positions) without taking the lock.
    ArchiveError scanRange(qint64 first, qint64 last, qint64 blockBytes,
                           const std::function<bool(int position, const char* data)>& visit,
                           const std::function<void(double fraction)>& blockDone) const;
    ArchiveError fail(ArchiveError::Kind kind, const QString& detail) const;

    QString path_;
    int recordLength_;
    std::unique_ptr<platform::ArchiveFile> file_;
};

} // namespace storage
