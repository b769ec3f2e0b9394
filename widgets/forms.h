#pragma once

#include <QString>

namespace vellacort {

// True when a loaded (created and not yet destroyed) form bears that name.
bool IsFormLoaded(const QString &name);

} // namespace vellacort
