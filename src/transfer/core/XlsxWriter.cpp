#include "transfer/core/XlsxWriter.h"

#include "storage/ArchiveFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <quazip.h>
#include <quazipfile.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef ROTAMONDO_XLSXWRITER_SONAME
#include <dlfcn.h>
#endif

namespace xlsx {
namespace {

// The functions of libxlsxwriter the writer calls.
//
// libxlsxwriter writes its zip through the minizip library, and QuaZip, which
// the import readers use, exports a changed copy of the same functions: in the
// one namespace of symbols of a process, libxlsxwriter's calls would land in
// QuaZip's copy (and crash there). Where the system can, the library is loaded
// into a namespace of its own (dlmopen), with its own minizip; elsewhere the
// program is linked to it and each library keeps to its own functions.
struct Library {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::worksheet_autofilter) worksheet_autofilter = nullptr;
    bool loaded = false;
};

Library load()
{
    Library l;
#ifdef ROTAMONDO_XLSXWRITER_SONAME
    // Loaded once and kept: a process has few namespaces to give.
    void* handle = dlmopen(LM_ID_NEWLM, ROTAMONDO_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return l;
    const auto find = [handle](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        return function != nullptr;
    };
#define ROTA_FIND(name) find(l.name, #name)
#else
    const auto find = [](auto& function, auto address) {
        function = address;
        return true;
    };
#define ROTA_FIND(name) find(l.name, &::name)
#endif
    l.loaded = ROTA_FIND(workbook_new_opt) && ROTA_FIND(workbook_add_worksheet) && ROTA_FIND(workbook_add_format)
        && ROTA_FIND(workbook_close) && ROTA_FIND(format_set_num_format) && ROTA_FIND(format_set_bold)
        && ROTA_FIND(worksheet_set_column) && ROTA_FIND(worksheet_write_string) && ROTA_FIND(worksheet_write_number)
        && ROTA_FIND(worksheet_freeze_panes) && ROTA_FIND(worksheet_autofilter);
#undef ROTA_FIND
    return l;
}

const Library& lxw()
{
    static const Library library = load();
    return library;
}

constexpr int kMostDigits = 15; // a double holds them exactly

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The whole part of a number: plain digits without leading zeros ("0" alone
// aside), or groups of three after a first group of one to three digits.
// Its digits go to `digits`; `grouped` tells which form it has.
bool readWhole(QStringView whole, QString& digits, bool& grouped)
{
    grouped = whole.contains(u'.');
    if (!grouped) {
        if (whole.isEmpty() || !allDigits(whole) || (whole.size() > 1 && whole[0] == u'0'))
            return false;
        digits = whole.toString();
        return true;
    }
    const QList<QStringView> groups = whole.split(u'.');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView group = groups[i];
        const bool sized = i == 0 ? group.size() >= 1 && group.size() <= 3 && group[0] != u'0' : group.size() == 3;
        if (!sized || !allDigits(group))
            return false;
        digits += group;
    }
    return true;
}

Cell textCell(QStringView text)
{
    return {Cell::Type::Text, text.toString(), 0, {}};
}

Cell numberCell(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView number = negative ? text.sliced(1) : text;
    const qsizetype comma = number.indexOf(u',');
    const QStringView whole = comma < 0 ? number : number.first(comma);
    const QStringView decimals = comma < 0 ? QStringView() : number.sliced(comma + 1);
    QString digits;
    bool grouped = false;
    if (!readWhole(whole, digits, grouped) || (comma >= 0 && (decimals.isEmpty() || !allDigits(decimals)))
        || digits.size() + decimals.size() > kMostDigits)
        return textCell(text);
    QString plain = digits;
    if (!decimals.isEmpty())
        plain += u'.' + decimals.toString();
    const double value = plain.toDouble();
    if (negative && value == 0)
        return textCell(text); // "-0" would show without its sign
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!decimals.isEmpty())
        format += u'.' + QString(decimals.size(), u'0');
    return {Cell::Type::Number, {}, negative ? -value : value, format};
}

Cell dateCell(QStringView text)
{
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/' || !allDigits(text.first(2))
        || !allDigits(text.sliced(3, 2)) || !allDigits(text.sliced(6)))
        return textCell(text);
    const QDate date(text.sliced(6).toInt(), text.sliced(3, 2).toInt(), text.first(2).toInt());
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return textCell(text);
    return {Cell::Type::Date, {}, double(QDate(1899, 12, 30).daysTo(date)), QStringLiteral("dd/mm/yyyy")};
}

