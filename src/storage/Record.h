#pragma once

#include "storage/FieldText.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>

// One field of a record layout: its name and its capacity in characters.
// A field takes capacity + 1 bytes on disk (the length byte first).
struct FieldLayout {
    const char* name;
    int capacity;
};

template <std::size_t N>
struct RecordLayout {
    std::array<FieldLayout, N> fields;

    constexpr int length() const
    {
        int total = 0;
        for (const auto& f : fields)
            total += f.capacity + 1;
        return total;
    }
    constexpr int offset(std::size_t index) const
    {
        int total = 0;
        for (std::size_t i = 0; i < index; ++i)
            total += fields[i].capacity + 1;
        return total;
    }
};

// A fixed-layout record of short-string fields. `Def` gives the field enum
// (named after the record fields) and the layout table; the record holds the
// field texts and turns them into bytes and back.
template <typename Def>
class Record : public Def {
public:
    using Field = typename Def::Field;
    static constexpr auto& Layout = Def::layout;
    static constexpr std::size_t FieldCount = Def::layout.fields.size();
    static constexpr int Length = Def::layout.length();

    QString& operator[](Field f) { return values_[static_cast<std::size_t>(f)]; }
    const QString& operator[](Field f) const { return values_[static_cast<std::size_t>(f)]; }

    static constexpr const char* fieldName(Field f) { return Layout.fields[static_cast<std::size_t>(f)].name; }
    static constexpr int capacity(Field f) { return Layout.fields[static_cast<std::size_t>(f)].capacity; }
    static constexpr int offset(Field f) { return Layout.offset(static_cast<std::size_t>(f)); }

    // Writes every field into `dst` (Length bytes).
    void encodeInto(char* dst) const
    {
        for (std::size_t i = 0; i < FieldCount; ++i)
            fieldtext::encode(dst + Layout.offset(i), Layout.fields[i].capacity, values_[i]);
    }
    QByteArray encode() const
    {
        QByteArray bytes(Length, '\0');
        encodeInto(bytes.data());
        return bytes;
    }

    // Reads every field from `src` (Length bytes).
    static Record decode(const char* src)
    {
        Record r;
        for (std::size_t i = 0; i < FieldCount; ++i)
            r.values_[i] = fieldtext::decode(src + Layout.offset(i), Layout.fields[i].capacity);
        return r;
    }
    static Record decode(const QByteArray& bytes) { return decode(bytes.constData()); }

    // Reads one field of a raw record without decoding the others.
    static QString read(const char* src, Field f)
    {
        const auto i = static_cast<std::size_t>(f);
        return fieldtext::decode(src + Layout.offset(i), Layout.fields[i].capacity);
    }
    // The same, decoded into `buffer`: valid while the buffer is.
    static QStringView read(const char* src, Field f, QChar (&buffer)[255])
    {
        const auto i = static_cast<std::size_t>(f);
        return fieldtext::decodeInto(buffer, src + Layout.offset(i), Layout.fields[i].capacity);
    }

private:
    std::array<QString, FieldCount> values_;
};
