#include "datatool/sizebounds.h"

#include "data/records.h"
#include "data/terrainlist.h"
#include "datatool/recordcsv.h"

namespace vellacort::datatool {

std::optional<SizeBound> sizeBound(const QString &name)
{
    const auto is = [&](const QString &n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
    if (is(kTerrainCsv) || is(kSpecialCsv))
        return SizeBound{
            qint64(kMostRecords + 1) * kMostCsvLineBytes,
            QStringLiteral("that a header and %1 records could need").arg(kMostRecords)};
    const QString records = QStringLiteral("of %1 records, the most that could make sense");
    if (is(kTerrainFile))
        return SizeBound{qint64(kMostRecords) * TerrainRecord::kLength, records.arg(kMostRecords)};
    if (is(kSpecialFile))
        return SizeBound{qint64(kMostRecords) * SpecialRecord::kLength, records.arg(kMostRecords)};
    return std::nullopt;
}

} // namespace vellacort::datatool
