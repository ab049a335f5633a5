/*
 * Shows one line per record in a single-selection list view, backed by a list model that serves
 * either ready-made entries or stored lines built on request, and drawn by a fixed-font delegate.
 * The list's setters replace the whole model content through a model reset and then scroll back to
 * the top-left. Callers address rows by index, while each row's position and alert flag come from
 * model roles. ListFinder reaches the model as a friend to search it. rebuildKeepingSelection puts
 * a selection back by record position after the content is replaced.
 */
#include "shared/RecordList.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/core/ListFind.h"
#include "shared/core/ListOrder.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Every row reports this width, so the content is wider than most windows and the always-on
// horizontal bar scrolls it.
constexpr int kEntryWidth = 1600;

// Draws every entry in Courier New 12 black whatever the list's style says;
// only the selection highlight comes from the style.
class EntryDelegate final : public QStyledItemDelegate {
public:
    // The row height is fixed once from the font: its line height plus 2 pixels. With uniform item
    // sizes the view can take one row's hint for all rows.
    explicit EntryDelegate(QWidget* view) : QStyledItemDelegate(view)
    {
        font_ = look::courier(12);
        height_ = QFontMetrics(font_, view).height() + 2;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(kEntryWidth, height_);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style draws only the row panel, so the selection and hover background follow the
        // style. Clearing the text and the features keeps the style from drawing any text, icon or
        // check of its own.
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
        // Selected rows take the palette's active highlighted-text colour even when the view lacks
        // focus. Unselected alert rows use the look's overdue colour, and all others are black.
        const QColor ink = index.data(RecordList::AlertRole).toBool() ? look::colour(u"overdue") : QColor(Qt::black);
        painter->setPen(selected ? option.palette.color(QPalette::Active, QPalette::HighlightedText) : ink);
        // The text starts 2 pixels in from the left edge, stays on one line and is centred
        // vertically.
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    QFont font_;
    int height_ = 0;
};

} // namespace

// The entries of a RecordList: the line as the display role, the record's
// position as RecordList::PositionRole. The lines are either made beforehand
// (entries) or made from their records when asked for (stored lines).
class RecordListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Rows exist only under the invisible root; any valid parent has none.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(count()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows past the count give an empty variant instead of reaching the lists.
        if (!index.isValid() || index.row() >= count())
            return {};
        switch (role) {
        case Qt::DisplayRole: return line(index.row());
        case RecordList::PositionRole: return position(index.row());
        case RecordList::AlertRole: return alert(index.row());
        default: return {};
        }
    }

    void setEntries(QList<ListEntry> entries)
    {
        beginResetModel();
        entries_ = std::move(entries);
        stored_ = {};
        endResetModel();
    }
    void setStoredLines(StoredLines lines)
    {
        beginResetModel();
        entries_ = {};
        stored_ = std::move(lines);
        endResetModel();
    }

    // Stored lines take precedence whenever they are set; each model setter also clears the other
    // source.
    qsizetype count() const { return stored_.isSet() ? stored_.count() : entries_.size(); }
    QString line(qsizetype row) const { return stored_.isSet() ? stored_.line(row) : entries_.at(row).line; }
    int position(qsizetype row) const { return stored_.isSet() ? stored_.position(row) : entries_.at(row).position; }
    // Stored lines carry no alert, so their rows are never drawn in the alert colour.
    bool alert(qsizetype row) const { return !stored_.isSet() && entries_.at(row).alert; }

    // selected is the view's selected row, or -1 when nothing is selected.
    FindOutcome find(int selected, const QString& findText, const QString& lastFindText) const
    {
        return stored_.isSet() ? findInList(stored_, selected, findText, lastFindText)
                               : findInList(entries_, selected, findText, lastFindText);
    }

private:
    QList<ListEntry> entries_;
    StoredLines stored_;
};

// The model is a child of the list, so it lives as long as the view.
RecordList::RecordList(QWidget* parent) : QListView(parent), model_(new RecordListModel(this))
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
    // A double click on empty space carries an invalid index and emits nothing.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT lineDoubleClicked(index.row());
    });
}

