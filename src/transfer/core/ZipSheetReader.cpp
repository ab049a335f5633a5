/*
 * Reads the first sheet of an .xlsx or .ods file, given as bytes in memory, into rows of text
 * cells. readZipSheet opens the bytes as a zip, tells the format from the mimetype part or the
 * content-types part, and hands the zip to readXlsx or readOds. Every XML part is parsed through
 * readPart, which streams it through CappedDevice so that its unpacked size has a ceiling, and
 * reports a PartState that partError turns into a SheetError. For .xlsx the workbook, its
 * relationships, the shared strings and the styles are read before the sheet, because its cells
 * are resolved against them. Both formats gather rows in a RowSink, which enforces the row limit,
 * and write values as text in the program's forms: dates through formatDate, numbers through
 * plainNumber with a decimal comma, times as hh:mm, booleans as VERO or FALSO.
 */
#include "transfer/core/ZipSheetReader.h"

#include "shared/core/Dates.h"
#include "transfer/core/ImportValues.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>

namespace transfer {
namespace {

const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// One part of the zip, read through a limit: past kMaxFileBytes unpacked
// bytes it reads no more and says so, so that a small file that unpacks into
// gigabytes is refused instead of filling the memory.
class CappedDevice final : public QIODevice {
public:
    // The device opens itself read-only at once, since QXmlStreamReader reads only from an open
    // device; `in` must outlive it.
    explicit CappedDevice(QIODevice& in) : in_(in) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool exceeded() const { return exceeded_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // With the budget spent, one more byte is tried, so only a part that really goes on is
        // flagged; a part of exactly kMaxFileBytes still reads whole. Either way -1 ends the
        // stream for the XML reader.
        if (left_ <= 0) {
            char probe;
            if (in_.read(&probe, 1) == 1)
                exceeded_ = true;
            return -1;
        }
        // Never asks for more than remains of the budget, so left_ cannot go below zero.
        const qint64 n = in_.read(data, std::min(maxSize, left_));
        if (n < 0) {
            failed_ = true;
            return -1;
        }
        // No bytes yet while the part goes on is passed up as 0; at the true end it becomes -1.
        if (n == 0)
            return in_.atEnd() ? -1 : 0;
        left_ -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& in_;
    qint64 left_ = kMaxFileBytes;
    bool exceeded_ = false;
    bool failed_ = false;
};

// The outcome of reading one part.
enum class PartState { Read, Missing, Damaged, TooLarge };

SheetError partError(PartState state)
{
    // Only TooLarge gets its own message; Missing and Damaged both become a damaged file.
    return state == PartState::TooLarge ? sheetError(SheetError::TooLarge,
                                                     QStringLiteral("il contenuto del file "
                                                                    "è troppo esteso"))
                                        : sheetError(SheetError::Damaged);
}

// Parses the part `name` of `zip` with `parse`, which reads the XML to its
// end (or stops early by returning false, as the error case).
template <typename Parse>
PartState readPart(QuaZip& zip, const QString& name, Parse parse)
{
    // Missing is kept apart from Damaged because callers forgive it for optional parts
    // (relationships, shared strings, styles).
    if (!zip.setCurrentFile(name))
        return PartState::Missing;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return PartState::Damaged;
    CappedDevice capped(file);
    QXmlStreamReader xml(&capped);
    const bool parsed = parse(xml);
    // Checked before the parse result: a part cut off at the cap looks like broken XML, and must
    // be reported as too large instead.
    if (capped.exceeded())
        return PartState::TooLarge;
    if (!parsed || xml.hasError() || capped.failed())
        return PartState::Damaged;
    // Read what the parser left, so that the check of the unpacked bytes runs.
    char rest[4096];
    while (file.read(rest, sizeof rest) > 0) { }
    file.close();
    if (file.getZipError() != UNZ_OK)
        return PartState::Damaged;
    return PartState::Read;
}

// The bytes of a small part (mimetype, content types), at most `limit`.
std::optional<QByteArray> smallPart(QuaZip& zip, const QString& name, qint64 limit)
{
    // A part that is absent or does not open gives nullopt, which callers read as "not this
    // format"; a longer part is cut at `limit`, not refused.
    if (!zip.setCurrentFile(name))
        return std::nullopt;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(limit);
}

QString attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1StringView(name)).toString();
}

// A count attribute (repeats): at least 1, at most `cap`.
qint64 count(QStringView text, qint64 cap)
{
    // "3" gives 3; "0", "-2" or "abc" give 1; a number past `cap` gives `cap`. Callers pass caps
    // one above their limits so that the later limit checks still see the overflow.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 1)
        return 1;
    return std::min(n, cap);
}

QString hoursMinutes(double dayFraction)
{
    // Rounds to whole minutes: 0.4375 of a day is 630 minutes, "10:30". Hours are not wrapped at
    // 24, so a fraction rounding to a full day shows "24:00", and longer spans from odsTime show
    // more hours.
    long long minutes = std::llround(dayFraction * 24 * 60);
    if (minutes < 0)
        minutes = 0;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The rows of the sheet as they are read, refusing too many.
class RowSink {
public:
    bool add(int number, QStringList cells)
    {
        // A row is kept only when some cell holds non-blank text; all-blank rows are dropped and
        // do not count toward the limit.
        for (const QString& c : std::as_const(cells)) { // no copy of cells shared by repeated rows
            if (!c.trimmed().isEmpty()) {
                // The limit is checked before the push, so at most kMaxRows rows are kept; the row
                // beyond sets tooMany_ and stops the reading.
                if (qsizetype(rows_.size()) >= kMaxRows) {
                    tooMany_ = true;
                    return false;
                }
                rows_.push_back({number, std::move(cells)});
                return true;
            }
        }
        return true;
    }
    bool tooMany() const { return tooMany_; }
    qint64 size() const { return qint64(rows_.size()); }
    // Leaves the sink empty; finish calls it once, at the end of a sheet.
    std::vector<RawRow> take() { return std::move(rows_); }

private:
    std::vector<RawRow> rows_;
    bool tooMany_ = false;
};

SheetError tooManyColumns()
{
    return sheetError(SheetError::TooLarge, QStringLiteral("più di %1 colonne").arg(kMaxColumns));
}

SheetError tooManyRows()
{
    return sheetError(SheetError::TooLarge, QStringLiteral("più di %1 righe").arg(kMaxRows));
}

SheetRead finish(RowSink& sink)
{
    return tableOf(sink.take());
}

// ---------------------------------------------------------------- .xlsx

enum class NumberKind { Plain, Date, Time };

// What a number format shows: a date when it has a day or a year, a time
// when it has hours or seconds, else a plain number. Quoted texts, escaped
// characters and bracketed parts (colours, currencies, locales) are not part
// of the pattern; elapsed hours ([h]) are a time.
NumberKind kindOfFormat(QStringView code)
{
    // "dd/mm/yyyy" is a date, "[h]:mm" a time, "0.00" or "[Red]0" plain. A pattern with only m's
    // (month or minute) counts as plain.
    bool elapsed = false;
    QString pattern;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';')
            break; // the first section decides
        if (c == u'"') {
            // Skips to the closing quote; the loop's own ++i then steps past it.
            while (++i < code.size() && code[i] != u'"') { }
            continue;
        }
        // Each of these takes the next character literally, so that character is skipped with it.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QStringView inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // "[mm]" or "[h]" mark elapsed time; "[$-410]" starts with '$' and "[Red]" with 'R',
            // so neither does.
            if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside[0]) && !inside.contains(u'$'))
                elapsed = true;
            // A bracket never closed ends the scan with what was read before it.
            if (end < 0)
                break;
            i = end;
            continue;
        }
        pattern += c.toLower();
    }
    if (pattern.contains(u'd') || pattern.contains(u'y'))
        return NumberKind::Date;
    if (elapsed || pattern.contains(u'h') || pattern.contains(u's'))
        return NumberKind::Time;
    return NumberKind::Plain;
}

