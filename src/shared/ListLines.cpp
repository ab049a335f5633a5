#include "shared/ListLines.h"

#include "shared/TextFold.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The field texts of a record in memory, as they read back once stored.
template <typename Rec>
struct StoredFields {
    const Rec& record;
    QString operator()(typename Rec::Field f) const
    {
        char buffer[256];
        const int capacity = Rec::capacity(f);
        fieldtext::encode(buffer, capacity, record[f]);
        return fieldtext::decode(buffer, capacity);
    }
};

// The field texts of a raw stored record, decoded one at a time. The blanks
// are trimmed on the bytes before decoding (in Windows-1252 the bytes up to
// 0x20 are exactly the characters up to U+0020), which saves a copy per field.
template <typename Rec>
struct RawFields {
    const char* raw;
    QString operator()(typename Rec::Field f) const
    {
        const char* field = raw + Rec::offset(f);
        const int length = std::min<int>(Rec::capacity(f), static_cast<unsigned char>(field[0]));
        const auto* first = reinterpret_cast<const unsigned char*>(field + 1);
        const auto* last = first + length;
        while (first < last && *first <= 0x20)
            ++first;
        while (last > first && last[-1] <= 0x20)
            --last;
        return codepage::fromCp1252(reinterpret_cast<const char*>(first), last - first);
    }
};

class LineText {
public:
    explicit LineText(qsizetype reserve) { text_.reserve(reserve); }

    LineText& literal(QStringView piece)
    {
        text_ += piece;
        return *this;
    }
    LineText& fitted(QStringView field, int width)
    {
        const qsizetype shown = std::min<qsizetype>(field.size(), width);
        text_ += field.first(shown);
        text_.resize(text_.size() + (width - shown), u' ');
        return *this;
    }
    QString finish(QStringView lastField)
    {
        text_ += lastField;
        return std::move(text_);
    }

private:
    QString text_;
};

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using C = TVoceCosto;

template <typename Get>
QString makeAndModel(const Get& get)
{
    return get(V::Marca) + u' ' + get(V::Modello);
}

template <typename Get>
QString buildDeadlineLine(const Get& get, V::Field deadlineField)
{
    return LineText(160)
        .fitted(get(V::Tipo), 20)
        .literal(u"  ")
        .fitted(makeAndModel(get), 30)
        .literal(u"  Targa: ")
        .fitted(get(V::Targa), 12)
        .literal(u"  Scad. ")
        .fitted(get(deadlineField), 10)
        .literal(u"  Km: ")
        .fitted(get(V::Chilometri), 10)
        .literal(u"  Titolare: ")
        .finish(get(V::Proprietario));
}

template <typename Get>
QString buildVehicleSearchLine(const Get& get)
{
    return LineText(180)
        .fitted(get(V::Tipo), 20)
        .literal(u"  ")
        .fitted(makeAndModel(get), 30)
        .literal(u"  Targa: ")
        .fitted(get(V::Targa), 12)
        .literal(u"  Titolare: ")
        .fitted(get(V::Proprietario), 30)
        .literal(u"  Anno: ")
        .fitted(get(V::Anno), 10)
        .literal(u"  Km: ")
        .finish(get(V::Chilometri));
}

// Columns 1-118, shared by the trip and the summary lines.
template <typename Get>
LineText tripHead(const Get& get)
{
    LineText line(180);
    line.literal(u"Dal: ")
        .fitted(get(T::DataPartenza), 10)
        .literal(u"  Al: ")
        .fitted(get(T::DataRientro), 10)
        .literal(u"  ")
        .fitted(get(T::Luogo), 25)
        .literal(u"  ")
        .fitted(get(T::Veicolo), 25)
        .literal(u"  Targa: ")
        .fitted(get(T::Targa), 10)
        .literal(u"  Litri: ")
        .fitted(get(T::LitriTot), 5);
    return line;
}

template <typename Get>
QString buildTripLine(const Get& get)
{
    return tripHead(get)
        .literal(u"  Costo: \u20AC ")
        .fitted(get(T::ImportoTot), 12)
        .literal(u"  Km: ")
        .finish(get(T::KmPercorsi));
}

template <typename Get>
QString buildSummaryLine(const Get& get)
{
    return tripHead(get)
        .literal(u"  Km: ")
        .fitted(get(T::KmPercorsi), 10)
        .literal(u"  Costo: \u20AC ")
        .finish(get(T::ImportoTot));
}

template <typename Get>
QString buildCostLine(const Get& get)
{
    return LineText(160)
        .literal(u"Data: ")
        .fitted(get(C::Data), 10)
        .literal(u"   Da: ")
        .fitted(get(C::Pagatore), 26)
        .literal(u"   A: ")
        .fitted(get(C::Beneficiario), 26)
        .literal(u"  Causale: ")
        .fitted(get(C::Causale), 40)
        .literal(u"  Costo: \u20AC ")
        .finish(get(C::Importo));
}

} // namespace

QString fit(QStringView text, int width)
{
    return LineText(width).fitted(text, width).finish({});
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

void sortListLines(QStringList& lines)
{
    std::vector<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(static_cast<std::size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        keyed.emplace_back(foldAZUpper(lines.at(i)), i);
    // Once a-z are folded, the list order is the plain order of the codes.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return QStringView(a.first) < QStringView(b.first); });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const auto& entry : keyed)
        sorted.append(lines.at(entry.second));
    lines = std::move(sorted);
}

QString counterText(qsizetype count, bool withFullStop)
{
    QString text = QStringLiteral("Il presente riepilogo contiene ") + QString::number(count) + QStringLiteral(" schede");
    if (withFullStop)
        text += u'.';
    return text;
}
