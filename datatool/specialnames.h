#pragma once

#include "data/records.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellacort::datatool {

// terrain.csv may end in the names of the specials its numbers point to, so
// that a sorted special.csv is noticed; dump writes them, build checks them.
extern const QStringList kSpecialNameColumns;

// A terrain's two special names as dump writes them; empty for none.
QStringList specialNameFields(const TerrainRecord &terrain, const QList<SpecialRecord> &specials);

// What is wrong when a terrain's first or second special `number` is not
// the special `name` of `specials` (read from `specialFile`), or nothing. An
// empty name is not checked. The number must be one of the specials.
std::optional<QString> specialNameMismatch(bool first, int number, const QString &name,
                                           const QList<SpecialRecord> &specials,
                                           const QString &specialFile);

} // namespace vellacort::datatool
