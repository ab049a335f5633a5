#pragma once

class QSaveFile;

// Replaces the file of `file` with what was written to it, only when every
// byte reached the disk. A write that fell short (disk full, a size limit)
// is cancelled and the old file stays as it was; QSaveFile::commit alone would
// put the truncated file in its place.
bool commitWhole(QSaveFile& file);
