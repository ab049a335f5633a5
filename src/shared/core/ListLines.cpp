#include "shared/core/ListLines.h"

#include "shared/core/TextFold.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"

#include <algorithm>
#include <cstring>

namespace {

// Longest text a field can give: a length byte holds at most 255.
constexpr qsizetype kFieldMax = 255;

// The field texts of a record in memory, as they read back once stored.
template <typename Rec>
struct StoredFields {
    const Rec& record;
    // Writes the field's text at `out`; returns its length (at most kFieldMax).
    qsizetype write(char16_t* out, typename Rec::Field f) const
    {
        char buffer[256];
        const int capacity = Rec::capacity(f);
        fieldtext::encode(buffer, capacity, record[f]);
        const QString text = fieldtext::decode(buffer, capacity);
        std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out);
        return text.size();
    }
};

// The field texts of a raw stored record, decoded straight into the line. The
// blanks are trimmed on the bytes (in Windows-1252 the bytes up to 0x20 are
// exactly the characters up to U+0020), so no field needs a string of its own.
template <typename Rec>
struct RawFields {
    const char* raw;
    qsizetype write(char16_t* out, typename Rec::Field f) const
    {
        const char* field = raw + Rec::offset(f);
        const int length = std::min<int>(Rec::capacity(f), static_cast<unsigned char>(field[0]));
        const auto* first = reinterpret_cast<const unsigned char*>(field + 1);
        const auto* last = first + length;
        while (first < last && *first <= 0x20)
            ++first;
        while (last > first && last[-1] <= 0x20)
            --last;
        codepage::decodeCp1252(reinterpret_cast<QChar*>(out), reinterpret_cast<const char*>(first), last - first);
        return last - first;
    }
};

// A line under construction, in a buffer on the stack: literal pieces, fields
// fitted to their column, and the last field as it is. The line becomes a
// string once, at its final length.
template <typename Get>
class LineText {
public:
    explicit LineText(const Get& get) : get_(get) { }

    template <std::size_t N>
    LineText& literal(const char16_t (&piece)[N])
    {
        std::copy_n(piece, N - 1, text_ + size_);
        size_ += N - 1;
        return *this;
    }
    template <typename Field>
    LineText& fitted(Field f, int width)
    {
        const qsizetype start = size_;
        size_ += get_.write(text_ + size_, f);
        return fitTo(start, width);
    }
    // Two fields joined by one space and fitted together (make and model).
    template <typename Field>
    LineText& fittedPair(Field first, Field second, int width)
    {
        const qsizetype start = size_;
        size_ += get_.write(text_ + size_, first);
        text_[size_++] = u' ';
        size_ += get_.write(text_ + size_, second);
        return fitTo(start, width);
    }
    template <typename Field>
    QString finish(Field f)
    {
        size_ += get_.write(text_ + size_, f);
        return QString(reinterpret_cast<const QChar*>(text_), size_);
    }

private:
    LineText& fitTo(qsizetype start, int width)
    {
        if (size_ - start < width)
            std::fill(text_ + size_, text_ + start + width, u' ');
        size_ = start + width;
        return *this;
    }

    const Get& get_;
    // The fitted columns of the longest layout stay under 200 characters; a
    // pair or a last field adds at most two fields before it is cut.
    char16_t text_[256 + 2 * kFieldMax + 1];
    qsizetype size_ = 0;
};

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using C = TVoceCosto;

template <typename Get>
QString buildDeadlineLine(const Get& get, V::Field deadlineField)
{
    return LineText<Get>(get)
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
    return LineText<Get>(get)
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
    LineText<Get> line(get);
    return tripHead(line)
        .literal(u"  Costo: \u20AC ")
        .fitted(T::ImportoTot, 12)
        .literal(u"  Km: ")
        .finish(T::KmPercorsi);
}

template <typename Get>
QString buildSummaryLine(const Get& get)
{
    LineText<Get> line(get);
    return tripHead(line)
        .literal(u"  Km: ")
        .fitted(T::KmPercorsi, 10)
        .literal(u"  Costo: \u20AC ")
        .finish(T::ImportoTot);
}

template <typename Get>
QString buildCostLine(const Get& get)
{
    return LineText<Get>(get)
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

QString counterText(qsizetype count, bool withFullStop)
{
    QString text
        = QStringLiteral("Il presente riepilogo contiene ") + QString::number(count) + QStringLiteral(" schede");
    if (withFullStop)
        text += u'.';
    return text;
}