void RecordList::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only plain Enter counts. The keypad Enter arrives with KeypadModifier, which is masked out
    // here, while Shift or Ctrl with Enter go to the base view.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        int row = selectedRow();
        // With nothing selected, the row holding the focus frame is selected first, so that
        // selectedRow agrees with the emitted row.
        if (row < 0 && currentIndex().isValid()) {
            row = currentIndex().row();
            selectRow(row);
        }
        if (row >= 0) {
            event->accept();
            Q_EMIT lineDoubleClicked(row);
            return;
        }
    }
    // Every other key, arrows and typing included, keeps the view's own behaviour.
    QListView::keyPressEvent(event);
}

void RecordList::setEntries(QList<ListEntry> entries, bool sort)
{
    if (sort)
        sortListEntries(entries);
    // The model reset drops the selection; the scroll is then put back to the first line and the
    // left edge.
    model_->setEntries(std::move(entries));
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

void RecordList::setLines(const QStringList& lines, bool sort)
{
    QList<ListEntry> entries;
    entries.reserve(lines.size());
    for (const QString& line : lines)
        entries.append(ListEntry{line, 0});
    setEntries(std::move(entries), sort);
}

void RecordList::setStoredLines(StoredLines lines)
{
    model_->setStoredLines(std::move(lines));
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

void RecordList::clearLines()
{
    // Unlike the setters, clearing leaves the scroll bars where they were.
    model_->setEntries({});
}

int RecordList::count() const
{
    return int(model_->count());
}

bool RecordList::alert(int row) const
{
    // Out-of-range rows give false without reaching the model.
    return row >= 0 && row < model_->count() && model_->alert(row);
}

QString RecordList::line(int row) const
{
    return row >= 0 && row < model_->count() ? model_->line(row) : QString();
}

QStringList RecordList::lines() const
{
    QStringList out;
    out.reserve(model_->count());
    // With stored lines, each line is made from its record here, one per row.
    for (qsizetype row = 0; row < model_->count(); ++row)
        out.append(model_->line(row));
    return out;
}

int RecordList::position(int row) const
{
    return row >= 0 && row < model_->count() ? model_->position(row) : 0;
}

int RecordList::selectedRow() const
{
    // Single selection of whole rows leaves at most one index here; an empty selection gives -1.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void RecordList::selectRow(int row)
{
    // index() is invalid for a negative row or for one past the end, and in that case the
    // selection is emptied instead.
    const QModelIndex index = model_->index(row);
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    // ClearAndSelect on the current index moves the focus frame and the selection together.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    const int left = horizontalScrollBar()->value();
    scrollTo(index);
    horizontalScrollBar()->setValue(left); // move down to the entry, not sideways
}

void RecordList::rebuildKeepingSelection(const std::function<void()>& rebuild)
{
    // These values are captured before the rebuild, because the rebuild resets the model and loses
    // both the selection and the scroll.
    const int position = selectedPosition();
    const QString text = selectedText();
    const bool hadSelection = selectedRow() >= 0;
    const int scrolled = verticalScrollBar()->value();
    rebuild();
    // The scroll bar clamps this value to its new range, so a shorter list ends scrolled as far as
    // it can go.
    verticalScrollBar()->setValue(scrolled);
    // A rebuild that selected an entry itself knew better.
    if (!hadSelection || selectedRow() >= 0)
        return;
    // The first match wins. Example: if position 42 was selected, the first row whose position is
    // 42 is selected. If the position was 0, the first row whose line equals the old text is
    // selected, so among equal lines the topmost is taken.
    for (int row = 0, n = count(); row < n; ++row) {
        if (position > 0 ? this->position(row) == position : line(row) == text) {
            selectRow(row);
            return;
        }
    }
}

QString RecordList::selectedText() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : line(row);
}

int RecordList::selectedPosition() const
{
    const int row = selectedRow();
    return row < 0 ? 0 : position(row);
}

void ListFinder::findNext(QWidget* parent, RecordList* list, const QString& findText)
{
    // Friend access lets the search run over whichever source the model holds.
    const FindOutcome outcome = list->model_->find(list->selectedRow(), findText, last_);
    // An empty list leaves last_ and the selection unchanged.
    if (outcome.listEmpty) {
        ui::notice(parent, QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    // A row outside the list makes selectRow clear the selection.
    list->selectRow(outcome.selected);
    last_ = outcome.lastFindText;
}
