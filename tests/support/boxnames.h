#pragma once

#include "model/boxes.h"

#include <array>
#include <optional>
#include <QStringList>
#include <utility>

namespace vellacort::test {

// Short names of the boxes for test tables and readable failures, given by
// the enum and written here: a test of the calculation or of the rules does
// not change with a caption. A test about the captions reads boxCaptions().
inline constexpr std::array<std::pair<Box, const char *>, kBoxCount> kBoxNames = {{
    {Box::Irrigation, "Irrigation"},
    {Box::Mining, "Mining"},
    {Box::Road, "Road"},
    {Box::Farm, "Farm"},
    {Box::Railroad, "Railroad"},
    {Box::Superhwy, "Superhwy"},
    {Box::Harbor, "Harbor"},
    {Box::OffshorePlatform, "Offshore"},
}};

consteval bool inBoxOrder()
{
    for (std::size_t i = 0; i < kBoxNames.size(); ++i)
        if (kBoxNames[i].first != kAllBoxes[i]) return false;
    return true;
}
static_assert(inBoxOrder(), "kBoxNames lists every box once, in Box order");

inline std::optional<Box> boxNamed(const QString &name)
{
    for (const auto &[box, boxName] : kBoxNames)
        if (name == QLatin1String(boxName)) return box;
    return std::nullopt;
}

// The boxes a mask has checked, by name.
inline QString describeBoxes(BoxMask m)
{
    QStringList on;
    for (const auto &[box, name] : kBoxNames)
        if (m & boxBit(box)) on << QLatin1String(name);
    return on.isEmpty() ? QStringLiteral("none") : on.join(QLatin1Char(' '));
}

} // namespace vellacort::test
