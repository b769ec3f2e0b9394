#pragma once

#include "model/boxes.h"
#include "model/captions.h"

#include <optional>
#include <QStringList>

namespace vellacort::test {

// The boxes' short names, in Box order, for test tables and readable
// failures: the first word of each caption ("Offshore" for Offshore Platform).
inline const QStringList &boxNames()
{
    static const QStringList names = [] {
        QStringList first;
        for (const QString &caption : boxCaptions())
            first << caption.section(QLatin1Char(' '), 0, 0);
        return first;
    }();
    return names;
}

inline std::optional<Box> boxNamed(const QString &name)
{
    const qsizetype n = boxNames().indexOf(name);
    if (n < 0) return std::nullopt;
    return kAllBoxes[static_cast<std::size_t>(n)];
}

// The boxes a mask has checked, by name.
inline QString describeBoxes(BoxMask m)
{
    QStringList on;
    for (const Box box : kAllBoxes)
        if (m & boxBit(box)) on << boxNames()[static_cast<int>(box)];
    return on.isEmpty() ? QStringLiteral("none") : on.join(QLatin1Char(' '));
}

} // namespace vellacort::test