NumberKind kindOfBuiltInFormat(int id)
{
    // The built-in ids counted as dates and times; every other id that no numFmt in the styles
    // defines reads as plain.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return NumberKind::Time;
    return NumberKind::Plain;
}

// The column of a cell reference ("C7" is 2), -1 without letters; a column
// past the limit gives kMaxColumns.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        // A letter outside A to Z, such as an accented one, makes the reference unreadable.
        if (c < u'A' || c > u'Z')
            return -1;
        // Letters count in base 26 with A as 1: "C7" gives 3, returned as 2; "AA1" gives 27,
        // returned as 26. The cap keeps a long run of letters from overflowing, and then yields
        // kMaxColumns.
        column = std::min(column * 26 + (c - u'A' + 1), kMaxColumns + 1);
    }
    return i == 0 ? -1 : column - 1;
}

// A workbook text with its escapes read: characters XML cannot carry (a
// carriage return, control characters) are written "_x000D_", and an
// underscore that would start such a sequence "_x005F_". Read in one pass, so
// that "_x005F_x0041_" gives back "_x0041_" as typed.
QString unescapedText(const QString& text)
{
    // Most texts hold no escape, and are returned without a copy.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only a lowercase 'x' opens an escape, and its four characters must read as hex:
        // "_x000D_" becomes a carriage return, while "_x00G1_" stays as written.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                // Jumps to the closing underscore, which the loop then passes: in "_x005F_x0041_"
                // that underscore is consumed with the first escape, and "x0041_" is copied as
                // plain text.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of the <t> elements under the current element (a shared string or
// an inline string), leaving out phonetic runs, its escapes read; reads to its end.
QString runText(QXmlStreamReader& xml)
{
    QString text;
    // `depth` counts the elements open under the starting one and `phonetic` the rPh runs among
    // them; text inside any rPh is left out.
    int phonetic = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText has already consumed the end of <t>, so that element is closed
                // here.
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == u"rPh")
                --phonetic;
            break;
        default: break;
        }
    }
    return unescapedText(text);
}

