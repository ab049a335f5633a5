// Calendario: the calendar window that fills a date box of a card (TfrmCalendario).

#include "shared/Calendario.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/WindowRegistry.h"
#include "shared/core/Dates.h"
#include "shared/core/Environment.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Maps each tag that a caller puts in lblMemory to a card and to the object name of the QLineEdit
// to fill. Lookups scan the table linearly, and the first match wins.
constexpr CalendarTarget kTargets[] = {
    {"autoparco_lettura", CalendarCard::Autoparco, "txtLettura"},
    {"autoparco_scadrevisione", CalendarCard::Autoparco, "txtScadRevisione"},
    {"autoparco_scadtagliando", CalendarCard::Autoparco, "txtScadTagliando"},
    {"autoparco_scadassicurazione", CalendarCard::Autoparco, "txtScadAssicurazione"},
    {"autoparco_scadbollo", CalendarCard::Autoparco, "txtScadBollo"},
    {"datapartenza", CalendarCard::Servizi, "txtDataPartenza"},
    {"datarientro", CalendarCard::Servizi, "txtDataRientro"},
    {"datarif01", CalendarCard::Servizi, "txtDataRif01"},
    {"datarif02", CalendarCard::Servizi, "txtDataRif02"},
    {"datarif03", CalendarCard::Servizi, "txtDataRif03"},
    {"datarif04", CalendarCard::Servizi, "txtDataRif04"},
    {"datarif05", CalendarCard::Servizi, "txtDataRif05"},
};

// Looks up the card's open window in the window registry.
QWidget* cardWindow(CalendarCard card)
{
    switch (card) {
    case CalendarCard::Autoparco: return windows::find(AppWindow::Autoparco);
    case CalendarCard::Servizi: return windows::find(AppWindow::Servizi);
    }
    // Reached only for a value outside the enum, since each enumerator returns above.
    return nullptr;
}

// The date box that `tag` names, or nullptr.
QLineEdit* targetBox(const QString& tag)
{
    for (const CalendarTarget& target : kTargets) {
        if (tag != QLatin1String(target.tag))
            continue;
        QWidget* card = cardWindow(target.card);
        // Stops at the first matching tag even when the card or the box is not found, returning
        // nullptr in both cases.
        return card ? card->findChild<QLineEdit*>(QLatin1String(target.box)) : nullptr;
    }
    return nullptr;
}

} // namespace

// Exposes the same table that the lookups scan, so its order is the comparison order.
std::span<const CalendarTarget> calendarTargets()
{
    return kTargets;
}

TfrmCalendario::TfrmCalendario(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmCalendario"));
    setWindowTitle(QStringLiteral(" Importazione data"));
    // A title bar without buttons: the dialog closes through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Lets the #TfrmCalendario background rule of the sheet paint the dialog's own area.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral(
        "#TfrmCalendario { background: @page; }"
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: @calendarHead; }"
        "QCalendarWidget QToolButton { color: white; font-weight: bold; font-size: 11pt; background: transparent;"
        " border: none; padding: 3px 8px; }"
        "QCalendarWidget QToolButton:hover { background: @calendarHover; border-radius: 3px; }"
        "QCalendarWidget QToolButton::menu-indicator { image: none; }"
        "QCalendarWidget QSpinBox { font-weight: bold; font-size: 11pt; }"
        "QCalendarWidget QAbstractItemView { font-size: 10pt; selection-background-color: @calendarHead;"
        " selection-color: white; outline: 0; }"
        "QCalendarWidget QAbstractItemView:disabled { color: @disabledText; }")));

    auto* lblIstruzioni = new QLabel(QStringLiteral("Importare una data:"), this);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    QFont bold = lblIstruzioni->font();
    bold.setBold(true);
    bold.setPointSize(10);
    lblIstruzioni->setFont(bold);

    calAppuntamenti = new QCalendarWidget(this);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    calAppuntamenti->setGridVisible(true);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calAppuntamenti->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calAppuntamenti->setFixedSize(340, 240);
    // Only the years a date of the program may fall in: a year typed into the
    // calendar's own box cannot go beyond them.
    calAppuntamenti->setDateRange(QDate(kFirstYear, 1, 1), QDate(kLastYear, 12, 31));
    // The month arrows in the program's own pictures, readable on the blue bar.
    const std::pair<const char*, const char*> arrows[]
        = {{"qt_calendar_prevmonth", ":/indietro.svg"}, {"qt_calendar_nextmonth", ":/avanti.svg"}};
    // An arrow not found under these names is skipped and keeps its default icon.
    for (const auto& [name, picture] : arrows) {
        if (auto* arrow = calAppuntamenti->findChild<QToolButton*>(QLatin1String(name))) {
            arrow->setIcon(QIcon(QLatin1String(picture)));
            arrow->setIconSize(QSize(22, 22));
        }
    }
    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    header.setForeground(look::colour(u"calendarHead"));
    header.setBackground(look::colour(u"calendarDays"));
    calAppuntamenti->setHeaderTextFormat(header);
    // Today is marked bold and underlined and selected here; showEvent later replaces the
    // selection with the box's date when the box holds a valid one.
    const QDate today = env::today();
    QTextCharFormat todayFormat;
    todayFormat.setFontWeight(QFont::Bold);
    todayFormat.setFontUnderline(true);
    calAppuntamenti->setDateTextFormat(today, todayFormat);
    calAppuntamenti->setSelectedDate(today);

    // Hidden holder of the calendar tag. openCalendar sets it, and showEvent and
    // btnImportaDataClick read it whenever no target box is set.
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->setVisible(false);

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    // Only Importa is the default button, so Return pressed in the dialog imports rather than
    // cancels.
    btnAnnulla->setAutoDefault(false);
    btnAnnulla->setMinimumWidth(100);
    btnImportaData = new QPushButton(QStringLiteral("Importa"), this);
    btnImportaData->setObjectName(QStringLiteral("btnImportaData"));
    btnImportaData->setDefault(true);
    btnImportaData->setMinimumWidth(100);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnImportaData);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(lblIstruzioni);
    column->addWidget(calAppuntamenti);
    column->addLayout(buttons);
    // SetFixedSize fixes the dialog at the layout's size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
    // A double click on a day imports it, as Importa does.
    connect(calAppuntamenti, &QCalendarWidget::activated, this, &TfrmCalendario::btnImportaDataClick);
}

