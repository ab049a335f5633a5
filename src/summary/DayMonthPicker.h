// DayMonthPicker: one end of the summary interval, picked as a day and a month of the chosen year.
#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;

// A framed row "Giorno: [dd]  Mese: [month]  year" holding one end of the
// interval of the summary request. The day and the month are picked from
// drop-down lists; typed text is refused by the key rule (pickBoxKey), so a
// value comes from the list, Backspace and Delete empty a box, and a box left
// with a text that is not a day (a month) is emptied. The year label shows the
// year the owner puts there.
class DayMonthPicker : public QGroupBox {
    Q_OBJECT
public:
    // The objectNames of the group and of its controls.
    struct Names {
        const char* group;
        const char* dayCaption;
        const char* day;
        const char* monthCaption;
        const char* month;
        const char* year;
    };

    DayMonthPicker(const Names& names, const QString& title, QWidget* parent = nullptr);

    QLabel* dayCaption() const { return dayCaption_; }
    QComboBox* day() const { return day_; }
    QLabel* monthCaption() const { return monthCaption_; }
    QComboBox* month() const { return month_; }
    QLabel* year() const { return year_; }

    // Empties both boxes, with no item of their lists chosen.
    void clear();

Q_SIGNALS:
    // Enter in the month box: the focus is to move past this picker.
    void monthEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* boxOf(QObject* watched) const;

    QLabel* dayCaption_;
    QComboBox* day_;
    QLabel* monthCaption_;
    QComboBox* month_;
    QLabel* year_;
};
