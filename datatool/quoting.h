#pragma once

#include <QString>
#include <QStringView>

namespace vellacort::datatool {

// How text from input (a file, an argument) is shown in a message: it is
// plain text, and a control character in it would reach the terminal, a
// megabyte of it would fill it.

// The most characters of input one message shows.
inline constexpr qsizetype kQuotedLength = 100;

// A C0 or C1 control character, or DEL.
bool isControl(char32_t c);

// "U+0007".
QString codePoint(char32_t c);

// Text as a message shows it: each control character as its code point
// ("U+001B"), and cut after its first `most` characters with "…" in place of
// the rest. Every message that holds text from input shows it through here.
QString quoted(QStringView text, qsizetype most = kQuotedLength);

// A name as a message shows it: unpadded, quoted.
QString visible(const QString &name);

} // namespace vellacort::datatool
