// Calendario: the calendar window that fills a date box of a card (TfrmCalendario).
#pragma once

#include <QDialog>
#include <QPointer>

#include <span>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// The card a calendar tag writes into.
enum class CalendarCard { Autoparco, Servizi };

// One calendar tag: the date box (by object name) of the card that it fills.
struct CalendarTarget {
    const char* tag;
    CalendarCard card;
    const char* box;
};

// The twelve calendar tags, in the order they are compared.
std::span<const CalendarTarget> calendarTargets();

// Picks a day and writes it as dd/mm/yyyy into the date box named by the
// calendar tag in `lblMemory` (the vehicle card's and the trip card's date boxes).
class TfrmCalendario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalendario(QWidget* parent = nullptr);

    QLabel* lblMemory;
    QCalendarWidget* calAppuntamenti;
    QPushButton* btnAnnulla;
    QPushButton* btnImportaData;

    void btnImportaDataClick();
    void btnAnnullaClick();

    // Fills `box` instead of a card's box named by a tag (the date box of a dialog).
    void setTargetBox(QLineEdit* box);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QLineEdit> targetBox_;
};

// Opens a fresh calendar over `owner` for the date box of `tag`, modally.
void openCalendar(QWidget* owner, const QString& tag);
// Opens a fresh calendar over `owner` that fills `box`, modally.
void openCalendarFor(QWidget* owner, QLineEdit* box);
