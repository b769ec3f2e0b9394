#pragma once

#include "datatool/problem.h"

#include <optional>
#include <QList>
#include <QStringList>

namespace vellacort::datatool {

// The two record files as read, each missing when it could not be, and why.
struct CheckedFiles {
    std::optional<NamedBytes> terrain;
    std::optional<NamedBytes> special;
    QList<Problem> unread;
};

// What check has to say: the listing for standard output, the findings for
// standard error, each file's in the order of its records and bytes.
struct Verdict {
    QStringList listing;
    QList<Problem> findings;
    int errors = 0;
    int warnings = 0;
    // The error that listed terrain records are missing: where it is in
    // `findings`, and how many are.
    struct Missing {
        qsizetype finding;
        int records;
    };
    std::optional<Missing> missingTerrains;
};

// The files judged as the window would read them: what it lists, and every
// error and warning, each file's in the order of its records and bytes.
Verdict judge(const CheckedFiles &files);

} // namespace vellacort::datatool
