#include "shared/FieldStyle.h"

#include <QFocusEvent>
#include <QLineEdit>

QColor fieldBackground(FieldTint tint)
{
    switch (tint) {
    case FieldTint::AliceBlue: return QColor::fromRgba(fieldcolor::AliceBlue);
    case FieldTint::White: return QColor::fromRgba(fieldcolor::White);
    case FieldTint::Total: return QColor::fromRgba(fieldcolor::Total);
    }
    return QColor::fromRgba(fieldcolor::White);
}

void styleField(QLineEdit* box, FieldTint tint)
{
    const QString rest = fieldBackground(tint).name();
    const QString border = QColor::fromRgba(fieldcolor::Border).name();
    // The box's own sheet: the focus colour comes from the :focus state, so
    // no code has to follow the focus.
    QString sheet = QStringLiteral("QLineEdit { background-color: %1; color: black; border: 1px solid %2; "
                                   "border-radius: 2px; padding: 1px 4px; "
                                   "selection-background-color: @selection; selection-color: white; }")
                        .arg(rest, border);
    if (tint != FieldTint::Total)
        sheet += QStringLiteral(" QLineEdit:focus { background-color: %1; }")
                     .arg(QColor::fromRgba(fieldcolor::Focused).name());
    box->setStyleSheet(look::sheet(sheet));
    box->setProperty("fieldTint", static_cast<int>(tint));
}

QFont cardFieldFont()
{
    return look::verdana(12, true);
}

QString textKeptByTyping(const QLineEdit* box)
{
    QString text = box->text();
    if (box->hasSelectedText())
        text.remove(box->selectionStart(), box->selectedText().size());
    return text;
}

namespace {

// Selects the box's text when the box gains the focus. A click that gives the
// focus would place the caret and drop the selection on its press, so after
// such a click the selection is made when the button is released.
class SelectOnEntry final : public QObject {
public:
    explicit SelectOnEntry(QLineEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                break; // coming back from another window is not entering the box
            clicked_ = reason == Qt::MouseFocusReason;
            box_->selectAll();
            break;
        }
        case QEvent::MouseButtonRelease:
            if (clicked_) {
                clicked_ = false;
                if (!box_->hasSelectedText()) // a drag chose its own selection
                    box_->selectAll();
            }
            break;
        case QEvent::FocusOut: clicked_ = false; break;
        default: break;
        }
        return false;
    }

private:
    QLineEdit* box_;
    bool clicked_ = false;
};

} // namespace

void selectTextOnEntry(QLineEdit* box)
{
    new SelectOnEntry(box);
}
