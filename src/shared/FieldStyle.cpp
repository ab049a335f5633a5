#include "shared/FieldStyle.h"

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
                                   "selection-background-color: #3875d7; selection-color: white; }")
                        .arg(rest, border);
    if (tint != FieldTint::Total)
        sheet += QStringLiteral(" QLineEdit:focus { background-color: %1; }")
                     .arg(QColor::fromRgba(fieldcolor::Focused).name());
    box->setStyleSheet(sheet);
    box->setProperty("fieldTint", static_cast<int>(tint));
}

QFont cardFieldFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(12);
    font.setBold(true);
    return font;
}
