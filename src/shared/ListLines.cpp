#include "shared/ListLines.h"

#include "shared/TextFold.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The field texts of a record in memory, as they read back once stored.
template <typename Rec>
struct StoredFields {
    const Rec& record;
    void append(QString& out, typename Rec::Field f) const
    {
        char buffer[256];
        const int capacity = Rec::capacity(f);
        fieldtext::encode(buffer, capacity, record[f]);
        out += fieldtext::decode(buffer, capacity);
    }
};

// The field texts of a raw stored record, decoded straight into the line. The
// blanks are trimmed on the bytes (in Windows-1252 the bytes up to 0x20 are
// exactly the characters up to U+0020), so no field needs a string of its own.
template <typename Rec>
struct RawFields {
    const char* raw;
    void append(QString& out, typename Rec::Field f) const
    {
        const char* field = raw + Rec::offset(f);
        const int length = std::min<int>(Rec::capacity(f), static_cast<unsigned char>(field[0]));
        const auto* first = reinterpret_cast<const unsigned char*>(field + 1);
        const auto* last = first + length;
        while (first < last && *first <= 0x20)
            ++first;
        while (last > first && last[-1] <= 0x20)
            --last;
        const qsizetype at = out.size();
        out.resize(at + (last - first));
        codepage::decodeCp1252(out.data() + at, reinterpret_cast<const char*>(first), last - first);
    }
};

// A line under construction: literal pieces, fields fitted to their column,
// and the last field as it is.
template <typename Get>
class LineText {
public:
    // `reserve`: the fixed columns of the layout plus room for a short last field.
    LineText(const Get& get, qsizetype reserve) : get_(get) { text_.reserve(reserve); }

    LineText& literal(QStringView piece)
    {
        text_ += piece;
        return *this;
    }
    template <typename Field>
    LineText& fitted(Field f, int width)
    {
        const qsizetype start = text_.size();
        get_.append(text_, f);
        return fitTo(start, width);
    }
    // Two fields joined by one space and fitted together (make and model).
    template <typename Field>
    LineText& fittedPair(Field first, Field second, int width)
    {
        const qsizetype start = text_.size();
        get_.append(text_, first);
        text_ += u' ';
        get_.append(text_, second);
        return fitTo(start, width);
    }
    template <typename Field>
    QString finish(Field f)
    {
        get_.append(text_, f);
        return std::move(text_);
    }

private:
    LineText& fitTo(qsizetype start, int width)
    {
        if (text_.size() - start > width)
            text_.truncate(start + width);
        else
            text_.resize(start + width, u' ');
        return *this;
    }

    const Get& get_;
    QString text_;
};

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using C = TVoceCosto;

template <typename Get>
QString buildDeadlineLine(const Get& get, V::Field deadlineField)
{
    return LineText<Get>(get, 119 + 24)
        .fitted(V::Tipo, 20)
        .literal(u"  ")
        .fittedPair(V::Marca, V::Modello, 30)
        .literal(u"  Targa: ")
        .fitted(V::Targa, 12)
        .literal(u"  Scad. ")
        .fitted(deadlineField, 10)
        .literal(u"  Km: ")
        .fitted(V::Chilometri, 10)
        .literal(u"  Titolare: ")
        .finish(V::Proprietario);
}

template <typename Get>
QString buildVehicleSearchLine(const Get& get)
{
    return LineText<Get>(get, 139 + 8)
        .fitted(V::Tipo, 20)
        .literal(u"  ")
        .fittedPair(V::Marca, V::Modello, 30)
        .literal(u"  Targa: ")
        .fitted(V::Targa, 12)
        .literal(u"  Titolare: ")
        .fitted(V::Proprietario, 30)
        .literal(u"  Anno: ")
        .fitted(V::Anno, 10)
        .literal(u"  Km: ")
        .finish(V::Chilometri);
}

// Columns 1-118, shared by the trip and the summary lines.
template <typename Get>
LineText<Get>& tripHead(LineText<Get>& line)
{
    return line.literal(u"Dal: ")
        .fitted(T::DataPartenza, 10)
        .literal(u"  Al: ")
        .fitted(T::DataRientro, 10)
        .literal(u"  ")
        .fitted(T::Luogo, 25)
        .literal(u"  ")
        .fitted(T::Veicolo, 25)
        .literal(u"  Targa: ")
        .fitted(T::Targa, 10)
        .literal(u"  Litri: ")
        .fitted(T::LitriTot, 5);
}

template <typename Get>
QString buildTripLine(const Get& get)
{
    LineText<Get> line(get, 147 + 8);
    return tripHead(line)
        .literal(u"  Costo: \u20AC ")
        .fitted(T::ImportoTot, 12)
        .literal(u"  Km: ")
        .finish(T::KmPercorsi);
}

template <typename Get>
QString buildSummaryLine(const Get& get)
{
    LineText<Get> line(get, 145 + 12);
    return tripHead(line)
        .literal(u"  Km: ")
        .fitted(T::KmPercorsi, 10)
        .literal(u"  Costo: \u20AC ")
        .finish(T::ImportoTot);
}

