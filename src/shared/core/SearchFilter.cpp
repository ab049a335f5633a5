/*
 * Builds the filter's boxes from the typed texts, folding each text once up front, and tests
 * records by handing accepts the field for each box index; filterPasses makes a throwaway filter
 * from paired box and field texts.
 */
#include "shared/core/SearchFilter.h"

#include "shared/core/TextFold.h"
#include "storage/FieldText.h"

SearchFilter::SearchFilter(const QStringList& boxTexts)
{
    boxes_.reserve(static_cast<std::size_t>(boxTexts.size()));
    for (const QString& text : boxTexts)
        addBox(text);
}

void SearchFilter::addBox(const QString& boxText)
{
    Box box;
    box.folded = foldAZLower(boxText);
    // Blankness is judged on the trimmed text, but the folded text keeps its spaces for matching.
    box.active = !fieldtext::trimmed(boxText).isEmpty();
    if (box.active)
        ++needed_;
    boxes_.push_back(std::move(box));
}

bool SearchFilter::matches(int box, QStringView field) const
{
    return containsFolded(field, boxes_[static_cast<std::size_t>(box)].folded);
}

bool SearchFilter::accepts(const QStringList& fieldTexts) const
{
    // fieldTexts needs an entry at every active box's index.
    return accepts([&](int i) { return QStringView(fieldTexts.at(i)); });
}

bool filterPasses(std::initializer_list<std::pair<QString, QString>> boxAndField)
{
    SearchFilter filter;
    QStringList fields;
    for (const auto& [box, field] : boxAndField) {
        filter.addBox(box);
        fields.append(field);
    }
    return filter.accepts(fields);
}
