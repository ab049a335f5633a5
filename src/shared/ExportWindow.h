// ExportWindow: the spreadsheet export window, configured by the vehicle export and the trip export.
#pragma once

#include "shared/core/ExportTable.h"
#include "shared/core/HelpTexts.h"
#include "transfer/core/XlsxExport.h"

#include <QDialog>

#include <span>

class PictureButton;
class QLabel;
class QTableView;

// What tells one export window from the other: names, archive, columns, file.
struct ExportLayout {
    const char* objectName; // TfrmExpAutoparco, TfrmExpServizi
    const char* caption;    // UTF-8
    const char* archive;    // the archive shown and exported
    int recordLength;
    std::span<const ExportColumn> columns;
    const char* fileName; // the spreadsheet file in the program folder
    const char* sheetName;
    HelpTopic help;
    // The full export to an Excel workbook: the name first proposed in the
    // program folder, and the export itself (xlsx::exportVehicles or exportTrips).
    const char* xlsxFileName;
    xlsx::ExportOutcome (*exportXlsx)(const QString& archive, const QString& path, const ScanProgress& progress);
};

// An export window: the whole archive in a preview grid and, on request, the
// grid written to the spreadsheet file in the program folder, or every field
// of the archive written to an Excel workbook the user names. The vehicle and
// the trip export are this window with their own ExportLayout.
class ExportWindow : public QDialog {
    Q_OBJECT
public:
    PictureButton* cmdEsporta;
    PictureButton* cmdEsportaXlsx;
    PictureButton* cmdGuida;
    PictureButton* cmdEsci;
    QLabel* lblSchede;
    QLabel* panInfo;
    QTableView* grdRecords;

    const ExportLayout& exportLayout() const { return layout_; }
    const ExportTable& table() const { return *table_; }
    // The spreadsheet file in the program folder.
    QString filePath() const;

    // Fills the grid from the archive; an archive that cannot be read is
    // reported and leaves nothing to export. Runs once the window is shown.
    void FormShow();
    // Asks, writes the file, offers to open it.
    void cmdEsportaClick();
    // Asks for the workbook's file, writes every field of the archive there
    // with its progress shown, offers to open it.
    void cmdEsportaXlsxClick();
    void cmdGuidaClick();
    void cmdEsciClick();

    // The messages of the export.
    static QString askText();
    static QString doneText();
    static QString writingText(); // over the window while the file is written
    static QString failedText();
    static QString xlsxTitle();                          // the title of the save-file picker
    static QString xlsxFilter();                         // and its filter
    static QString xlsxReplaceText(const QString& path); // the name the picker gave, with .xlsx added, exists
    static QString xlsxDoneText(const QString& path);

protected:
    ExportWindow(const ExportLayout& layout, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildToolbar();
    void buildGrid();
    void quietHover(QWidget* widget);

    const ExportLayout& layout_;
    ExportTable* table_;
    bool shown_ = false;
};
