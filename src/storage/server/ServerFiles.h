#pragma once

#include "storage/StoredFiles.h"

// The files beside the archives as rows of the server's table rotamondo_file
// (ServerSchema.h): name, bytes, time of the last write. Each call is one
// statement on a connection of its own, so a write is all or nothing and two
// workstations creating one name never both succeed.
namespace storage::server {

class ServerFiles final : public FileStore {
public:
    explicit ServerFiles(QString connection) : connection_(std::move(connection)) { }

    ArchiveError read(const QString& name, QByteArray& bytes) override;
    ArchiveError write(const QString& name, const QByteArray& bytes) override;
    ArchiveError create(const QString& name, const QByteArray& bytes) override;
    ArchiveError stat(const QString& name, std::optional<StoredFile>& file) override;
    ArchiveError remove(const QString& name) override;
    ArchiveError list(const QString& folder, std::vector<StoredFile>& files) override;

private:
    QString connection_;
};

} // namespace storage::server
