#include "shared/RecordList.h"

#include "shared/ListFind.h"
#include "shared/ListLines.h"
#include "shared/UiPort.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace {

constexpr int kEntryWidth = 1600;

// Draws every entry in Courier New 12 black whatever the list's style says;
// only the selection highlight comes from the style.
class EntryDelegate final : public QStyledItemDelegate {
public:
    explicit EntryDelegate(QWidget* view) : QStyledItemDelegate(view)
    {
        font_.setFamily(QStringLiteral("Courier New"));
        font_.setStyleHint(QFont::TypeWriter);
        font_.setPointSize(12);
        height_ = QFontMetrics(font_, view).height() + 2;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(kEntryWidth, height_);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        opt.index = index;
        opt.text.clear();
        opt.features = QStyleOptionViewItem::None;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(font_);
        painter->setPen(selected ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                                 : QColor(Qt::black));
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    QFont font_;
    int height_ = 0;
};

} // namespace

RecordList::RecordList(QWidget* parent) : QListView(parent), model_(new QStringListModel(this))
{
    setObjectName(QStringLiteral("lstRecords"));
    setModel(model_);
    setItemDelegate(new EntryDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT lineDoubleClicked(index.row());
    });
}

void RecordList::setLines(QStringList lines, bool sort)
{
    if (sort)
        sortListLines(lines);
    model_->setStringList(lines);
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

void RecordList::clearLines()
{
    model_->setStringList({});
}

int RecordList::count() const
{
    return model_->rowCount();
}

QString RecordList::line(int row) const
{
    return model_->index(row).data(Qt::DisplayRole).toString();
}

QStringList RecordList::lines() const
{
    return model_->stringList();
}

int RecordList::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void RecordList::selectRow(int row)
{
    const QModelIndex index = model_->index(row);
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    const int left = horizontalScrollBar()->value();
    scrollTo(index);
    horizontalScrollBar()->setValue(left); // move down to the entry, not sideways
}

QString RecordList::selectedText() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : line(row);
}

void ListFinder::findNext(QWidget* parent, RecordList* list, const QString& findText)
{
    const FindOutcome outcome = findInList(list->lines(), list->selectedRow(), findText, last_);
    if (outcome.listEmpty) {
        ui::notice(parent, QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    list->selectRow(outcome.selected);
    last_ = outcome.lastFindText;
}