template <typename Get>
QString buildCostLine(const Get& get)
{
    return LineText<Get>(get, 148 + 12)
        .literal(u"Data: ")
        .fitted(C::Data, 10)
        .literal(u"   Da: ")
        .fitted(C::Pagatore, 26)
        .literal(u"   A: ")
        .fitted(C::Beneficiario, 26)
        .literal(u"  Causale: ")
        .fitted(C::Causale, 40)
        .literal(u"  Costo: \u20AC ")
        .finish(C::Importo);
}

} // namespace

QString fit(QStringView text, int width)
{
    QString out = text.first(std::min<qsizetype>(text.size(), width)).toString();
    out.resize(width, u' ');
    return out;
}

QString deadlineLine(const TSchedaVeicolo& record, TSchedaVeicolo::Field deadlineField)
{
    return buildDeadlineLine(StoredFields<V>{record}, deadlineField);
}
QString deadlineLine(const char* raw, TSchedaVeicolo::Field deadlineField)
{
    return buildDeadlineLine(RawFields<V>{raw}, deadlineField);
}

QString vehicleSearchLine(const TSchedaVeicolo& record)
{
    return buildVehicleSearchLine(StoredFields<V>{record});
}
QString vehicleSearchLine(const char* raw)
{
    return buildVehicleSearchLine(RawFields<V>{raw});
}

QString tripLine(const TSchedaViaggio& record)
{
    return buildTripLine(StoredFields<T>{record});
}
QString tripLine(const char* raw)
{
    return buildTripLine(RawFields<T>{raw});
}

QString summaryLine(const TSchedaViaggio& record)
{
    return buildSummaryLine(StoredFields<T>{record});
}
QString summaryLine(const char* raw)
{
    return buildSummaryLine(RawFields<T>{raw});
}

QString costLine(const TVoceCosto& record)
{
    return buildCostLine(StoredFields<C>{record});
}
QString costLine(const char* raw)
{
    return buildCostLine(RawFields<C>{raw});
}

namespace {

// The list order of `count` lines, `lineAt(i)` giving line i: the indexes of
// the lines in that order, equal lines keeping their relative order.
template <class LineAt>
std::vector<qsizetype> listOrder(qsizetype count, const LineAt& lineAt)
{
    // Each line's first characters, folded and stored big-endian, so that a
    // byte comparison orders them like compareListText; only lines whose
    // prefixes are equal need the full comparison.
    constexpr int kPrefix = 24;
    struct Entry {
        unsigned char prefix[2 * kPrefix];
        qsizetype index;
    };
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        Entry& e = entries[static_cast<std::size_t>(i)];
        e.index = i;
        const QString& line = lineAt(i);
        const qsizetype n = std::min<qsizetype>(line.size(), kPrefix);
        for (qsizetype k = 0; k < kPrefix; ++k) {
            const char16_t c = k < n ? foldAZUpper(line.at(k)).unicode() : 0;
            e.prefix[2 * k] = static_cast<unsigned char>(c >> 8);
            e.prefix[2 * k + 1] = static_cast<unsigned char>(c & 0xFF);
        }
    }
    // Equal lines keep their order: the index decides last.
    std::sort(entries.begin(), entries.end(), [&lineAt](const Entry& a, const Entry& b) {
        const int byPrefix = std::memcmp(a.prefix, b.prefix, sizeof a.prefix);
        if (byPrefix != 0)
            return byPrefix < 0;
        // The prefixes are equal: compare what follows them.
        const QString& lineA = lineAt(a.index);
        const QString& lineB = lineAt(b.index);
        const int byText = compareListText(QStringView(lineA).mid(kPrefix), QStringView(lineB).mid(kPrefix));
        if (byText != 0)
            return byText < 0;
        // A line shorter than the prefix was padded with zeros: when the other
        // holds real U+0000 there, the shorter one is a prefix of it and comes first.
        if (lineA.size() != lineB.size())
            return lineA.size() < lineB.size();
        return a.index < b.index;
    });
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry& e : entries)
        order.push_back(e.index);
    return order;
}

} // namespace

void sortListLines(QStringList& lines)
{
    const std::vector<qsizetype> order = listOrder(lines.size(), [&lines](qsizetype i) -> const QString& {
        return lines.at(i);
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const qsizetype i : order)
        sorted.append(lines.at(i));
    lines = std::move(sorted);
}

void sortListEntries(QList<ListEntry>& entries)
{
    const std::vector<qsizetype> order = listOrder(entries.size(), [&entries](qsizetype i) -> const QString& {
        return entries.at(i).line;
    });
    QList<ListEntry> sorted;
    sorted.reserve(entries.size());
    for (const qsizetype i : order)
        sorted.append(entries.at(i));
    entries = std::move(sorted);
}

QString counterText(qsizetype count, bool withFullStop)
{
    QString text = QStringLiteral("Il presente riepilogo contiene ") + QString::number(count) + QStringLiteral(" schede");
    if (withFullStop)
        text += u'.';
    return text;
}