struct Workbook {
    QString sheetPath;
    QString sharedStringsPath;
    QString stylesPath;
    bool date1904 = false;
};

// A target of a relationship, as a path in the zip.
QString partPath(const QString& base, const QString& target)
{
    // A target starting with '/' is taken from the zip's root; others are relative to `base`, with
    // "../" folded: "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(base + target);
}

PartState readWorkbook(QuaZip& zip, Workbook& book)
{
    // Only the first sheet is read: its relationship id is the first prefixed id attribute of the
    // first <sheet> carrying one.
    QString firstSheetId;
    PartState state = readPart(zip, QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                const QString v = attribute(xml, "date1904");
                book.date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet" && firstSheetId.isEmpty()) {
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (a.name() == u"id" && !a.prefix().isEmpty())
                        firstSheetId = a.value().toString();
                }
            }
        }
        return true;
    });
    if (state != PartState::Read)
        return state;
    state = readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QString id = attribute(xml, "Id");
            const QString type = attribute(xml, "Type");
            const QString target = partPath(QStringLiteral("xl/"), attribute(xml, "Target"));
            // The first sheet's relationship is tested first; of several shared-strings or styles
            // relationships the last one wins.
            if (id == firstSheetId && !firstSheetId.isEmpty())
                book.sheetPath = target;
            else if (type.endsWith(u"/sharedStrings"))
                book.sharedStringsPath = target;
            else if (type.endsWith(u"/styles"))
                book.stylesPath = target;
        }
        return true;
    });
    // A missing relationships part is accepted; the defaults below then name the parts.
    if (state == PartState::Damaged || state == PartState::TooLarge)
        return state;
    // A workbook without its relationships: the parts where Excel puts them.
    if (book.sheetPath.isEmpty())
        book.sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    if (book.sharedStringsPath.isEmpty())
        book.sharedStringsPath = QStringLiteral("xl/sharedStrings.xml");
    if (book.stylesPath.isEmpty())
        book.stylesPath = QStringLiteral("xl/styles.xml");
    return PartState::Read;
}

