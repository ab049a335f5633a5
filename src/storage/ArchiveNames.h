#pragma once

#include <QString>
#include <QStringList>

// The archives of the program folder, by name: the vehicles, the trips, the
// services by kilometres and the cost ledger of each vehicle.
namespace storage {

// The record length of the archive `name`, 0 for a name that is no archive of the program.
int archiveRecordLength(const QString& name);
// The archives in `folder`, by name.
QStringList archivesIn(const QString& folder);

} // namespace storage