// Reads the workbook at `path` back whole: every part unpacks with its
// checksum, and each sheet part ends as a sheet does after the number of
// rows it was given. A disk that filled up while the parts were written is
// found here (the library does not tell).
bool readsBackWhole(const QString& path, const QStringList& sheetParts, const std::vector<qint64>& rows,
                    const ScanProgress& progress)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    qint64 total = 0;
    for (const QuaZipFileInfo64& info : zip.getFileInfoList64())
        total += qint64(info.uncompressedSize);
    QStringList found;
    qint64 done = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        const qsizetype sheet = sheetParts.indexOf(name);
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::ReadOnly))
            return false;
        // "<row " counted across the pieces: the last four bytes of a piece
        // go before the next one.
        QByteArray carry;
        qint64 rowTags = 0;
        qint64 n = 0;
        while ((n = part.read(buffer.data(), buffer.size())) > 0) {
            done += n;
            if (sheet >= 0) {
                const QByteArray piece = carry + QByteArray::fromRawData(buffer.constData(), n);
                for (qsizetype at = piece.indexOf("<row "); at >= 0; at = piece.indexOf("<row ", at + 5))
                    ++rowTags;
                carry = piece.right(std::min<qsizetype>(piece.size(), 16));
                // The carry holds what may end a sheet, but never a whole "<row ".
                if (carry.contains("<row "))
                    carry = carry.sliced(carry.lastIndexOf("<row ") + 1);
            }
            if (progress && total > 0)
                progress(double(done) / double(total));
        }
        part.close();
        if (n < 0 || part.getZipError() != UNZ_OK)
            return false;
        if (sheet >= 0) {
            if (rowTags != rows[std::size_t(sheet)] || !carry.trimmed().endsWith("</worksheet>"))
                return false;
            found.append(name);
        }
    }
    zip.close();
    return zip.getZipError() == UNZ_OK && found.size() == sheetParts.size();
}

// Puts the finished file `from` on the disk and gives it the name `to`,
// replacing the file there.
bool putInPlace(const QString& from, const QString& to)
{
    {
        platform::ArchiveFile file(from);
        if (file.open().failed() || file.sync().failed())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    if (error)
        return false;
    platform::ArchiveFile::syncFolderOf(to); // the new name reaches the disk with the folder
    return true;
}

// Of the commit: finishing the workbook (the library packs every part into
// the zip in one call that tells nothing of its progress, nor can it run on
// another thread in its namespace), then reading it back.
constexpr double kFinishShare = 0.7;

ScanProgress part(const ScanProgress& progress, double from, double to)
{
    if (!progress)
        return {};
    return [progress, from, to](double fraction) { progress(from + (to - from) * std::clamp(fraction, 0.0, 1.0)); };
}

} // namespace

Cell cellOf(spreadsheet::CellKind kind, QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return {};
    switch (kind) {
    case spreadsheet::CellKind::Text: break;
    case spreadsheet::CellKind::Number: return numberCell(text);
    case spreadsheet::CellKind::Date: return dateCell(text);
    }
    return textCell(text);
}

QString escapedText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X')
            && std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHexDigit) && text[i + 6] == u'_')
            out += QLatin1String("_x005F");
        out += text[i];
    }
    return out;
}

struct Writer::State {
    QString path;
    QString temporary; // the file being written, beside `path`
    QByteArray folder; // where the library keeps its own temporary files
    lxw_workbook* book = nullptr;
    QList<Sheet> given;
    std::vector<int> lastOf; // the sheet of the workbook that each sheet given goes on in
    qint64 rowsPerSheet = Writer::kMostRows;
    // Each sheet of the workbook, in its order:
    std::vector<lxw_worksheet*> sheets;
    std::vector<int> owner;       // of each sheet: the sheet given it holds rows of
    std::vector<int> columns;     // of each sheet
    std::vector<qint64> nextRow;  // of each sheet: the header is row 0
    std::vector<qint64> rowsKept; // of each sheet: rows holding a cell, the header too
    QHash<QString, lxw_format*> formats;
    lxw_format* bold = nullptr;
    bool failed = false;
    bool committed = false;

    lxw_format* format(const QString& code)
    {
        auto it = formats.find(code);
        if (it == formats.end()) {
            lxw_format* f = lxw().workbook_add_format(book);
            lxw().format_set_num_format(f, code.toUtf8().constData());
            it = formats.insert(code, f);
        }
        return it.value();
    }

    // Adds a sheet of the workbook for the sheet given `index`, with its
    // header row; `part` counts the sheets it already takes.
    void addSheet(int index, int part)
    {
        const Sheet& sheet = given[index];
        QString name = sheet.name;
        if (part > 0) {
            const QString suffix = QStringLiteral(" (%1)").arg(part + 1);
            name = name.left(31 - suffix.size()) + suffix;
        }
        lxw_worksheet* w = lxw().workbook_add_worksheet(book, name.toUtf8().constData());
        if (!w) {
            failed = true;
            return;
        }
        lastOf[std::size_t(index)] = int(sheets.size());
        sheets.push_back(w);
        owner.push_back(index);
        columns.push_back(int(sheet.columns.size()));
        nextRow.push_back(1);
        rowsKept.push_back(1);
        for (int c = 0; c < sheet.columns.size(); ++c) {
            check(lxw().worksheet_set_column(w, lxw_col_t(c), lxw_col_t(c), std::max(1.0, sheet.columns[c].width),
                                             nullptr));
            check(lxw().worksheet_write_string(w, 0, lxw_col_t(c),
                                               escapedText(sheet.columns[c].header).toUtf8().constData(), bold));
        }
        lxw().worksheet_freeze_panes(w, 1, 0);
    }

    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            failed = true;
    }

    void discard()
    {
        if (book) {
            // The library has no way to drop a workbook: it is finished into
            // the temporary file, removed below.
            lxw().workbook_close(book);
            book = nullptr;
        }
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        temporary.clear();
    }
};

