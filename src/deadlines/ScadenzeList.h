// ScadenzeList: the four deadline list windows (TfrmScadRevisione, TfrmScadTagliando, TfrmScadAssicurazione,
// TfrmScadBollo): one class, four configurations.
#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "shared/ListDialog.h"
#include "shared/core/Settings.h"

#include <QDate>
#include <QStringList>

#include <memory>

// One list window of the deadline monitor. The four lists differ only by the
// row of the deadline table they are built for, which also gives the window
// its caption and its object name (TfrmScadRevisione, TfrmScadTagliando, ...).
// Each lists the deadlines past or within its lead time, in days.
class DeadlineListWindow : public ListDialog {
    Q_OBJECT
public:
    const DeadlineInfo& info() const { return info_; }
    int leadDays() const { return leadDays_; }

    RecordList* lstRecords;
    QLabel* lblRigo03;
    QPushButton* btnChiudi;
    QPushButton* btnStampa;
    QPushButton* btnRinnova;

    void FormShow() override;
    void FormClose() override;
    // A double click or Enter on a line: the vehicle card shows that line's
    // vehicle (after asking about unsaved changes of the card, as a search
    // does), in place of the deadline menu; the list closes.
    void lstRecordsDblClick();
    // Renews the deadline of the selected vehicle: proposes the next date
    // (renewalMonths after the current one), lets the user change it
    // (TfrmRinnovo) and stores it in the vehicle record unless another
    // workstation changed that deadline meanwhile; the list is built again
    // (rebuildList), the vehicle still selected while it is listed.
    void btnRinnovaClick();

protected:
    void refreshList() override;
    DeadlineListWindow(DeadlineKind kind, QWidget* parent, int leadDays);

private:
    const DeadlineInfo& info_;
    int leadDays_;
};

class TfrmScadRevisione : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadRevisione(QWidget* parent = nullptr, int leadDays = settings::leadDays())
        : DeadlineListWindow(DeadlineKind::Revisione, parent, leadDays)
    { }
};

class TfrmScadTagliando : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadTagliando(QWidget* parent = nullptr, int leadDays = settings::leadDays())
        : DeadlineListWindow(DeadlineKind::Tagliando, parent, leadDays)
    { }
};

class TfrmScadAssicurazione : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadAssicurazione(QWidget* parent = nullptr, int leadDays = settings::leadDays())
        : DeadlineListWindow(DeadlineKind::Assicurazione, parent, leadDays)
    { }
};

class TfrmScadBollo : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadBollo(QWidget* parent = nullptr, int leadDays = settings::leadDays())
        : DeadlineListWindow(DeadlineKind::Bollo, parent, leadDays)
    { }
};

// Creates the list window of `kind` over `parent` for a lead time of `leadDays` (not shown).
std::unique_ptr<DeadlineListWindow> makeDeadlineList(DeadlineKind kind, QWidget* parent, int leadDays);
