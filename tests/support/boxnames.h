#pragma once

#include "model/prerequisites.h"

#include <optional>
#include <QStringList>

namespace vellacort::test {

// The boxes' short names, in Box order, for test tables and readable failures.
inline const QStringList &boxNames()
{
    static const QStringList names = {"Irrigation", "Mining",   "Road",   "Farm",
                                      "Railroad",   "Superhwy", "Harbor", "Offshore"};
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

// The pure rules, recording the boxes as every recalculation sees them.
class RecordingBoxes : public SimulatedBoxes {
public:
    using SimulatedBoxes::SimulatedBoxes;
    void CalculateOutput() override
    {
        SimulatedBoxes::CalculateOutput();
        seen << mask();
    }
    QList<BoxMask> seen;
};

} // namespace vellacort::test
