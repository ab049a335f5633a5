#include "shared/CardFields.h"

#include "platform/UiPort.h"
#include "shared/core/CardRules.h"

#include <QLineEdit>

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
