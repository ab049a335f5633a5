#include "storage/server/PgConnection.h"

#include "storage/ArchiveFile.h"

#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace storage::server {
namespace {

// Type oids of the catalogue (pg_type.h), fixed since PostgreSQL 7.
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;

QByteArray bigEndian32(qint32 value)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(value, out.data());
    return out;
}

// The kinds the server's errors stand for: a lock not had in time is the
// archive being busy, as on the files; anything else the server refused.
ArchiveError::Kind kindOf(const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state)
        return ArchiveError::IO;
    const QByteArray code(state);
    if (code == "55P03" || code == "40P01" || code == "40001")
        return ArchiveError::Locked;
    return ArchiveError::IO;
}

} // namespace

Params& Params::integer(qint32 value)
{
    values_.push_back({kInt4Oid, bigEndian32(value), nullptr, 4});
    return *this;
}

Params& Params::bigint(qint64 value)
{
    QByteArray out(8, Qt::Uninitialized);
    qToBigEndian(value, out.data());
    values_.push_back({kInt8Oid, out, nullptr, 8});
    return *this;
}

Params& Params::bytes(const char* data, int length)
{
    values_.push_back({kByteaOid, {}, data, length});
    return *this;
}

Params& Params::text(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    values_.push_back({kTextOid, utf8, nullptr, int(utf8.size())});
    return *this;
}

Params& Params::integers(const std::vector<int>& values)
{
    // The binary array: dimensions, no nulls, element type, then length and
    // lower bound of the one dimension, then each element with its length.
    QByteArray out;
    out.reserve(qsizetype(20 + values.size() * 8));
    out += bigEndian32(1);
    out += bigEndian32(0);
    out += bigEndian32(qint32(kInt4Oid));
    out += bigEndian32(qint32(values.size()));
    out += bigEndian32(1);
    for (const int value : values) {
        out += bigEndian32(4);
        out += bigEndian32(value);
    }
    values_.push_back({1007, out, nullptr, int(out.size())}); // int4[]
    return *this;
}

Connection::Connection(QString fileName) : fileName_(std::move(fileName)) { }

Connection::~Connection()
{
    drop();
}

void Connection::drop()
{
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
}

ArchiveError Connection::connect(const QString& connection)
{
    drop();
    // Ours come first: whatever the connection string says overrides them.
    const QByteArray dbname = connection.toUtf8();
    const char* keys[] = {"application_name", "connect_timeout", "dbname", nullptr};
    const char* values[] = {"Rotamondo", "10", dbname.constData(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_)
        return ArchiveError(ArchiveError::IO, fileName_, QStringLiteral("connessione al server: memoria esaurita"));
    if (PQstatus(conn_) != CONNECTION_OK)
        return failure(QStringLiteral("connessione al server"));
    // Set here rather than among the connection's options, which the
    // connection string may give for its own ends.
    const QString wait = QString::number(qint64(platform::ArchiveFile::lockTimeout().count())) + QStringLiteral("ms");
    return exec(QStringLiteral("connessione al server"), "SELECT set_config('lock_timeout', $1, false)",
                Params().text(wait));
}

ArchiveError Connection::exec(const QString& what, const QByteArray& sql, const Params& params, Result& result)
{
    std::vector<Oid> types;
    std::vector<const char*> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Params::Value& value : params.values_) {
        types.push_back(value.type);
        data.push_back(value.data ? value.data : value.owned.constData());
        lengths.push_back(value.length);
        formats.push_back(1);
    }
    result.reset(PQexecParams(conn_, sql.constData(), int(types.size()), types.data(), data.data(), lengths.data(),
                              formats.data(), 1));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        return failure(what, result.get());
    return {};
}

ArchiveError Connection::exec(const QString& what, const QByteArray& sql, const Params& params)
{
    Result result;
    return exec(what, sql, params, result);
}

qint64 Connection::touched(const PGresult* result)
{
    return QByteArray(PQcmdTuples(const_cast<PGresult*>(result))).toLongLong();
}

ArchiveError Connection::begin(const QString& what, const char* mode)
{
    return exec(what, QByteArray(mode));
}

ArchiveError Connection::commit(const QString& what)
{
    return exec(what, QByteArrayLiteral("COMMIT"));
}

void Connection::rollback()
{
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        Result(PQexec(conn_, "ROLLBACK"));
}

ArchiveError Connection::failure(const QString& what, const PGresult* result) const
{
    // The server may answer on several lines, the later ones indented: one paragraph in a message box.
    QString reason = QString::fromUtf8(result ? PQresultErrorMessage(result) : "").simplified();
    if (reason.isEmpty())
        reason = QString::fromUtf8(conn_ ? PQerrorMessage(conn_) : "").simplified();
    if (reason.isEmpty())
        reason = QStringLiteral("nessuna risposta");
    // Users read what the server said and its detail; the severity, the
    // context and the hints of the whole answer are for the developers. An
    // answer of libpq's own has no parts: its lines are the sentences.
    QStringList sentences;
    if (const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        sentences << QString::fromUtf8(primary);
        if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
            sentences << QString::fromUtf8(detail);
    } else {
        QString whole = QString::fromUtf8(result ? PQresultErrorMessage(result) : "");
        if (whole.trimmed().isEmpty())
            whole = QString::fromUtf8(conn_ ? PQerrorMessage(conn_) : "");
        sentences = whole.split(QLatin1Char('\n'));
    }
    QString said;
    for (const QString& part : std::as_const(sentences)) {
        const QString sentence = part.simplified();
        if (sentence.isEmpty())
            continue;
        if (!said.isEmpty())
            said += said.back().isPunct() ? QStringLiteral(" ") : QStringLiteral(". ");
        said += sentence;
    }
    return ArchiveError(kindOf(result), fileName_,
                        what + QStringLiteral(" non riuscita; il server risponde: ") + reason)
        .withServerReason(said.isEmpty() ? reason : said);
}

ArchiveError Connection::failure(ArchiveError::Kind kind, const QString& what) const
{
    return ArchiveError(kind, fileName_, what);
}

QByteArray Connection::identifier(const QString& name) const
{
    const QByteArray utf8 = name.toUtf8();
    char* quoted = PQescapeIdentifier(conn_, utf8.constData(), std::size_t(utf8.size()));
    const QByteArray out(quoted ? quoted : "");
    PQfreemem(quoted);
    return out;
}

QByteArray Connection::literal(const QByteArray& text) const
{
    char* quoted = PQescapeLiteral(conn_, text.constData(), std::size_t(text.size()));
    const QByteArray out(quoted ? quoted : "''");
    PQfreemem(quoted);
    return out;
}

qint32 int4At(const PGresult* result, int row, int column)
{
    return qFromBigEndian<qint32>(PQgetvalue(result, row, column));
}

qint64 int8At(const PGresult* result, int row, int column)
{
    return qFromBigEndian<qint64>(PQgetvalue(result, row, column));
}

QString textAt(const PGresult* result, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

} // namespace storage::server
