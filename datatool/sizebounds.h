#pragma once

#include <optional>
#include <QString>

namespace vellacort::datatool {

// How large the data tool's files can sensibly be. A file larger than its
// bound is refused before it is read, so that no input makes a command need
// more memory than a small multiple of these.

// A terrain names its specials by 16-bit numbers, so 32767 is the last
// special record any terrain can name. Terrain.dat, of which the window reads
// 11 records, is given the same bound.
inline constexpr int kMostRecords = 32767;

// A line of terrain.csv needs fewer than 128 characters with every field
// quoted and every number at its longest; saved as UTF-16 that is 256 bytes.
inline constexpr int kMostCsvLineBytes = 256;

// The largest file of that name (terrain.csv, Special.dat, in any letter case)
// that could make sense, and why, for a message; nothing for other names.
struct SizeBound {
    qint64 bytes;
    QString why;
};
std::optional<SizeBound> sizeBound(const QString &name);

} // namespace vellacort::datatool
