#include "shared/core/StoredLines.h"

#include "storage/RecordArchive.h"

#include <utility>

StoredLines::StoredLines(QString fileName, int recordLength, LineOf lineOf)
    : fileName_(std::move(fileName)),
      recordLength_(recordLength),
      lineOf_(lineOf)
{ }

QString StoredLines::line(qsizetype row) const
{
    const char* raw = record(positions_.at(row));
    return raw ? lineOf_(raw) : QString();
}

const char* StoredLines::record(int position) const
{
    if (position < 1)
        return nullptr;
    const int first = (position - 1) / kBlockRecords * kBlockRecords + 1;
    const auto inBlock = [&](const Block& block) -> const char* {
        const qsizetype offset = qsizetype(position - first) * recordLength_;
        return offset + recordLength_ <= block.records.size() ? block.records.constData() + offset : nullptr;
    };
    for (const Block& block : blocks_)
        if (block.first == first)
            return inBlock(block);
    // The oldest block read makes room. A block that fails stays empty until
    // its slot is needed again, so that painting does not retry it line by line.
    Block& block = blocks_[nextSlot_];
    nextSlot_ = (nextSlot_ + 1) % blocks_.size();
    block.first = first;
    RecordArchive archive(fileName_, recordLength_);
    if (archive.open().failed() || archive.readRecords(first, kBlockRecords, block.records).failed())
        block.records.clear();
    archive.close();
    return inBlock(block);
}
