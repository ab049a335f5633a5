// ExportWindow: the spreadsheet export window, configured by the vehicle export and the trip export.
#pragma once

#include "shared/core/ExportTable.h"
#include "shared/core/HelpTexts.h"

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
};

// An export window: the whole archive in a preview grid and, on request, the
// grid written to the spreadsheet file in the program folder. The vehicle and
// the trip export are this window with their own ExportLayout.
class ExportWindow : public QDialog {
    Q_OBJECT
public:
    PictureButton* cmdEsporta;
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
    void cmdGuidaClick();
    void cmdEsciClick();

    // The messages of the export.
    static QString askText();
    static QString doneText();
    static QString writingText(); // over the window while the file is written
    static QString failedText();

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
