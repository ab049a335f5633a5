/*
 * Turns the bytes of a CSV file into a sheet table. decodeText picks the text encoding, and
 * detectSeparator test-parses the first records once with each candidate separator. readCsvText
 * then parses the whole text again with the chosen separator through CsvParser. It drops blank
 * records and stops with an error on too many columns, too many rows, or a quote never closed.
 * CsvParser walks the text with one cursor and keeps a line count, so each kept row carries the
 * line its record began on.
 */
#include "transfer/core/CsvReader.h"

#include "storage/CodePage.h"

#include <QStringDecoder>

#include <array>

namespace transfer {
namespace {

// Records read from a CSV text, one at a time.
class CsvParser {
public:
    // The parser keeps a view of the text, not a copy, so the text must outlive the parser.
    CsvParser(QStringView text, QChar separator) : text_(text), separator_(separator) { }

    bool atEnd() const { return at_ >= text_.size(); }
    // The line on which the last record began (1-based).
    int recordLine() const { return recordLine_; }
    // The line of a quote left open, 0 when every quote was closed.
    int unclosedQuoteLine() const { return unclosedQuoteLine_; }

    // The next record's fields; false at the end of the text. Stops early at
    // more than kMaxColumns fields (the caller refuses the file).
    bool next(QStringList& fields)
    {
        fields.clear();
        if (atEnd())
            return false;
        // Quoted line breaks move line_ forward in the middle of a record, so the starting line is
        // saved before any reading.
        recordLine_ = line_;
        QString field;
        bool quoted = false;    // inside quotes
        bool wasQuoted = false; // the field began with a quote
        while (at_ < text_.size()) {
            const QChar c = text_[at_];
            if (quoted) {
                if (c == u'"') {
                    // A doubled quote inside quotes is one literal quote: "a""b" reads as a"b.
                    if (at_ + 1 < text_.size() && text_[at_ + 1] == u'"') {
                        field += u'"';
                        at_ += 2;
                    } else {
                        // Any other quote ends the quoted part; whatever follows it, up to the
                        // separator, is appended to the same field.
                        quoted = false;
                        ++at_;
                    }
                    continue;
                }
                if (c == u'\r' || c == u'\n') {
                    // CR, LF or CR LF inside quotes becomes a single "\n" in the field and counts
                    // as one line.
                    skipLineEnd();
                    field += u'\n';
                    continue;
                }
                field += c;
                ++at_;
                continue;
            }
            if (c == separator_) {
                fields.append(field);
                // The record is cut short here. readCsvText sees the field count above kMaxColumns
                // and refuses the file.
                if (fields.size() > kMaxColumns)
                    return true;
                field.clear();
                // wasQuoted is reset so that the next field may open quotes of its own.
                wasQuoted = false;
                ++at_;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                skipLineEnd();
                // A record ends at its first unquoted line end. A text that ends in a line end
                // yields no trailing empty record, because atEnd is already true on the next call.
                fields.append(field);
                return true;
            }
            // A quote opens a quoted field only as its first character; text
            // after a closing quote is kept, as spreadsheet programs do.
            if (c == u'"' && field.isEmpty() && !wasQuoted) {
                quoted = true;
                wasQuoted = true;
                ++at_;
                continue;
            }
            field += c;
            ++at_;
        }
        // Reaching the end inside quotes means the rest of the text went into this one field. The
        // start line is kept for the error that readCsvText reports.
        if (quoted)
            unclosedQuoteLine_ = recordLine_;
        fields.append(field);
        return true;
    }

private:
    void skipLineEnd()
    {
        // CR LF counts as one line end, and so does a lone CR or a lone LF.
        if (text_[at_] == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n')
            ++at_;
        ++at_;
        ++line_;
    }

    QStringView text_;
    QChar separator_;
    // Cursor into text_. line_ is the 1-based line at the cursor, and it advances only in
    // skipLineEnd.
    qsizetype at_ = 0;
    int line_ = 1;
    int recordLine_ = 1;
    int unclosedQuoteLine_ = 0;
};

// A record made only of blank fields is skipped by both detectSeparator and readCsvText. That
// includes the single empty field an empty line yields.
bool isBlank(const QStringList& fields)
{
    for (const QString& f : fields) {
        if (!f.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    // The byte-order mark is stripped before decoding the rest as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // FF FE marks little-endian and FE FF big-endian; the two mark bytes are dropped before
        // decoding.
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Default);
        return utf16(bytes.mid(2));
    }
    // The decoder is stateless, so hasError also reports a sequence cut off at the end of the
    // bytes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Any invalid UTF-8 sequence sends the whole file to Windows-1252 decoding.
    return codepage::fromCp1252(bytes);
}

QChar detectSeparator(QStringView text)
{
    constexpr int kSample = 20; // records looked at
    constexpr std::array<char16_t, 3> candidates{u';', u',', u'\t'};
    QChar best = u';';
    qsizetype bestFields = 1;
    // This starts at -1 so that the first candidate splitting the header wins, even when no later
    // record agrees with it.
    int bestAgreeing = -1;
    for (const char16_t candidate : candidates) {
        CsvParser parser(text, QChar(candidate));
        QStringList fields;
        qsizetype headerFields = 0;
        int agreeing = 0;
        int seen = 0;
        // Blank records are skipped without counting toward the kSample records looked at.
        while (seen < kSample && parser.next(fields)) {
            if (isBlank(fields))
                continue;
            if (headerFields == 0)
                headerFields = fields.size();
            else if (fields.size() == headerFields)
                ++agreeing;
            ++seen;
        }
        // A candidate that leaves the header in one field cannot be the separator. When all three
        // do, the semicolon default stands.
        if (headerFields < 2)
            continue;
        // The most records agreeing with the header; among equals, the most fields.
        if (agreeing > bestAgreeing || (agreeing == bestAgreeing && headerFields > bestFields)) {
            // Worked: for "a;b,c\n1;2,3\n", the semicolon and the comma each give 2 header fields
            // and 1 agreeing record. The tie keeps the semicolon, because it is tried first and
            // only a strictly better result replaces it.
            best = QChar(candidate);
            bestFields = headerFields;
            bestAgreeing = agreeing;
        }
    }
    return best;
}

SheetRead readCsvText(QStringView text)
{
    SheetRead read;
    // The text is parsed twice: once partly inside detectSeparator, then here in full.
    CsvParser parser(text, detectSeparator(text));
    std::vector<RawRow> rows;
    QStringList fields;
    while (parser.next(fields)) {
        // This runs before the blank test, so a record that is too wide fails the read even if all
        // its fields are blank.
        if (fields.size() > kMaxColumns) {
            read.error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 colonne").arg(kMaxColumns));
            return read;
        }
        if (isBlank(fields))
            continue;
        // The check runs before the push, so up to kMaxRows + 1 non-blank records are kept, and
        // the next one fails the read.
        if (qsizetype(rows.size()) > kMaxRows) {
            read.error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 righe").arg(kMaxRows));
            return read;
        }
        rows.push_back({parser.recordLine(), fields});
    }
    // An unclosed quote swallows the rest of the text into one field, so it can only be detected
    // after the loop ends.
    if (parser.unclosedQuoteLine() > 0) {
        read.error = sheetError(SheetError::Damaged,
                                QStringLiteral("Le virgolette aperte alla riga %1 non vengono "
                                               "mai chiuse.")
                                    .arg(parser.unclosedQuoteLine()));
        return read;
    }
    return tableOf(std::move(rows));
}

SheetRead readCsv(const QByteArray& bytes)
{
    return readCsvText(decodeText(bytes));
}

} // namespace transfer
