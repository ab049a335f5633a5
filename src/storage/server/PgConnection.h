#pragma once

#include "storage/ArchiveError.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The few libpq calls the server engine makes, each turning a failure into the
// archive's error: the server's own reason in the detail, Italian around it.
namespace storage::server {

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// The parameters of one statement, all sent in binary.
class Params {
public:
    Params& integer(qint32 value);
    Params& bigint(qint64 value);
    // bytea; `data` is not copied and must outlive the statement.
    Params& bytes(const char* data, int length);
    Params& text(const QString& value);
    // int4[]
    Params& integers(const std::vector<int>& values);

private:
    friend class Connection;
    struct Value {
        Oid type;
        QByteArray owned;
        const char* data;
        int length;
    };
    std::vector<Value> values_;
};

class Connection {
public:
    // `fileName` names the archive in the errors.
    explicit Connection(QString fileName);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects with the libpq connection string `connection`; lock waits on
    // the server end after ArchiveFile::lockTimeout(), as on the files.
    ArchiveError connect(const QString& connection);

    // Runs `sql`, results in binary. Fine when the statement returns rows or
    // completes; `what` says, in Italian, what was being done.
    ArchiveError exec(const QString& what, const QByteArray& sql, const Params& params, Result& result);
    ArchiveError exec(const QString& what, const QByteArray& sql, const Params& params = {});
    // How many rows the last UPDATE of `result` touched.
    static qint64 touched(const PGresult* result);

    // Starts a transaction; `rollback` ends one that failed (nothing to report:
    // the server takes it back by itself when the connection is gone).
    ArchiveError begin(const QString& what, const char* mode = "BEGIN");
    ArchiveError commit(const QString& what);
    void rollback();

    // The failure of `what`: the reason of `result`, or of the connection.
    ArchiveError failure(const QString& what, const PGresult* result = nullptr) const;
    ArchiveError failure(ArchiveError::Kind kind, const QString& what) const;

    // `name` as an SQL identifier and as an SQL string literal.
    QByteArray identifier(const QString& name) const;
    QByteArray literal(const QByteArray& text) const;

    // Closes the connection, leaving to the server whatever it was doing: the
    // way out of a COPY given up half way, cheaper than reading it to its end.
    void drop();
    bool isOpen() const { return conn_ != nullptr; }

    PGconn* raw() const { return conn_; }
    const QString& fileName() const { return fileName_; }

private:
    QString fileName_;
    PGconn* conn_ = nullptr;
};

// Values of a binary result.
qint32 int4At(const PGresult* result, int row, int column);
qint64 int8At(const PGresult* result, int row, int column);
QString textAt(const PGresult* result, int row, int column);

} // namespace storage::server
