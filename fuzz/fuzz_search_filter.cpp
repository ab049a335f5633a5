// The partial-key filters: any box texts against any field texts. A record
// passes exactly when every box that is not blank occurs in its field, with
// A-Z folded and nothing trimmed. Input: box texts, then 0x01, then field
// texts, each list separated by 0x02, as UTF-8.

#include "FuzzTarget.h"
#include "shared/core/SearchFilter.h"
#include "storage/FieldText.h"

ROTA_FUZZ_TARGET(search_filter)
{
    const QString input = fuzz::text(data, size);
    const qsizetype split = input.indexOf(u'\x01');
    const QStringList boxes = input.left(split < 0 ? input.size() : split).split(u'\x02');
    QStringList fields = split < 0 ? QStringList() : input.mid(split + 1).split(u'\x02');
    while (fields.size() < boxes.size())
        fields.append(QString());

    const SearchFilter filter(boxes);
    bool expected = true;
    int needed = 0;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (fieldtext::trimmed(boxes[i]).isEmpty())
            continue;
        ++needed;
        // Folding A-Z only, character by character: the plain definition.
        QString box = boxes[i];
        QString field = fields[i];
        for (QChar& c : box)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        for (QChar& c : field)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        if (!field.contains(box, Qt::CaseSensitive))
            expected = false;
    }
    FUZZ_CHECK(filter.neededMatches() == needed);
    FUZZ_CHECK(filter.accepts(fields.mid(0, boxes.size())) == expected);
    return 0;
}