PartState readSharedStrings(QuaZip& zip, const QString& path, QStringList& strings)
{
    const PartState state = readPart(zip, path, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                strings.append(runText(xml));
        }
        return true;
    });
    // Without shared strings, cells that refer to them fall outside the empty list and read as
    // empty.
    return state == PartState::Missing ? PartState::Read : state;
}

// The kind of number each cell style shows, by the style's index.
PartState readStyles(QuaZip& zip, const QString& path, std::vector<NumberKind>& styles)
{
    // Custom formats by id. An xf is resolved when it is met, so a numFmt coming after it in the
    // part does not apply to it.
    QHash<int, NumberKind> custom;
    const PartState state = readPart(zip, path, [&](QXmlStreamReader& xml) {
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            // The end of cellXfs is handled before the start-element filter below, which would
            // skip it; the xf elements of cellStyleXfs are therefore not counted.
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"numFmt") {
                custom.insert(attribute(xml, "numFmtId").toInt(), kindOfFormat(attribute(xml, "formatCode")));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                const int id = attribute(xml, "numFmtId").toInt();
                // A style's index is the position of its xf in cellXfs, which is what a cell's "s"
                // attribute refers to.
                styles.push_back(custom.contains(id) ? custom.value(id) : kindOfBuiltInFormat(id));
                xml.skipCurrentElement();
            }
        }
        return true;
    });
    return state == PartState::Missing ? PartState::Read : state;
}

class XlsxSheet {
public:
    XlsxSheet(const Workbook& book, const QStringList& strings, const std::vector<NumberKind>& styles)
        : book_(book),
          strings_(strings),
          styles_(styles)
    { }

    std::optional<SheetError> error;
    RowSink sink;

    bool parse(QXmlStreamReader& xml)
    {
        int lastRow = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"row") {
                const QString r = attribute(xml, "r");
                // A row without "r" follows the previous one, and so does one whose "r" is zero,
                // negative or unreadable: rows "5" and then none give 5 and 6.
                const int number = r.isEmpty() ? lastRow + 1 : r.toInt();
                lastRow = number > 0 ? number : lastRow + 1;
                if (!readRow(xml, lastRow))
                    return false;
            }
        }
        return true;
    }

private:
    bool readRow(QXmlStreamReader& xml, int number)
    {
        QStringList cells;
        // The column after the last cell read, used by cells whose reference is missing or
        // unreadable.
        int next = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            const QString reference = attribute(xml, "r");
            int column = reference.isEmpty() ? next : columnOfReference(reference);
            if (column < 0)
                column = next;
            const QString value = readCell(xml);
            // Moves on even past empty cells, so the columns of the cells without a reference stay
            // in step.
            next = column + 1;
            // Empty cells are skipped before the column limit is checked, so an empty cell far to
            // the right does not fail the sheet.
            if (value.isEmpty())
                continue;
            if (column >= kMaxColumns) {
                error = tooManyColumns();
                return false;
            }
            // Columns before this one that hold no cell are filled with empty strings, so that
            // each text sits at its column index.
            while (cells.size() <= column)
                cells.append(QString());
            cells[column] = value;
        }
        // A row whose cells all read empty is dropped by the sink but still numbered, through
        // lastRow.
        if (!sink.add(number, std::move(cells))) {
            error = tooManyRows();
            return false;
        }
        return true;
    }

    QString readCell(QXmlStreamReader& xml)
    {
        const QString type = attribute(xml, "t");
        // A missing or unreadable style reads as 0, the first xf.
        const int style = attribute(xml, "s").toInt();
        QString value;
        bool hasValue = false;
        // Walks the children of <c> until its end; the formula (<f>) and others are skipped, so
        // only the stored result is read.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (xml.name() == u"is") {
                value = runText(xml);
                hasValue = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (!hasValue)
            return QString();
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            // An index out of range or unreadable gives an empty cell, which readRow then leaves
            // out.
            return ok && index >= 0 && index < strings_.size() ? strings_[index] : QString();
        }
        // Inline strings, formula strings and error values are kept as their text.
        if (type == u"inlineStr" || type == u"str" || type == u"e")
            return value;
        // Booleans as the same words the .ods reader writes.
        if (type == u"b")
            return value.trimmed() == u"1" ? QStringLiteral("VERO") : QStringLiteral("FALSO");
        if (type == u"d")
            return isoDate(value);
        const NumberKind kind
            = style >= 0 && std::size_t(style) < styles_.size() ? styles_[std::size_t(style)] : NumberKind::Plain;
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        // A value that does not read as a finite number is kept as written.
        if (!ok || !std::isfinite(number))
            return value;
        if (kind == NumberKind::Date) {
            const ValueResult date = book_.date1904 ? importSerialDate(number + 1462) : importSerialDate(number);
            // When importSerialDate does not take the serial, the number is shown plain instead of
            // being lost.
            return date.ok() ? date.text : plainNumber(value);
        }
        if (kind == NumberKind::Time)
            return hoursMinutes(number - std::floor(number));
        return plainNumber(value);
    }

    static QString isoDate(const QString& value)
    {
        // Only the first ten characters are read, so the date part of an ISO date-time is taken;
        // anything else stays as written.
        const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
        return date.isValid() ? formatDate(date) : value;
    }

    const Workbook& book_;
    const QStringList& strings_;
    const std::vector<NumberKind>& styles_;
};

