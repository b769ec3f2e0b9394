#pragma once

#include <QStringList>

namespace vellacort {

// The captions of the improvement boxes, in Box order, and of the government
// options, by index: what the window shows, and what the data tool's tables
// are headed with.
const QStringList &boxCaptions();
const QStringList &governmentCaptions();

} // namespace vellacort
