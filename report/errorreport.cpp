/*
 * Turns a run-time error into a message box, an entry in the log file and, for a fatal error, the
 * end of the program. ReportError() drives the sequence, running each step through attempt() so
 * that a failure in one does not stop the next. The box and the log get separately built texts:
 * the box text passes through the shared global Prompt, while the log entry is encoded to bytes
 * and appended through the file seam.
 */
#include "report/errorreport.h"

#include "services/cp1252.h"
#include "services/filesystem.h"
#include "services/openfile.h"
#include "services/services.h"

namespace vellacort {

QString Prompt;

namespace {

// Log lines end in CR LF, the reverse of the NL order used in the message box.
const QString kCrLf = QStringLiteral("\r\n");

template <typename Step> void attempt(Step &&step) noexcept
{
    try {
        step();
    } catch (...) {
        // A report must never fail: a step that fails is skipped.
    }
}

void appendToLog(FileSystem &files, const QByteArray &entry)
{
    // If the write throws, the destructor closes the file. The explicit close() lets a failing
    // close surface as an exception, which attempt() then absorbs.
    OpenFile file(files, kErrorLogFile, OpenMode::Append);
    files.write(file.number(), entry);
    file.close();
}

} // namespace

QString printedNumber(std::int16_t value)
{
    // Widening to int before qAbs keeps -32768 in range, since its absolute value does not fit 16
    // bits. So 53 gives " 53 " and -5 gives "-5 ".
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
           QString::number(qAbs(static_cast<int>(value))) + QLatin1Char(' ');
}

QString errorReportText(std::int16_t errorNumber, const QString &errorText,
                        const QString &procedureName)
{
    return QStringLiteral("Error #") + QString::number(errorNumber) + QStringLiteral("  [") +
           errorText + QStringLiteral("]") + NL + NL + QStringLiteral("Procedure: ") +
           procedureName + NL + NL +
           QStringLiteral("Please refer to Help menu or the README documentation for ") +
           QStringLiteral("instructions on reporting bugs. Thanks.");
}

QByteArray errorLogEntry(std::int16_t errorNumber, const QString &errorText,
                         const QString &procedureName, std::int16_t fatal, const QDateTime &when,
                         const QLocale &locale)
{
    // The seventh line holds a single space and sets one entry apart from the next.
    const QString text =
        QStringLiteral("      Date: ") + locale.toString(when.date(), QLocale::ShortFormat) +
        kCrLf + QStringLiteral("      Time: ") + locale.toString(when.time(), QLocale::LongFormat) +
        kCrLf + QStringLiteral("   Error #: ") + printedNumber(errorNumber) + kCrLf +
        QStringLiteral(" Error msg: ") + errorText + kCrLf + QStringLiteral(" Procedure: ") +
        procedureName + kCrLf + QStringLiteral("    Fatal?: ") + printedNumber(fatal) + kCrLf +
        QStringLiteral(" ") + kCrLf;
    return encodeCp1252(text);
}

void ReportError(Services &services, std::int16_t errorNumber, const QString &errorText,
                 const QString &procedureName, std::int16_t fatal)
{
    attempt([&] { services.beep(); });
    attempt([&] { Prompt = errorReportText(errorNumber, errorText, procedureName); });
    attempt([&] {
        services.messageBox(Prompt, QStringLiteral("Unanticipated Error!"), MessageIcon::Critical);
    });
    // The whole entry goes out in one append, with the clock read as it is
    // written, so that two programs sharing the log never interleave lines.
    attempt([&] {
        appendToLog(services.files(),
                    errorLogEntry(errorNumber, errorText, procedureName, fatal, services.now()));
    });
    // Any nonzero value counts as fatal, and the value itself is what the log's "Fatal?" line
    // prints.
    if (fatal == 0) return;
    attempt([&] { services.beep(); });
    attempt([&] {
        services.messageBox(QStringLiteral("Shutting down due to unrecoverable error."),
                            QStringLiteral("Fatal Error"), MessageIcon::Critical);
    });
    services.endProgram(ExitFatalError);
}

} // namespace vellacort
