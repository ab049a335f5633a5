// AccessibleNames: the names a screen reader (Orca) speaks for the boxes and picture commands of a window.

#include "shared/AccessibleNames.h"

#include "shared/PictureButton.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace accessible {

namespace {

bool isBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

// A picture that cannot be clicked is decoration: it is reported as a graphic and gets no name.
bool isPictureCommand(const QWidget* w)
{
    const auto* picture = qobject_cast<const PictureButton*>(w);
    return picture && picture->isClickable();
}

QString labelText(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    // A widget that is not a label yields an empty string, so callers go on to their next source.
    return label ? spokenCaption(label->text()) : QString();
}

// The layout under `layout` (itself included) that holds `w` directly.
QLayout* layoutHolding(QLayout* layout, const QWidget* w)
{
    if (!layout)
        return nullptr;
    // indexOf sees only direct items; nested layouts are searched through itemAt(i)->layout(),
    // which is null for a widget item and so ends that branch at once.
    if (layout->indexOf(const_cast<QWidget*>(w)) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* found = layoutHolding(layout->itemAt(i)->layout(), w))
            return found;
    }
    return nullptr;
}

// The caption beside (left) or above `w` in the layout that holds it.
QString captionInLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    QLayout* layout = parent ? layoutHolding(parent->layout(), w) : nullptr;
    if (!layout)
        return {};
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        // In a form layout only the label of the field's own row counts; there is no fallback to
        // the previous item.
        if (QWidget* label = form->labelForField(const_cast<QWidget*>(w)))
            return labelText(label);
        return {};
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(const_cast<QWidget*>(w)), &row, &column, &rowSpan, &columnSpan);
        // A grid tries the cell to the left first, then the cell above, and skips cells off the
        // first row or column; the first non-empty label wins.
        for (const auto& [r, c] : {std::pair{row, column - 1}, std::pair{row - 1, column}}) {
            if (r < 0 || c < 0)
                continue;
            if (QLayoutItem* item = grid->itemAtPosition(r, c); item && item->widget()) {
                if (const QString text = labelText(item->widget()); !text.isEmpty())
                    return text;
            }
        }
        return {};
    }
    // In other layouts the caption is the item just before w, so w at index 0 has none.
    const int index = layout->indexOf(const_cast<QWidget*>(w));
    if (index > 0) {
        if (QLayoutItem* item = layout->itemAt(index - 1); item && item->widget())
            return labelText(item->widget());
    }
    return {};
}

// A hint as a name: without the keys that run the command ("Salva la scheda. (Ctrl+S)").
QString withoutKeys(const QString& hint)
{
    // Only the last parenthesised group is removed: "Apri (file) (Ctrl+O)" becomes "Apri (file)".
    static const QRegularExpression keys(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString text = hint;
    text.remove(keys);
    return spokenCaption(text);
}

QString captionOf(const QWidget* control, const QList<QLabel*>& labels)
{
    // A label made a buddy of the control is the first source tried, ahead of any layout position.
    for (const QLabel* label : labels) {
        if (label->buddy() == control) {
            if (const QString text = spokenCaption(label->text()); !text.isEmpty())
                return text;
        }
    }
    // A picture command is named by its hint: what stands beside it on a
    // toolbar (the position of the card) is no caption of it.
    if (isPictureCommand(control))
        return control->toolTip().isEmpty() ? wordsOfName(control->objectName()) : withoutKeys(control->toolTip());
    // The box itself, or the frame around it (the yellow focus frame), sits by its caption.
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (const QString text = captionInLayout(w); !text.isEmpty())
            return text;
        // The control itself is always tried, but the walk stops after any enclosing widget whose
        // layout holds more than one item.
        if (w != control && w->layout() && w->layout()->count() > 1)
            break; // a panel of several controls: its caption is not this box's
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control); edit && !edit->placeholderText().isEmpty())
        return spokenCaption(edit->placeholderText());
    if (!control->toolTip().isEmpty())
        return withoutKeys(control->toolTip());
    return wordsOfName(control->objectName());
}

// A picture command is a button to a screen reader, which can press it.
class PictureButtonAccessible final : public QAccessibleWidget {
public:
    explicit PictureButtonAccessible(PictureButton* button) : QAccessibleWidget(button, QAccessible::Button) { }

    // Adding the press action lets a screen reader list it and invoke it through doAction.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<PictureButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* pictureButtonInterface(const QString& key, QObject* object)
{
    // The factory is asked for every class key; returning nullptr for other keys leaves those to
    // Qt's other factories.
    if (key != QLatin1String("PictureButton") || !object || !object->isWidgetType())
        return nullptr;
    auto* button = static_cast<PictureButton*>(object);
    if (!button->isClickable())
        return new QAccessibleWidget(button, QAccessible::Graphic);
    return new PictureButtonAccessible(button);
}

class NameOnShow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every Show event in the program passes through this application filter, but only a
        // window's Show renames it. Returning false still delivers the event.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                nameControls(w);
        }
        return false;
    }
};

} // namespace

QString spokenCaption(const QString& caption)
{
    QString text = Qt::mightBeRichText(caption) ? QTextDocumentFragment::fromHtml(caption).toPlainText() : caption;
    // A single "&" is dropped, and "&&" becomes "&": the first "&" is followed by "&", so only the
    // second is removed.
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    text.remove(mnemonic);
    text = text.simplified();
    // Colons are chopped before trimming, so "Nome :" becomes "Nome ", and then "Nome".
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString wordsOfName(const QString& objectName)
{
    // Only one lowercase prefix, at the very start, is removed.
    static const QRegularExpression prefix(QStringLiteral("^(txt|lbl|cmd|btn|img|ico|chk|cbo|cmb|lst|grd|imp|lnk)"));
    QString name = objectName;
    name.remove(prefix);
    // Trailing digits go: "imgCancella01" becomes "Cancella".
    static const QRegularExpression number(QStringLiteral("\\d+$"));
    name.remove(number);
    QString words;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('_')) {
            words += QLatin1Char(' ');
            continue;
        }
        // A space goes only before a capital that follows a non-capital, so a run of capitals
        // stays one word: "lblIDCard" gives "IDCard".
        if (i > 0 && c.isUpper() && !name.at(i - 1).isUpper())
            words += QLatin1Char(' ');
        words += c;
    }
    return words.simplified();
}

void nameControls(QWidget* window)
{
    if (!window)
        return;
    // The labels are collected once per window, for the buddy search of every control.
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!isBox(control) && !isPictureCommand(control))
            continue;
        // The edit line inside a spin box or a combo box speaks through its owner.
        if (control->objectName().startsWith(QLatin1String("qt_")) || isBox(control->parentWidget()))
            continue;
        // An existing name is never replaced, including one set by an earlier run, so a run after
        // a caption changes keeps the old name.
        if (control->accessibleName().isEmpty())
            control->setAccessibleName(captionOf(control, labels));
        if (control->accessibleDescription().isEmpty() && !control->toolTip().isEmpty())
            control->setAccessibleDescription(spokenCaption(control->toolTip()));
    }
}

void nameControlsOfShownWindows()
{
    // The static filter makes later calls do nothing; with no application yet nothing is
    // installed, and a later call can still do it.
    static NameOnShow* filter = nullptr;
    if (filter || !qApp)
        return;
    // Parenting the filter to qApp deletes it along with the application.
    filter = new NameOnShow(qApp);
    qApp->installEventFilter(filter);
    QAccessible::installFactory(pictureButtonInterface);
}

} // namespace accessible