SheetRead readXlsx(QuaZip& zip)
{
    SheetRead read;
    Workbook book;
    PartState state = readWorkbook(zip, book);
    if (state != PartState::Read) {
        read.error = partError(state);
        return read;
    }
    QStringList strings;
    std::vector<NumberKind> styles;
    // Shared strings and styles are read before the sheet, whose cells are resolved against them;
    // the styles are read only when the strings were.
    state = readSharedStrings(zip, book.sharedStringsPath, strings);
    if (state == PartState::Read)
        state = readStyles(zip, book.stylesPath, styles);
    if (state != PartState::Read) {
        read.error = partError(state);
        return read;
    }
    XlsxSheet sheet(book, strings, styles);
    state = readPart(zip, book.sheetPath, [&](QXmlStreamReader& xml) { return sheet.parse(xml); });
    // The sheet's own errors come first: they make parse return false, which readPart alone would
    // report as Damaged.
    if (sheet.error) {
        read.error = *sheet.error;
        return read;
    }
    if (state != PartState::Read) {
        read.error = partError(state);
        return read;
    }
    return finish(sheet.sink);
}

// ---------------------------------------------------------------- .ods

// "PT10H30M00S" as "10:30"; empty when it does not read.
QString odsTime(QStringView duration)
{
    // Hours, minutes and seconds are required; a days part is matched but not counted.
    static const QRegularExpression form(QStringLiteral(R"(^-?P(?:\d+D)?T(\d+)H(\d+)M(\d+(?:\.\d+)?)S$)"));
    const QRegularExpressionMatch m = form.match(duration);
    if (!m.hasMatch())
        return QString();
    const double seconds = m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    return hoursMinutes(seconds / 86400.0);
}

class OdsSheet {
public:
    std::optional<SheetError> error;
    RowSink sink;

    bool parse(QXmlStreamReader& xml)
    {
        // The first table of the spreadsheet body.
        while (!xml.atEnd()) {
            // The namespace check keeps only table:table; the first one found is read and the rest
            // of the part is left unread.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"table"
                && xml.namespaceUri() == kTable)
                return readTable(xml);
        }
        return true;
    }

