#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <utility>
#include <vector>

// The partial-key filters of the searches and of the summary: each box holds a
// text typed by the user and is matched against one field of the record.
//
// A box matches its field when the box text (not trimmed) occurs in the field
// text with A-Z folded. A box that is blank once trimmed is no filter at all;
// a record passes when every other box matches its field, so with every box
// blank every record passes. A box holding only spaces is therefore ignored,
// whether its spaces occur in the field or not.
class SearchFilter {
public:
    SearchFilter() = default;
    explicit SearchFilter(const QStringList& boxTexts);

    void addBox(const QString& boxText);

    int boxCount() const { return static_cast<int>(boxes_.size()); }
    // The number of boxes that must match: the boxes that are not blank.
    int neededMatches() const { return needed_; }
    // Whether box `box` filters anything (its text is not blank).
    bool isActive(int box) const { return boxes_[static_cast<std::size_t>(box)].active; }
    // Whether the text of box `box` occurs in `field` (A-Z folded).
    bool matches(int box, QStringView field) const;

    // `fieldAt(i)` gives the field text for box i; it is called only for the
    // active boxes, in box order, and no further than the first miss.
    template <typename FieldAt>
    bool accepts(const FieldAt& fieldAt) const
    {
        for (int i = 0; i < boxCount(); ++i) {
            if (isActive(i) && !matches(i, fieldAt(i)))
                return false;
        }
        return true;
    }
    // `fieldTexts` in box order.
    bool accepts(const QStringList& fieldTexts) const;

private:
    struct Box {
        QString folded;
        bool active = false;
    };
    std::vector<Box> boxes_;
    int needed_ = 0;
};

// One-off form: pairs of (box text, field text).
bool filterPasses(std::initializer_list<std::pair<QString, QString>> boxAndField);
