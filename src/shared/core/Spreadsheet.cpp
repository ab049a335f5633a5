#include "shared/core/Spreadsheet.h"

#include "shared/core/SafeWrite.h"
#include "storage/ArchiveFile.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"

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
constexpr char kTail[] = "</table></body></html>";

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

    constexpr qsizetype cellLength = sizeof(kDataCell) - 1 + 5; // opening fragment and "</td>"
    const int columns = int(sheet.columns.size());
    std::vector<QByteArrayView> cells(static_cast<std::size_t>(columns));
    const qsizetype count = rows.size();
    for (qsizetype r = 0; r < count; ++r) {
        rows.cells(r, columns, cells.data());
        qsizetype longest = 9 + columns * cellLength; // "<tr>" and "</tr>"
        for (const QByteArrayView& text : cells)
            longest += 6 * text.size();
        out.reserve(longest);
        out.putUnchecked("<tr>", 4);
        for (const QByteArrayView& text : cells) {
            out.putUnchecked(kDataCell, sizeof(kDataCell) - 1);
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