private:
    bool readTable(QXmlStreamReader& xml)
    {
        // Rows sit in the table or in its row groups and header rows.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.namespaceUri() == kTable && xml.name() == u"table-row") {
                if (!readRow(xml))
                    return false;
            } else if (xml.namespaceUri() == kTable
                       && (xml.name() == u"table-row-group" || xml.name() == u"table-header-rows"
                           || xml.name() == u"table-rows")) {
                ++depth;
            } else {
                xml.skipCurrentElement();
            }
        }
        return true;
    }

    bool readRow(QXmlStreamReader& xml)
    {
        const qint64 repeated
            = count(xml.attributes().value(kTable, QLatin1StringView("number-rows-repeated")), kMaxRows + 1);
        QStringList cells;
        // Empty cells are put in only once a non-empty cell follows, so the trailing empty cells a
        // row may repeat to the sheet's width never enter it; the cap keeps the sum from
        // overflowing.
        qint64 pendingEmpty = 0; // empty cells not yet put in the row
        while (xml.readNextStartElement()) {
            const bool cell
                = xml.namespaceUri() == kTable && (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell");
            if (!cell) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 columns
                = count(xml.attributes().value(kTable, QLatin1StringView("number-columns-repeated")), kMaxColumns + 1);
            const QString value = readCell(xml);
            if (value.trimmed().isEmpty()) {
                pendingEmpty = std::min<qint64>(pendingEmpty + columns, kMaxColumns + 1);
                continue;
            }
            // Counts the pending empties and the repeats together: three cells, two pending and a
            // value repeated five times make ten columns.
            if (cells.size() + pendingEmpty + columns > kMaxColumns) {
                error = tooManyColumns();
                return false;
            }
            for (; pendingEmpty > 0; --pendingEmpty)
                cells.append(QString());
            for (qint64 i = 0; i < columns; ++i)
                cells.append(value);
        }
        // A blank row skips the limit checks and adds nothing, but still moves row_, so later rows
        // keep their numbers in the sheet.
        const bool blank = cells.isEmpty();
        if (!blank && sink.size() + repeated > kMaxRows) {
            error = tooManyRows();
            return false;
        }
        // Guards the repeated rows as a whole: each repeat is a full copy of the row's cells.
        if (!blank && repeated * cells.size() > kMaxCells) {
            error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 celle").arg(kMaxCells));
            return false;
        }
        for (qint64 i = 0; i < repeated && !blank; ++i) {
            // Row numbers past INT_MAX stay at INT_MAX.
            if (!sink.add(int(std::min<qint64>(row_ + i, INT_MAX)), cells)) {
                error = tooManyRows();
                return false;
            }
        }
        row_ += repeated;
        return true;
    }

    QString readCell(QXmlStreamReader& xml)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView type = attributes.value(kOffice, QLatin1StringView("value-type"));
        QString value;
        // Numeric types are read from office:value, not from the text the cell shows, and written
        // in the program's form.
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            value = plainNumber(attributes.value(kOffice, QLatin1StringView("value")));
        } else if (type == u"date") {
            const QDate date = QDate::fromString(
                attributes.value(kOffice, QLatin1StringView("date-value")).left(10).toString(), Qt::ISODate);
            // A date that does not read gives an empty value, and the cell is then treated as
            // empty.
            value = date.isValid() ? formatDate(date) : QString();
        } else if (type == u"time") {
            value = odsTime(attributes.value(kOffice, QLatin1StringView("time-value")));
        } else if (type == u"boolean") {
            value = attributes.value(kOffice, QLatin1StringView("boolean-value")) == u"true" ? QStringLiteral("VERO")
                                                                                             : QStringLiteral("FALSO");
        } else if (!attributes.value(kOffice, QLatin1StringView("string-value")).isNull()) {
            value = attributes.value(kOffice, QLatin1StringView("string-value")).toString();
        } else {
            // cellText reads to the end of the cell itself, so it returns before the skip below.
            return cellText(xml);
        }
        // The branches that read attributes still have to pass over the cell's content.
        xml.skipCurrentElement();
        return value;
    }

    // The paragraphs of a cell, one a line; notes left out. Reads to the end of the cell.
    static QString cellText(QXmlStreamReader& xml)
    {
        QStringList paragraphs;
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() == kText && (xml.name() == u"p" || xml.name() == u"h"))
                paragraphs.append(paragraphText(xml));
            else
                xml.skipCurrentElement();
        }
        return paragraphs.join(u'\n');
    }

    static QString paragraphText(QXmlStreamReader& xml)
    {
        QString text;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::Characters:
                // The cap is checked before each piece is added, so a text may go past
                // kMaxCellText by its last piece.
                if (text.size() < kMaxCellText)
                    text += xml.text();
                break;
            case QXmlStreamReader::StartElement:
                if (xml.namespaceUri() == kText && xml.name() == u"s") {
                    if (text.size() < kMaxCellText)
                        text += QString(count(xml.attributes().value(kText, QLatin1StringView("c")), 1000), u' ');
                    xml.skipCurrentElement();
                } else if (xml.namespaceUri() == kText && xml.name() == u"tab") {
                    text += u'\t';
                    xml.skipCurrentElement();
                } else if (xml.namespaceUri() == kText && xml.name() == u"line-break") {
                    text += u'\n';
                    xml.skipCurrentElement();
                } else if (xml.namespaceUri() == kOffice && xml.name() == u"annotation") {
                    xml.skipCurrentElement();
                } else {
                    // Other elements, such as spans or links, are descended into for their text.
                    ++depth;
                }
                break;
            case QXmlStreamReader::EndElement: --depth; break;
            default: break;
            }
        }
        return text;
    }

    // The sheet's row number of the next row, counting blank and repeated rows too.
    qint64 row_ = 1;
};