Writer::Writer(const QString& path, const QList<Sheet>& sheets, qint64 rowsPerSheet) : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.path = path;
    if (!lxw().loaded) {
        s.failed = true;
        return;
    }
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // A free name beside the file, created here so that a folder that takes
    // no file is found before any row is written; the library writes it over.
    s.temporary = folder + QStringLiteral("/.") + target.fileName() + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    QFile reserve(s.temporary);
    if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        s.temporary.clear();
        s.failed = true;
        return;
    }
    reserve.close();
    // The file keeps the permissions of the one it replaces.
    if (QFileInfo::exists(path))
        QFile::setPermissions(s.temporary, QFile::permissions(path));
    s.folder = QFile::encodeName(QDir::toNativeSeparators(folder));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to the disk as they come
    options.tmpdir = s.folder.data();
    options.use_zip64 = LXW_FALSE;
    s.book = lxw().workbook_new_opt(QFile::encodeName(s.temporary).constData(), &options);
    if (!s.book) {
        s.failed = true;
        return;
    }
    s.bold = lxw().workbook_add_format(s.book);
    lxw().format_set_bold(s.bold);
    s.given = sheets;
    s.rowsPerSheet = std::max<qint64>(2, rowsPerSheet);
    s.lastOf.assign(std::size_t(sheets.size()), -1);
    for (int i = 0; i < sheets.size() && !s.failed; ++i)
        s.addSheet(i, 0);
}

Writer::~Writer()
{
    if (!state_->committed)
        state_->discard();
}

bool Writer::addRow(int sheet, const std::vector<Cell>& cells)
{
    State& s = *state_;
    if (s.failed || sheet < 0 || sheet >= s.given.size())
        return false;
    std::size_t at = std::size_t(s.lastOf[std::size_t(sheet)]);
    if (s.nextRow[at] >= s.rowsPerSheet) {
        s.addSheet(sheet, int(std::count(s.owner.begin(), s.owner.end(), sheet)));
        if (s.failed)
            return false;
        at = std::size_t(s.lastOf[std::size_t(sheet)]);
    }
    lxw_worksheet* w = s.sheets[at];
    const lxw_row_t row = lxw_row_t(s.nextRow[at]++);
    const int columns = std::min(int(cells.size()), s.columns[at]);
    bool kept = false;
    for (int c = 0; c < columns && !s.failed; ++c) {
        const Cell& cell = cells[std::size_t(c)];
        switch (cell.type) {
        case Cell::Type::Blank: continue;
        case Cell::Type::Text:
            s.check(lxw().worksheet_write_string(w, row, lxw_col_t(c), escapedText(cell.text).toUtf8().constData(),
                                                 nullptr));
            break;
        case Cell::Type::Number:
        case Cell::Type::Date:
            s.check(lxw().worksheet_write_number(w, row, lxw_col_t(c), cell.value, s.format(cell.format)));
            break;
        }
        kept = true;
    }
    if (kept)
        ++s.rowsKept[at];
    return !s.failed;
}

bool Writer::commit(const ScanProgress& progress)
{
    State& s = *state_;
    if (s.committed)
        return false;
    if (!s.failed) {
        for (std::size_t i = 0; i < s.sheets.size(); ++i) {
            const int last = std::max(0, s.columns[i] - 1);
            s.check(lxw().worksheet_autofilter(s.sheets[i], 0, 0, lxw_row_t(s.nextRow[i] - 1), lxw_col_t(last)));
        }
    }
    if (s.failed) {
        s.discard();
        return false;
    }
    const lxw_error closed = lxw().workbook_close(s.book);
    if (progress)
        progress(kFinishShare);
    s.book = nullptr;
    QStringList parts;
    for (std::size_t i = 0; i < s.sheets.size(); ++i)
        parts.append(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
    if (closed != LXW_NO_ERROR || !readsBackWhole(s.temporary, parts, s.rowsKept, part(progress, kFinishShare, 1))
        || !putInPlace(s.temporary, s.path)) {
        s.failed = true;
        s.discard();
        return false;
    }
    s.temporary.clear();
    s.committed = true;
    return true;
}

} // namespace xlsx
