#pragma once

#include <QByteArray>
#include <QString>

namespace vellacort {

// Windows-1252, the 8-bit "ANSI" text of the data files and the log. The five
// bytes the code page leaves undefined map to the C1 controls of the same
// value, as Windows does, so every byte decodes and round-trips.
QString decodeCp1252(QByteArrayView bytes);

// Characters outside the code page become '?'.
QByteArray encodeCp1252(QStringView text);

} // namespace vellacort
