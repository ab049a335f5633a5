#include "shared/CardArchive.h"

#include "storage/FieldText.h"
#include "storage/RecordArchive.h"

#include <QLabel>

namespace {

const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");

} // namespace

CardArchive::CardArchive(QWidget* owner, std::function<QString()> fileName, int recordLength, MessageKind failure,
                         NowhereMove nowhere)
    : owner_(owner),
      fileName_(std::move(fileName)),
      recordLength_(recordLength),
      failure_(failure),
      nowhere_(nowhere)
{ }

CardArchive::CardArchive(QWidget* owner, const QString& fileName, int recordLength, MessageKind failure,
                         NowhereMove nowhere)
    : CardArchive(
        owner, [fileName] { return fileName; }, recordLength, failure, nowhere)
{ }

void CardArchive::reportFailure() const
{
    UiPort::current().message(owner_, failure_, ArchiveError::message());
}

std::optional<int> CardArchive::count()
{
    RecordArchive archive(fileName_(), recordLength_);
    int n = 0;
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.count(n);
    archive.close();
    if (error.failed()) {
        reportFailure();
        return std::nullopt;
    }
    return n;
}

std::optional<CardArchive::Stored> CardArchive::readQuietly(int position)
{
    RecordArchive archive(fileName_(), recordLength_);
    Stored stored{position, {}};
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.read(position, stored.bytes);
    archive.close();
    if (error.failed())
        return std::nullopt;
    return stored;
}

std::optional<CardArchive::Stored> CardArchive::read(int position)
{
    std::optional<Stored> stored = readQuietly(position);
    if (!stored)
        reportFailure();
    return stored;
}

std::optional<int> CardArchive::store(const QString& shownPosition, const QByteArray& bytes)
{
    const QString shown = fieldtext::trimmed(shownPosition);
    RecordArchive archive(fileName_(), recordLength_);
    int position = shown.toInt();
    ArchiveError error = archive.open();
    if (error.ok())
        error = shown.isEmpty() ? archive.append(bytes, position) : archive.write(position, bytes);
    archive.close();
    if (error.failed()) {
        reportFailure();
        return std::nullopt;
    }
    return position;
}

std::optional<CardArchive::Stored> CardArchive::move(cardrules::CardMove move, QLabel* position,
                                                     const std::function<bool()>& mayLeave)
{
    const int current = fieldtext::trimmed(position->text()).toInt();
    if (nowhere_ == NowhereMove::DoesNothing && cardrules::goesNowhere(move, current))
        return std::nullopt;
    const std::optional<int> n = count();
    if (!n)
        return std::nullopt;
    const cardrules::MoveOutcome outcome = cardrules::moveOutcome(move, current, *n);
    if (outcome.clearPosition)
        position->clear();
    if (outcome.emptyArchive)
        ui::information(owner_, kEmptyArchive);
    if (outcome.target == 0)
        return std::nullopt;
    if (mayLeave && !mayLeave())
        return std::nullopt;
    return read(outcome.target);
}
