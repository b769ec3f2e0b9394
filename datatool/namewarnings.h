#pragma once

#include <QList>
#include <QString>

namespace vellacort::datatool {

struct NameWarning {
    int at = 1; // the character of the name at fault, from 1
    QString message;
};

// What the window makes of a record's name that differs from one the
// calculation knows only in letter case or in white space other than the
// plain space, or that starts with spaces. `name` is the record's, padded;
// `terrain` tells a terrain's name from a special's.
QList<NameWarning> nameWarnings(int record, const QString &name, bool terrain);

} // namespace vellacort::datatool
