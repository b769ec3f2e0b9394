#pragma once

#include <cstdint>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vellacort {

class Services;

// The program's line break: LF then CR. Lines of a message are separated by one
// NL, paragraphs by two.
inline const QString NL = QStringLiteral("\n\r");

// Every multi-line message is assembled here, overwriting what it held.
extern QString Prompt;

inline const QString kErrorLogFile = QStringLiteral("Error.Log");

// "Error #53  [File not found]" and so on: the text of the report's box.
QString errorReportText(std::int16_t errorNumber, const QString &errorText,
                        const QString &procedureName);

// One seven-line entry of Error.Log in Windows-1252 with CRLF line ends; the
// date and time in the locale's short date and long time formats.
QByteArray errorLogEntry(std::int16_t errorNumber, const QString &errorText,
                         const QString &procedureName, std::int16_t fatal, const QDateTime &when,
                         const QLocale &locale = QLocale::system());

// A space for zero or more, or the minus sign, then the digits and a space.
QString printedNumber(std::int16_t value);

// Beeps, shows the error, appends an entry to Error.Log and, when `fatal` is
// nonzero, ends the program. Each step is attempted on its own and a failing
// step is skipped without a word: this never fails.
void ReportError(Services &services, std::int16_t errorNumber, const QString &errorText,
                 const QString &procedureName, std::int16_t fatal);

} // namespace vellacort
