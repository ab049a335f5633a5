/*
 * Reads the first table of an HTML document into a sheet table. decodeDocument chooses the
 * encoding. readHtmlTable then scans the text once, using tagAt to step over each tag and entity
 * to decode each '&' sequence in cell text. A small state of open tables, open row and open cell
 * decides where text goes. closeCell appends each finished cell to its row, padded for colspan,
 * and closeRow stores each row with its 1-based number; the scan stops at the end of the first
 * table.
 */
#include "transfer/core/HtmlTableReader.h"

#include "storage/CodePage.h"

#include <QRegularExpression>

#include <algorithm>

namespace transfer {
namespace {

QString decodeDocument(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    static const QRegularExpression charset(QStringLiteral(R"(charset\s*=\s*["']?\s*utf-?8)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The first 4096 bytes are read as Latin-1 only to search for the declaration: each byte
    // becomes one character, so the pattern can be searched whatever the real encoding is. It
    // matches charset="UTF-8" as well as charset=utf8.
    const QString head = QString::fromLatin1(bytes.left(4096));
    if (charset.match(head).hasMatch())
        return QString::fromUtf8(bytes);
    return codepage::fromCp1252(bytes);
}

// The character of an entity name (after '&', before ';'); null when unknown.
QChar namedEntity(QStringView name)
{
    struct Entity {
        const char16_t* name;
        char16_t ch;
    };
    // clang-format off
    static constexpr Entity entities[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '},
        {u"euro", u'€'}, {u"deg", u'°'},
        {u"agrave", u'à'}, {u"egrave", u'è'}, {u"eacute", u'é'}, {u"igrave", u'ì'}, {u"ograve", u'ò'},
        {u"ugrave", u'ù'}, {u"Agrave", u'À'}, {u"Egrave", u'È'}, {u"Eacute", u'É'}, {u"Igrave", u'Ì'},
        {u"Ograve", u'Ò'}, {u"Ugrave", u'Ù'},
    };
    // clang-format on
    for (const Entity& e : entities) {
        // The comparison is exact and case-sensitive, so "Agrave" and "agrave" are different
        // entries. A name not in the list returns the null QChar.
        if (name == QStringView(e.name))
            return QChar(e.ch);
    }
    return QChar();
}

// Reads an entity at text[at] == '&'; appends its text to `out` and returns
// the position after it. An unknown entity is kept as written.
qsizetype entity(QStringView text, qsizetype at, QString& out)
{
    const qsizetype semicolon = text.indexOf(u';', at);
    // The ';' must come after a non-empty name and at most 12 characters past the '&'. When there
    // is no ';', indexOf gives -1, which fails the first test.
    if (semicolon > at + 1 && semicolon - at <= 12) {
        const QStringView name = text.mid(at + 1, semicolon - at - 1);
        if (name.startsWith(u'#')) {
            bool ok = false;
            // "&#65;" is read as decimal; "&#x41;" and "&#X41;" are read as hexadecimal.
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, values beyond the Unicode range, surrogate code points and digits that do not
            // parse all leave the entity as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = code;
                // fromUcs4 yields two UTF-16 units for a code point above the Basic Multilingual
                // Plane.
                out += QString::fromUcs4(&c, 1);
                return semicolon + 1;
            }
        } else if (const QChar c = namedEntity(name); !c.isNull()) {
            out += c;
            return semicolon + 1;
        }
    }
    // Only the '&' is consumed, so the name and ';' after it are read again as ordinary cell text.
    out += u'&';
    return at + 1;
}

// A tag at text[at] == '<': its name in lower case ("/td" for a closing
// tag), its attributes as written, and the position after its '>'.
struct Tag {
    QString name;
    // This is a view into the scanned text and is valid only while that text lives.
    QStringView attributes;
    qsizetype end;
};

Tag tagAt(QStringView text, qsizetype at)
{
    Tag tag;
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'/') {
        tag.name += u'/';
        ++i;
    }
    // Only letters, digits and ':' form the name. "<!DOCTYPE" and "<?xml" therefore get an empty
    // name, which the reader ignores.
    while (i < text.size() && (text[i].isLetterOrNumber() || text[i] == u':'))
        tag.name += text[i++].toLower();
    const qsizetype attributesStart = i;
    QChar quote;
    // Scanning stops at the first '>' outside a quoted attribute value, so title="a>b" does not
    // end the tag.
    while (i < text.size() && (text[i] != u'>' || !quote.isNull())) {
        if (quote.isNull() && (text[i] == u'"' || text[i] == u'\''))
            quote = text[i];
        else if (text[i] == quote)
            quote = QChar();
        ++i;
    }
    tag.attributes = text.mid(attributesStart, i - attributesStart);
    // The end is clamped so that an unterminated tag at the end of the text ends there.
    tag.end = std::min(i + 1, text.size());
    return tag;
}

int colspan(QStringView attributes)
{
    static const QRegularExpression span(QStringLiteral(R"(colspan\s*=\s*["']?(\d+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = span.match(attributes.toString());
    // A missing colspan counts as 1, and so does one too large for toInt, which yields 0. The
    // clamp to 1..kMaxColumns + 1 stops a huge span from adding unbounded empty cells; colspan="3"
    // gives 3.
    return m.hasMatch() ? std::clamp(m.capturedView(1).toInt(), 1, kMaxColumns + 1) : 1;
}

} // namespace

SheetRead readHtmlTable(const QByteArray& bytes)
{
    SheetRead read;
    const QString document = decodeDocument(bytes);
    const QStringView text(document);
    std::vector<RawRow> rows;
    int depth = 0; // tables open; cells are read only from the first one
    bool sawTable = false;
    bool inRow = false;
    bool inCell = false;
    int rowNumber = 0;
    QStringList cells;
    QString cell;
    int spanned = 0; // further columns the open cell covers
    const auto closeCell = [&]() {
        if (inCell) {
            // Line ends in the markup are blanks; blanks inside a text are kept
            // as they are, so that our own export reads back exactly.
            for (QChar& ch : cell) {
                if (ch == u'\r' || ch == u'\n' || ch == u'\t')
                    ch = u' ';
                else if (ch == u'\x01')
                    ch = u'\n';
            }
            // Only the two ends are trimmed; blanks inside the text stay.
            cells.append(cell.trimmed());
            // Worked: a cell with colspan="3" appends its text and then two empty strings, so the
            // next cell lands in the fourth column. Padding stops once the row passes kMaxColumns.
            for (; spanned > 0 && cells.size() <= kMaxColumns; --spanned)
                cells.append(QString());
        }
        spanned = 0;
        inCell = false;
        cell.clear();
    };
    const auto closeRow = [&]() {
        closeCell();
        // A row opened by <tr>, or by a cell outside any row, is kept even when it holds no cells.
        if (inRow)
            rows.push_back({rowNumber, cells});
        inRow = false;
        cells.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'<') {
            // A comment is skipped whole, so tags inside it are not read. A comment never closed
            // ends the scan.
            if (text.mid(i, 4) == u"<!--") {
                const qsizetype end = text.indexOf(u"-->", i + 4);
                i = end < 0 ? text.size() : end + 3;
                continue;
            }
            const Tag tag = tagAt(text, i);
            i = tag.end;
            if (tag.name == u"table") {
                // A second table at the top level ends the scan. Tables nested inside the first
                // one only change depth.
                if (depth == 0 && sawTable)
                    break; // only the first table
                ++depth;
                sawTable = true;
            } else if (tag.name == u"/table") {
                // Closing the first table stores any pending row and ends the scan.
                if (depth == 1) {
                    closeRow();
                    depth = 0;
                    break;
                }
                // A stray </table> never takes depth below 0.
                depth = std::max(depth - 1, 0);
            } else if (depth != 1) {
                // Skips row and cell tags of nested tables, and every tag outside a table.
                continue;
            } else if (tag.name == u"tr") {
                // A new <tr> also closes a row left without its </tr>.
                closeRow();
                inRow = true;
                ++rowNumber;
            } else if (tag.name == u"/tr") {
                closeRow();
            } else if (tag.name == u"td" || tag.name == u"th") {
                closeCell();
                // A cell outside any <tr> opens a row itself and takes the next row number.
                if (!inRow) {
                    inRow = true;
                    ++rowNumber;
                }
                // The limit is checked before the cell opens: once a row already holds kMaxColumns
                // cells, it cannot start another.
                if (cells.size() >= kMaxColumns) {
                    read.error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 colonne").arg(kMaxColumns));
                    return read;
                }
                inCell = true;
                spanned = colspan(tag.attributes) - 1;
            } else if (tag.name == u"/td" || tag.name == u"/th") {
                closeCell();
            } else if (tag.name == u"br" && inCell) {
                cell += u'\x01'; // a line break, kept through the folding of blanks
            }
            continue;
        }
        // Text counts only inside a cell of the first table. Tags such as <b> within a cell are
        // dropped while their text is kept.
        if (inCell && depth == 1) {
            if (c == u'&') {
                i = entity(text, i, cell);
                continue;
            }
            cell += c;
        }
        ++i;
    }
    // Stores a row and cell left open when the document ends before </table>.
    closeRow();
    // NotSpreadsheet is reported only when no <table> tag appeared at all; a table with no rows
    // still goes to tableOf.
    if (!sawTable) {
        read.error = sheetError(SheetError::NotSpreadsheet);
        return read;
    }
    // Rows are counted only after the scan, unlike columns, which are checked at each cell.
    if (qsizetype(rows.size()) > kMaxRows) {
        read.error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 righe").arg(kMaxRows));
        return read;
    }
    return tableOf(std::move(rows));
}

} // namespace transfer
