// Importa: the import of vehicles or trips from a spreadsheet (TfrmImporta).
#pragma once

#include "transfer/core/ImportPlan.h"
#include "transfer/core/SheetTable.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace transfer {
class PreviewModel;
}

// The import window: the file chosen, its columns matched to the fields (a
// choice for each column whose header names none), the rows as they will be
// stored, every row that cannot be and why, and the import itself, all or
// nothing. The vehicle card opens it for vehicles, the trip card for trips.
class TfrmImporta : public QDialog {
    Q_OBJECT
public:
    TfrmImporta(transfer::RecordKind kind, QWidget* parent);
    ~TfrmImporta() override;

    QLabel* lblFile;
    QGroupBox* grpColonne;
    std::vector<QComboBox*> cboColonne; // one per column whose header names no field: "cboColonna3" for column 3
    QCheckBox* chkTaglia;
    QCheckBox* chkAggiorna;
    QTableView* grdAnteprima;
    QListWidget* lstProblemi;
    QLabel* lblRiepilogo;
    QPushButton* btnImporta;
    QPushButton* btnChiudi;

    // Asks for the file through the file picker and reads it: false when the
    // user cancels, or the file or the archive cannot be read (the user is
    // told), and the window should not open.
    bool chooseFile();
    // Reads `path` and shows its plan; false as chooseFile.
    bool loadFile(const QString& path);

    void btnImportaClick();
    void btnChiudiClick();
    // A column's field or an option changed: the plan again.
    void choiceChanged();

    const transfer::ImportPlan& plan() const { return plan_; }
    // After an import, the position of the first card stored (0: none) and its record.
    int shownPosition() const { return shownPosition_; }
    QByteArray shownRecord() const;

    // The texts of the window.
    static QString confirmText(const transfer::ImportPlan& plan);
    static QString doneText(const transfer::ImportPlan& plan);
    static QString failedText();
    static QString nothingText();

private:
    void buildColumns();
    void replan();
    bool loadArchive();

    transfer::RecordKind kind_;
    QString path_;
    transfer::SheetTable table_;
    std::vector<int> fields_; // the field of each column
    std::vector<int> unmatched_;
    transfer::ExistingRecords existing_;
    transfer::ImportPlan plan_;
    transfer::PreviewModel* preview_;
    QWidget* columnsHost_;
    int shownPosition_ = 0;
};
