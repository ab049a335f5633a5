#include "shared/core/Spreadsheet.h"

#include "storage/ArchiveFile.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"
#include "storage/SafeWrite.h"

#include <QDate>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace spreadsheet {
namespace {

constexpr qsizetype kPiece = 1 << 20;

// Everything before the header row, with the sheet name in the middle.
constexpr char kHeadBeforeName[] = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                                   "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                                   "xmlns=\"http://www.w3.org/TR/REC-html40\">"
                                   "<head>"
                                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                                   "<!--[if gte mso 9]><xml>"
                                   "<x:ExcelWorkbook>"
                                   "<x:ExcelWorksheets>"
                                   "<x:ExcelWorksheet>"
                                   "<x:Name>";
constexpr char kHeadAfterName[] = "</x:Name>"
                                  "<x:WorksheetOptions>"
                                  "<x:Selected/>"
                                  "<x:Panes>"
                                  "<x:Pane>"
                                  "<x:Number>1</x:Number>"
                                  "<x:ActiveRow>3</x:ActiveRow>"
                                  "</x:Pane>"
                                  "</x:Panes>"
                                  "<x:ProtectContents>False</x:ProtectContents>"
                                  "<x:ProtectObjects>False</x:ProtectObjects>"
                                  "<x:ProtectScenarios>False</x:ProtectScenarios>"
                                  "</x:WorksheetOptions>"
                                  "</x:ExcelWorksheet>"
                                  "</x:ExcelWorksheets>"
                                  "</x:ExcelWorkbook>"
                                  "</xml><![endif]-->"
                                  "</head>"
                                  "<body>"
                                  "<table x:str>";
constexpr char kHeaderCell[] = "<td style=\"text-align: left; font-weight: bold;\" width=";
constexpr char kDataCell[] = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
// A number or date cell: the opening fragment up to its attributes, which
// take the place of the text format.
constexpr char kValueCell[] = "<td style=\"text-align: left;\"";
constexpr char kTail[] = "</table></body></html>";

// The longest value attributes: a number of 15 digits, its sign and its
// comma, twice, and the format.
constexpr qsizetype kLongestValueAttributes = 96;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ` sdval="-12.5" sdnum="1033;1040;Standard"` for a number text, or nothing.
QByteArray numberAttributes(QByteArrayView text)
{
    constexpr qsizetype kMostDigits = 15; // a double holds them exactly
    const bool negative = text.startsWith('-');
    const QByteArrayView number = negative ? text.sliced(1) : text;
    const qsizetype comma = number.indexOf(',');
    const QByteArrayView whole = comma < 0 ? number : number.first(comma);
    const QByteArrayView decimals = comma < 0 ? QByteArrayView() : number.sliced(comma + 1);
    if (whole.isEmpty() || (whole.size() > 1 && whole[0] == '0') || (comma >= 0 && decimals.isEmpty())
        || whole.size() + decimals.size() > kMostDigits)
        return {};
    if (!std::all_of(whole.begin(), whole.end(), isDigit) || !std::all_of(decimals.begin(), decimals.end(), isDigit))
        return {};
    QByteArray out = " sdval=\"";
    if (negative)
        out += '-';
    out += whole.toByteArray();
    if (!decimals.isEmpty())
        out += '.' + decimals.toByteArray();
    // Calc takes from HTML the formats it has built in: whole numbers and two
    // decimals keep their form; other decimals show in the general form,
    // which drops trailing zeros, so a text that has some stays text.
    if (decimals.isEmpty())
        out += "\" sdnum=\"1033;1040;0\"";
    else if (decimals.size() == 2)
        out += "\" sdnum=\"1033;1040;0,00\"";
    else if (!decimals.endsWith('0'))
        out += "\" sdnum=\"1033;1040;Standard\"";
    else
        return {};
    return out;
}

// ` sdval="45628" sdnum="1033;1040;GG/MM/AAAA"` for a date text, or nothing.
QByteArray dateAttributes(QByteArrayView text)
{
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        return {};
    for (const qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!isDigit(text[i]))
            return {};
    const auto number = [&text](qsizetype from, qsizetype n) {
        int value = 0;
        for (qsizetype i = from; i < from + n; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const QDate date(number(6, 4), number(3, 2), number(0, 2));
    if (!date.isValid() || date.year() < 1900)
        return {};
    return " sdval=\"" + QByteArray::number(QDate(1899, 12, 30).daysTo(date)) + "\" sdnum=\"1033;1040;GG/MM/AAAA\"";
}

QByteArray encoded(const QString& text)
{
    return codepage::toCp1252(fieldtext::trimmed(text));
}

// The document grows in a buffer written through a pointer: a large archive
// makes millions of cells, so each costs a few copies and no more.
class Output {
public:
    explicit Output(qsizetype capacity) { buffer_.resize(capacity); }

    qsizetype size() const { return used_; }
    QByteArrayView bytes() const { return QByteArrayView(buffer_.constData(), used_); }
    void clear() { used_ = 0; }

    // Makes room for `n` more bytes.
    void reserve(qsizetype n)
    {
        if (used_ + n > buffer_.size())
            buffer_.resize(std::max(used_ + n, 2 * buffer_.size()));
    }
    template <qsizetype N>
    void put(const char (&literal)[N])
    {
        reserve(N - 1);
        putUnchecked(literal, N - 1);
    }
    void put(QByteArrayView text)
    {
        reserve(text.size());
        putUnchecked(text.data(), text.size());
    }
    void putUnchecked(const char* data, qsizetype n)
    {
        std::memcpy(buffer_.data() + used_, data, std::size_t(n));
        used_ += n;
    }
    // `text` with & < > " written as entities; room for the longest form must be reserved.
    void putEscapedUnchecked(QByteArrayView text)
    {
        char* out = buffer_.data() + used_;
        for (const char ch : text) {
            switch (ch) {
            case '&':
                std::memcpy(out, "&amp;", 5);
                out += 5;
                break;
            case '<':
                std::memcpy(out, "&lt;", 4);
                out += 4;
                break;
            case '>':
                std::memcpy(out, "&gt;", 4);
                out += 4;
                break;
            case '"':
                std::memcpy(out, "&quot;", 6);
                out += 6;
                break;
            default: *out++ = ch; break;
            }
        }
        used_ = out - buffer_.constData();
    }
    void putEscaped(QByteArrayView text)
    {
        reserve(6 * text.size());
        putEscapedUnchecked(text);
    }

private:
    QByteArray buffer_;
    qsizetype used_ = 0;
};

// The document in pieces: `flush` receives each piece of about kPiece bytes
// and the last one; it returns false to stop. `progress` hears of each piece
// taken.
template <typename Flush>
bool build(const Sheet& sheet, const Rows& rows, Flush flush, const ScanProgress& progress = {})
{
    Output out(kPiece + 64 * 1024);

    out.put(kHeadBeforeName);
    out.putEscaped(encoded(sheet.name));
    out.put(kHeadAfterName);

    out.put("<tr>");
    for (const Column& c : sheet.columns) {
        out.put(kHeaderCell);
        out.put(QByteArray::number(c.width));
        out.put(">");
        out.putEscaped(encoded(c.header));
        out.put("</td>");
    }
    out.put("</tr>");

    // The longest cell less its text: the opening fragment, value attributes and "</td>".
    constexpr qsizetype cellLength = sizeof(kDataCell) - 1 + kLongestValueAttributes + 5;
    const int columns = int(sheet.columns.size());
    std::vector<QByteArrayView> cells(static_cast<std::size_t>(columns));
    std::vector<CellKind> kinds;
    for (const Column& c : sheet.columns)
        kinds.push_back(c.kind);
    const bool anyValues
        = std::any_of(kinds.begin(), kinds.end(), [](CellKind kind) { return kind != CellKind::Text; });
    const qsizetype count = rows.size();
    for (qsizetype r = 0; r < count; ++r) {
        rows.cells(r, columns, cells.data());
        qsizetype longest = 9 + columns * cellLength; // "<tr>" and "</tr>"
        for (const QByteArrayView& text : cells)
            longest += 6 * text.size();
        out.reserve(longest);
        out.putUnchecked("<tr>", 4);
        for (int c = 0; c < columns; ++c) {
            const QByteArrayView text = cells[std::size_t(c)];
            const QByteArray value = anyValues ? valueAttributes(kinds[std::size_t(c)], text) : QByteArray();
            if (value.isEmpty()) {
                out.putUnchecked(kDataCell, sizeof(kDataCell) - 1);
            } else {
                out.putUnchecked(kValueCell, sizeof(kValueCell) - 1);
                out.putUnchecked(value.constData(), value.size());
                out.putUnchecked(">", 1);
            }
            out.putEscapedUnchecked(text);
            out.putUnchecked("</td>", 5);
        }
        out.putUnchecked("</tr>", 5);
        if (out.size() >= kPiece) {
            if (!flush(out.bytes()))
                return false;
            out.clear();
            if (progress)
                progress(double(r + 1) / double(count));
        }
    }
    out.put(kTail);
    if (!flush(out.bytes()))
        return false;
    if (progress)
        progress(1.0);
    return true;
}

// Sends a file being written to the disk as the writing goes: each piece is
// handed to the disk at once, and the writing waits for what lies more than
// kBehind bytes back. The sync that ends the save then waits for the last
// pieces only, instead of for the whole file with the window standing still,
// and the progress told along the way is the disk's. Without a way to do so
// the file reaches the disk all at the end.
class WriteBehind {
public:
    explicit WriteBehind(QSaveFile& file) : file_(file) { }

    // After each piece written to the file.
    void written()
    {
        if (!file_.flush())
            return; // the save fails on its own
        const int fd = file_.handle();
        const qint64 end = file_.pos();
        platform::writeBehind(fd, sent_, end, false);
        sent_ = end;
        if (end - waited_ >= 2 * kBehind) {
            const qint64 upTo = end - kBehind;
            platform::writeBehind(fd, waited_, upTo, true);
            waited_ = upTo;
        }
    }

private:
    static constexpr qint64 kBehind = qint64(16) << 20;
    QSaveFile& file_;
    qint64 sent_ = 0;
    qint64 waited_ = 0;
};

} // namespace

QByteArray valueAttributes(CellKind kind, QByteArrayView text)
{
    switch (kind) {
    case CellKind::Text: return {};
    case CellKind::Number: return numberAttributes(text);
    case CellKind::Date: return dateAttributes(text);
    }
    return {};
}

TextRows::TextRows(const QList<QStringList>& rows)
{
    rows_.reserve(std::size_t(rows.size()));
    for (const QStringList& row : rows) {
        QList<QByteArray> cells;
        cells.reserve(row.size());
        for (const QString& text : row)
            cells.append(encoded(text));
        rows_.push_back(std::move(cells));
    }
}

QByteArrayView TextRows::cell(qsizetype row, int column) const
{
    const QList<QByteArray>& cells = rows_[std::size_t(row)];
    return column < cells.size() ? QByteArrayView(cells[column]) : QByteArrayView();
}

void Rows::cells(qsizetype row, int columns, QByteArrayView* out) const
{
    for (int c = 0; c < columns; ++c)
        out[c] = cell(row, c);
}

bool write(QIODevice& out, const Sheet& sheet, const Rows& rows, const ScanProgress& progress)
{
    return build(
        sheet, rows, [&out](QByteArrayView piece) { return out.write(piece.data(), piece.size()) == piece.size(); },
        progress);
}

QByteArray document(const Sheet& sheet, const Rows& rows)
{
    QByteArray all;
    build(sheet, rows, [&all](QByteArrayView piece) {
        all.append(piece);
        return true;
    });
    return all;
}

bool save(const QString& path, const Sheet& sheet, const Rows& rows, const ScanProgress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    WriteBehind disk(file);
    const auto piece = [&](QByteArrayView bytes) {
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            return false;
        disk.written();
        return true;
    };
    if (!build(sheet, rows, piece, progress)) {
        file.cancelWriting();
        file.commit(); // closes; the cancelled write leaves the old file alone
        return false;
    }
    return commitWhole(file);
}

} // namespace spreadsheet
