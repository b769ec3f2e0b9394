#pragma once

#include <QString>

namespace vellacort::datatool {

// How text read from a file is shown in a message: it is plain text, and a
// control character in it would reach the terminal.

// A C0 or C1 control character, or DEL.
bool isControl(char32_t c);

// "U+0007".
QString codePoint(char32_t c);

// A name fit for a message: unpadded, control characters shown as '?'.
QString visible(const QString &name);

} // namespace vellacort::datatool
