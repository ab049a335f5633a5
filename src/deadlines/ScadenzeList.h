// ScadenzeList: the four deadline list windows (TfrmScadRevisione, TfrmScadTagliando, TfrmScadAssicurazione,
// TfrmScadBollo): one class, four configurations.
#pragma once

#include "deadlines/core/DeadlineRules.h"
#include "shared/ListDialog.h"

#include <QDate>
#include <QStringList>

#include <memory>

// One list window of the deadline monitor. The four lists differ only by the
// row of the deadline table they are built for, which also gives the window
// its caption and its object name (TfrmScadRevisione, TfrmScadTagliando, ...).
class DeadlineListWindow : public ListDialog {
    Q_OBJECT
public:
    const DeadlineInfo& info() const { return info_; }

    RecordList* lstRecords;
    QLabel* lblRigo03;
    QPushButton* btnChiudi;
    QPushButton* btnStampa;

    void FormShow() override;
    void FormClose() override;

protected:
    void refreshList() override;
    DeadlineListWindow(DeadlineKind kind, QWidget* parent);

private:
    const DeadlineInfo& info_;
};

class TfrmScadRevisione : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadRevisione(QWidget* parent = nullptr) : DeadlineListWindow(DeadlineKind::Revisione, parent) { }
};

class TfrmScadTagliando : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadTagliando(QWidget* parent = nullptr) : DeadlineListWindow(DeadlineKind::Tagliando, parent) { }
};

class TfrmScadAssicurazione : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadAssicurazione(QWidget* parent = nullptr) : DeadlineListWindow(DeadlineKind::Assicurazione, parent)
    { }
};

class TfrmScadBollo : public DeadlineListWindow {
    Q_OBJECT
public:
    explicit TfrmScadBollo(QWidget* parent = nullptr) : DeadlineListWindow(DeadlineKind::Bollo, parent) { }
};

// Creates the list window of `kind` over `parent` (not shown).
std::unique_ptr<DeadlineListWindow> makeDeadlineList(DeadlineKind kind, QWidget* parent);
