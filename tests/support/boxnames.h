#pragma once

#include "model/prerequisites.h"

#include <QStringList>

namespace vellacort::test {

// The boxes a mask has checked, by name, for readable test failures.
inline QString describeBoxes(BoxMask m)
{
    static const char *names[] = {"Irrigation", "Mining",   "Road",   "Farm",
                                  "Railroad",   "Superhwy", "Harbor", "Offshore"};
    QStringList on;
    for (int n = 0; n < kBoxCount; ++n)
        if (m & (1u << n)) on << QString::fromLatin1(names[n]);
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