void TfrmCalendario::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show requested by the program resets the selection; a spontaneous show from the
    // window system keeps the day already picked.
    if (!event->spontaneous()) {
        // The calendar opens on the date the box already holds; on today when it holds none.
        bool ok = false;
        // A directly set box wins over the tag. The QPointer reads null once that box is
        // destroyed, and the tag is tried then.
        const QLineEdit* box = targetBox_ ? targetBox_.data() : targetBox(lblMemory->text());
        // ok stays false when no box is found or its text does not parse, and in both cases the
        // calendar falls back to today.
        const QDate held = box ? parseDate(box->text(), ok) : QDate();
        calAppuntamenti->setSelectedDate(ok ? held : env::today());
    }
    // Recentred on the owner's top-level frame at each show, after the base showEvent has given
    // the dialog its frame size.
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    // Focus on the grid lets the arrow keys move the day, and Return fires activated, which
    // imports it.
    calAppuntamenti->setFocus();
}

void TfrmCalendario::btnImportaDataClick()
{
    // A set target box takes precedence; it is filled even if lblMemory also holds a tag.
    if (targetBox_) {
        // Zero-padded day and month, so day 7 of month 3 is written as 07/03 followed by the
        // four-digit year.
        targetBox_->setText(calAppuntamenti->selectedDate().toString(QStringLiteral("dd/MM/yyyy")));
        accept();
        return;
    }
    // Same first-match scan as targetBox. A matched tag closes the dialog even when its card or
    // box is missing, while an unknown tag leaves it open.
    const QString tag = lblMemory->text();
    for (const CalendarTarget& target : kTargets) {
        if (tag != QLatin1String(target.tag))
            continue;
        QWidget* card = cardWindow(target.card);
        if (auto* box = card ? card->findChild<QLineEdit*>(QLatin1String(target.box)) : nullptr)
            box->setText(calAppuntamenti->selectedDate().toString(QStringLiteral("dd/MM/yyyy")));
        accept();
        return;
    }
}

// Held in a QPointer, so a box destroyed while the dialog is open reads as null rather than
// dangling.
void TfrmCalendario::setTargetBox(QLineEdit* box)
{
    targetBox_ = box;
}

void TfrmCalendario::btnAnnullaClick()
{
    reject();
}

// The dialog is a local object: it exists only for the modal run and is destroyed when the
// function returns.
void openCalendarFor(QWidget* owner, QLineEdit* box)
{
    TfrmCalendario dialog(owner);
    dialog.setTargetBox(box);
    ui::runModal(dialog);
}

// The tag goes into lblMemory before the modal run, so showEvent can preselect the date already in
// the box.
void openCalendar(QWidget* owner, const QString& tag)
{
    TfrmCalendario dialog(owner);
    dialog.lblMemory->setText(tag);
    ui::runModal(dialog);
}
