// DayMonthPicker: one end of the summary interval, picked as a day and a month of the chosen year.

#include "summary/DayMonthPicker.h"

#include "shared/FieldStyle.h"
#include "summary/core/SummaryRules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QLabel* caption(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setProperty("caption", true);
    return l;
}

// A day or month box: editable, so that it shows the text it holds, but with
// nothing typed ever inserted into its list.
QComboBox* pickBox(const char* name, PickBox kind, int maxLength, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(pickBoxItems(kind));
    box->setMaxVisibleItems(12);
    box->lineEdit()->setMaxLength(maxLength);
    box->setFont(cardFieldFont());
    box->setMinimumHeight(32);
    box->setCurrentIndex(-1);
    box->clearEditText();
    return box;
}

void empty(QComboBox* box)
{
    box->setCurrentIndex(-1);
    box->clearEditText();
}

} // namespace

DayMonthPicker::DayMonthPicker(const Names& names, const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setObjectName(QLatin1String(names.group));
    dayCaption_ = caption(names.dayCaption, QStringLiteral("Giorno:"), this);
    day_ = pickBox(names.day, PickBox::Day, 2, this);
    day_->setFixedWidth(68);
    monthCaption_ = caption(names.monthCaption, QStringLiteral("Mese:"), this);
    month_ = pickBox(names.month, PickBox::Month, 9, this); // "Settembre"
    month_->setFixedWidth(150);
    year_ = new QLabel(QStringLiteral("ANNO"), this);
    year_->setObjectName(QLatin1String(names.year));
    year_->setMinimumWidth(60);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 0);
    row->setSpacing(6);
    row->addWidget(dayCaption_);
    row->addWidget(day_);
    row->addSpacing(8);
    row->addWidget(monthCaption_);
    row->addWidget(month_);
    row->addSpacing(8);
    row->addWidget(year_);

    for (QComboBox* box : {day_, month_}) {
        box->installEventFilter(this);
        box->view()->installEventFilter(this);
    }
}

void DayMonthPicker::clear()
{
    empty(day_);
    empty(month_);
}

QComboBox* DayMonthPicker::boxOf(QObject* watched) const
{
    if (watched == day_)
        return day_;
    if (watched == month_)
        return month_;
    return nullptr;
}

bool DayMonthPicker::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    QComboBox* box = boxOf(watched);
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (box) {
            switch (pickBoxKey(key->key(), key->modifiers() & Qt::AltModifier)) {
            case PickBoxKey::Pass: return false;
            case PickBoxKey::Swallow: return true;
            case PickBoxKey::Clear: empty(box); return true;
            case PickBoxKey::NextField:
                if (box == day_)
                    month_->setFocus(Qt::TabFocusReason);
                else
                    Q_EMIT monthEntered();
                return true;
            }
        }
        // In an open list with no item chosen, Down goes to the first item
        // (the list would otherwise start from its first row and skip it).
        for (QComboBox* pick : {day_, month_}) {
            QAbstractItemView* list = pick->view();
            if (watched == list && key->key() == Qt::Key_Down && pick->currentIndex() < 0
                && !list->selectionModel()->hasSelection()) {
                list->setCurrentIndex(pick->model()->index(0, 0));
                return true;
            }
        }
    } else if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && box) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (type == QEvent::FocusIn) {
                // About to take the focus: the list shows no item chosen, the text stays.
                const QString text = box->currentText();
                box->setCurrentIndex(-1);
                box->setEditText(text);
            } else if (!pickBoxKeeps(box == day_ ? PickBox::Day : PickBox::Month, box->currentText())) {
                empty(box);
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
