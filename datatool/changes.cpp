#include "datatool/changes.h"

#include "datatool/printing.h"
#include "datatool/quoting.h"
#include "datatool/recordfaults.h"
#include "datatool/retyping.h"

namespace vellacort::datatool {
namespace {

// A record's name in a change line: in quotes, as every message shows input.
QString inQuotes(const QString &name)
{
    return u'"' + visible(name) + u'"';
}

template <typename Record>
FileChanges changesOf(const NamedBytes &current, const QList<Record> &records)
{
    FileChanges changes{current.shown, {}};
    const QList<Record> old = wholeRecords<Record>(current.bytes);
    const auto record = [&](qsizetype i, const QString &name) {
        return QStringLiteral("%1: record %2, %3")
            .arg(current.shown)
            .arg(i + 1)
            .arg(inQuotes(name));
    };
    for (qsizetype i = 0; i < old.size() && i < records.size(); ++i) {
        const Record &was = old[i];
        const Record &is = records[i];
        QStringList fields;
        std::optional<QString> hint;
        if (unpadded(was.Name) != unpadded(is.Name)) {
            fields << QStringLiteral("Name %1 → %2").arg(inQuotes(was.Name), inQuotes(is.Name));
            hint = retypingHint(unpadded(was.Name), unpadded(is.Name));
        }
        for (const NumberField<Record> &field : RecordFields<Record>::numbers)
            if (was.*field.member != is.*field.member)
                fields << QStringLiteral("%1 %2 → %3")
                              .arg(QLatin1String(field.name))
                              .arg(was.*field.member)
                              .arg(is.*field.member);
        if (fields.isEmpty()) continue;
        changes.lines << record(i, was.Name) + QStringLiteral(": ") +
                             fields.join(QStringLiteral(", ")) +
                             (hint ? QStringLiteral(": ") + *hint : QString());
        ++changes.changed;
    }
    for (qsizetype i = old.size(); i < records.size(); ++i) {
        changes.lines << record(i, records[i].Name) + QStringLiteral(", added");
        ++changes.added;
    }
    for (qsizetype i = records.size(); i < old.size(); ++i) {
        changes.lines << record(i, old[i].Name) + QStringLiteral(", removed");
        ++changes.removed;
    }
    // Not a record: nothing of it is kept, and no record is counted for it.
    changes.droppedBytes = int(current.bytes.size() % Record::kLength);
    if (changes.droppedBytes)
        changes.lines << QStringLiteral("%1: its last %2 bytes, not a whole record of %3, are "
                                        "dropped")
                             .arg(current.shown)
                             .arg(changes.droppedBytes)
                             .arg(Record::kLength);
    return changes;
}

} // namespace

QString FileChanges::summary() const
{
    QStringList parts;
    for (const auto &[count, what] :
         {std::pair{changed, "changed"}, std::pair{added, "added"}, std::pair{removed, "removed"}})
        if (count)
            parts << (parts.isEmpty() ? plural(count, "record", "records")
                                      : QString::number(count)) +
                         u' ' + QLatin1String(what);
    if (droppedBytes) parts << plural(droppedBytes, "byte", "bytes") + QStringLiteral(" dropped");
    return QStringLiteral("%1: %2").arg(file, parts.isEmpty() ? QStringLiteral("nothing changed")
                                                              : parts.join(QStringLiteral(", ")));
}

FileChanges terrainChanges(const NamedBytes &current, const QList<TerrainRecord> &records)
{
    return changesOf(current, records);
}

FileChanges specialChanges(const NamedBytes &current, const QList<SpecialRecord> &records)
{
    return changesOf(current, records);
}

} // namespace vellacort::datatool