SheetRead readOds(QuaZip& zip)
{
    SheetRead read;
    OdsSheet sheet;
    // The body of the spreadsheet is in content.xml.
    const PartState state
        = readPart(zip, QStringLiteral("content.xml"), [&](QXmlStreamReader& xml) { return sheet.parse(xml); });
    if (sheet.error) {
        read.error = *sheet.error;
        return read;
    }
    if (state != PartState::Read) {
        read.error = partError(state);
        return read;
    }
    return finish(sheet.sink);
}

} // namespace

QString plainNumber(QStringView written)
{
    bool ok = false;
    // Unreadable or non-finite input gives an empty text.
    const double value = written.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QString();
    QString text = QString::number(value, 'g', 15);
    // "1e20" comes out of 'g' as "1e+20"; with exponent 20 it gets no decimals,
    // "100000000000000000000". 1.5e-7 gets 21 decimals, trimmed to "0.00000015", then
    // "0,00000015".
    if (text.contains(u'e')) {
        // Written out in full: as many decimals as the 15 significant digits need.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 330));
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
    }
    // A negative zero shows as plain "0".
    if (text == u"-0")
        text = QStringLiteral("0");
    // The decimal comma, as the sheet shows the number to an Italian user: a
    // comma is always the decimal separator to the value readers, so the
    // number reads back exactly, whatever its decimals.
    text.replace(u'.', u',');
    return text;
}

SheetRead readZipSheet(const QByteArray& bytes)
{
    SheetRead read;
    // QBuffer needs a non-const array, so the bytes are copied.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        // A zip with nothing in it is whole, but holds no workbook.
        read.error = sheetError(bytes.startsWith("PK\x05\x06") ? SheetError::NotSpreadsheet : SheetError::Damaged);
        return read;
    }
    // The .ods formats name themselves in a mimetype part, read at most 200 bytes of it.
    if (const auto mimetype = smallPart(zip, QStringLiteral("mimetype"), 200)) {
        if (mimetype->trimmed() == "application/vnd.oasis.opendocument.spreadsheet"
            || mimetype->trimmed() == "application/vnd.oasis.opendocument.spreadsheet-template")
            return readOds(zip);
    }
    // .xlsx is told by its main part type in the content types: workbook, template or
    // macro-enabled workbook; any other zip is not a spreadsheet.
    if (const auto types = smallPart(zip, QStringLiteral("[Content_Types].xml"), 1 << 20)) {
        if (types->contains("spreadsheetml.sheet.main+xml") || types->contains("spreadsheetml.template.main+xml")
            || types->contains("ms-excel.sheet.macroEnabled.main+xml"))
            return readXlsx(zip);
    }
    read.error = sheetError(SheetError::NotSpreadsheet);
    return read;
}

} // namespace transfer
