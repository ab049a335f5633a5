#pragma once

#include "shared/core/ListBuild.h"
#include "shared/core/StoredLines.h"
#include "storage/ArchiveError.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The cost ledger of a vehicle: its title and its running total.

// brand + " " + model + " targata " + plate, each trimmed.
QString ledgerTitle(QStringView marca, QStringView modello, QStringView targa);

// "Riepilogo costi sostenuti per " + the ledger title.
QString ledgerPrintTitle(QStringView marca, QStringView modello, QStringView targa);

// The lines printed after the costs: a rule of 26 hyphens and
// "TOTALE COSTI:      " followed by the trimmed text of the total label.
QStringList ledgerClosingLines(QStringView totalLabel);

// The total of the costs listed (the costs with a blank amount are not listed
// and not added).
class CostTotal {
public:
    // Adds one Importo; false (and nothing added, the amount counting 0) when it
    // does not read as a number. The loading goes on: every cost is listed.
    bool add(QStringView importo);
    // The same for an amount already read: `ok` false counts it unreadable.
    void add(double value, bool ok);
    // How many amounts did not read.
    int unreadable() const { return unreadable_; }

    // The running total in the shortest general form, as the label shows it while loading.
    QString runningText() const;
    // The total once every cost is loaded: "€ " and the amount with 2 places ("€ 0,00").
    QString finalText() const;

private:
    double sum_ = 0;
    int unreadable_ = 0;
};

// The warning after loading a ledger with `count` (> 0) amounts that did not
// read as numbers and count 0 in the total.
QString unreadableAmountsText(int count);

// A vehicle's ledger as its window shows it: the costs in file order (a cost
// with a blank amount is not listed), their lines made from the file as they
// are shown, their total, and whether every cost was read. A large file is
// read on several threads; `progress` tells how far.
struct CostLedger {
    StoredLines lines;
    CostTotal total;    // of the costs listed
    ArchiveError error; // the file failed: the lines and the total are those before the failure
};
CostLedger loadCostLedger(const QString& fileName, const ScanProgress& progress = {});
