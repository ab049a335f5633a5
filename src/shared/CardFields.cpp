/*
 * Checks and reshapes the line edits that the card windows share; each rule comes from cardrules,
 * and only the focus, the warnings and the text of the boxes are handled here. The date and time
 * checks share one flag, raised while a warning is shown and the focus is put back, so focus moves
 * that the check itself causes never start a second check.
 */
#include "shared/CardFields.h"

#include "platform/UiPort.h"
#include "shared/core/CardRules.h"

#include <QLineEdit>
#include <QTimer>

namespace {

// Set while a check warns and puts the focus back: the focus leaving other
// boxes meanwhile is not the user leaving them.
bool g_returningFocus = false;

} // namespace

bool holdsAcceptable(const QLineEdit* box, BoxForm form)
{
    return form == BoxForm::Date ? cardrules::dateBoxAcceptable(box->text())
                                 : cardrules::timeBoxAcceptable(box->text());
}

bool checkFormBox(QWidget* owner, QLineEdit* box, BoxForm form, const QString& caption)
{
    if (holdsAcceptable(box, form))
        return true;
    // Raised before the warning, whose dialog takes the focus away from other boxes, and lowered
    // only once the focus is back in this box.
    g_returningFocus = true;
    ui::warning(
        owner, form == BoxForm::Date ? cardrules::impossibleDateText(caption) : cardrules::impossibleTimeText(caption));
    box->setFocus(Qt::OtherFocusReason);
    if (!box->isReadOnly())
        box->selectAll();
    g_returningFocus = false;
    return false;
}

void checkWhenLeft(QWidget* owner, QLineEdit* box, BoxForm form, const QString& caption)
{
    if (g_returningFocus)
        return;
    // Deferred to the event loop so the focus has reached its new control first; a box that has
    // the focus again, or has been hidden, is not checked.
    QTimer::singleShot(0, box, [owner, box, form, caption] {
        if (g_returningFocus || box->hasFocus() || !box->isVisible())
            return;
        checkFormBox(owner, box, form, caption);
    });
}

void typeDateDigit(QLineEdit* box, int qtKey)
{
    // Qt's key codes for the digits are consecutive, so Qt::Key_7 minus Qt::Key_0 gives 7 and the
    // character '7'.
    box->setText(cardrules::dateAfterDigit(box->text(), QChar(u'0' + (qtKey - Qt::Key_0))));
}

void keepPlateForm(QLineEdit* box)
{
    const QString text = box->text();
    const cardrules::PlateBox plate = cardrules::plateAfterChange(text, box->cursorPosition());
    if (plate.text == text)
        return;
    box->setText(plate.text);
    box->setCursorPosition(plate.caret);
}

bool requireFilled(QWidget* owner, const std::vector<std::pair<QLineEdit*, QString>>& boxes)
{
    QStringList texts;
    texts.reserve(qsizetype(boxes.size()));
    for (const auto& [box, warning] : boxes)
        texts.append(box->text());
    const int blank = cardrules::firstBlank(texts);
    if (blank < 0)
        return true;
    const auto& [box, warning] = boxes[std::size_t(blank)];
    ui::warning(owner, warning);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}
