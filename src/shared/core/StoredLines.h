#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// The lines of a list shown in file order (the cost ledger), made from their
// records when they are needed. The list holds only the positions of the
// records it shows; the records stay in their file and are read from there a
// block of neighbours at a time, the last few blocks kept. A hundred thousand
// costs are thus a hundred thousand numbers in memory, not their bytes nor
// their strings, and opening the list reads the file once.
//
// A record rewritten after the list was made (by another copy of the program)
// shows as it was when its block was read, or as it is now once the block is
// read again; one that can no longer be read shows as an empty line. The
// blocks read are kept inside the object, so it serves one thread.
class StoredLines {
public:
    using LineOf = QString (*)(const char* raw);
    // Records per block read.
    static constexpr int kBlockRecords = 256;

    StoredLines() = default;
    // The records of `fileName` (a plain name in the program folder, or a
    // path), `recordLength` bytes each, their lines made by `lineOf`.
    StoredLines(QString fileName, int recordLength, LineOf lineOf);

    bool isSet() const { return lineOf_ != nullptr; }
    // The records listed, in list order (1-based positions).
    QList<int>& positions() { return positions_; }

    qsizetype count() const { return positions_.size(); }
    int position(qsizetype row) const { return positions_.at(row); }
    QString line(qsizetype row) const;

private:
    struct Block {
        int first = 0; // position of its first record; 0 when the slot is free
        QByteArray records;
    };
    const char* record(int position) const;

    QString fileName_;
    int recordLength_ = 0;
    LineOf lineOf_ = nullptr;
    QList<int> positions_;
    mutable std::array<Block, 4> blocks_;
    mutable std::size_t nextSlot_ = 0;
};
