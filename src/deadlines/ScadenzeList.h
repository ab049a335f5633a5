// ScadenzeList: the four deadline list windows (TfrmScadRevisione, TfrmScadTagliando, TfrmScadAssicurazione,
// TfrmScadBollo): one class, four configurations.
#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "deadlines/core/Renewal.h"
#include "shared/ListDialog.h"
#include "shared/core/Settings.h"

#include <QDate>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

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
    // (rebuildList), the vehicle still selected while it is listed. In the
    // tagliando list, a vehicle serviced by kilometres gets its current
    // reading as the reading at the last service too (its date may then be
    // left blank).
    void btnRinnovaClick();

protected:
    void refreshList() override;
    DeadlineListWindow(DeadlineKind kind, QWidget* parent, int leadDays);

private:
    // The service record of the vehicle at `position` (its record
    // `vehicle`) and its renewal by kilometres, an empty record when it is
    // not serviced by kilometres; nothing after telling a failure.
    std::optional<std::pair<QByteArray, KmRenewal>> kmRenewalOf(int position, const QByteArray& vehicle);
    // Tells a renewal that was not stored (`notStored` says what); true when it was.
    bool reportRenewal(const RenewalResult& result, const QString& notStored);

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
