/*
 * Cuts a log into entries of seven lines, rebuilds the description each entry should carry, and
 * gathers every mismatch as text instead of stopping at the first. The sequence numbers it could
 * read then go to a second pass, which compares them with a run of known size. A log is whole only
 * when both passes report nothing, since lost entries leave no trace in the bytes that remain.
 */
#include "tests/reliability/logcheck.h"

#include "tests/reliability/logentrytext.h"

#include <QRegularExpression>

namespace vellacort::reliability {

LogContents readWriterLog(const QByteArray &log, int largestPadding)
{
    LogContents contents;
    if (!log.isEmpty() && !log.endsWith("\r\n")) contents.problems << "the log ends inside a line";
    QList<QByteArray> lines = log.split('\n');
    // The split yields at least one piece, even for an empty log. The last piece is empty after a
    // final LF, or else the torn tail reported above.
    lines.removeLast(); // after the last LF
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line without CR stays in the list, so the grouping by seven below does not shift.
        if (!lines[i].endsWith('\r')) {
            contents.problems << QStringLiteral("line %1 does not end in CRLF").arg(i + 1);
            continue;
        }
        lines[i].chop(1);
    }
    if (lines.size() % 7 != 0)
        contents.problems << QStringLiteral("%1 lines, not a multiple of seven").arg(lines.size());

    static const QRegularExpression message(
        QStringLiteral("^ Error msg: writer (\\d+) entry (\\d+) ([a-z]*)$"));
    // Only full groups are read: with 15 lines, entries start at 0 and 7 and the last line is left
    // over.
    for (qsizetype at = 0; at + 7 <= lines.size(); at += 7) {
        const auto line = [&](int k) { return QString::fromLatin1(lines[at + k]); };
        const auto problem = [&](const QString &what) {
            contents.problems << QStringLiteral("entry at line %1: %2").arg(at + 1).arg(what);
        };
        const QRegularExpressionMatch m = message.match(line(3));
        if (!m.hasMatch()) {
            problem(QStringLiteral("no writer's description: \"%1\"").arg(line(3).left(60)));
            continue;
        }
        const int writer = m.captured(1).toInt();
        const int sequence = m.captured(2).toInt();
        // The padding is computed again, so largestPadding must be the value the writers used.
        // With 50, sequence 1 needs 7919 % 51 = 14 letters.
        if (line(3) != QStringLiteral(" Error msg: ") +
                           entryText(writer, sequence, paddingFor(sequence, largestPadding)))
            problem(QStringLiteral("description of writer %1 entry %2 is not whole")
                        .arg(writer)
                        .arg(sequence));
        // The label alone is 12 characters, so some text must follow it; its value is not checked.
        if (!line(0).startsWith(QStringLiteral("      Date: ")) || line(0).size() <= 12)
            problem(QStringLiteral("no date line"));
        if (!line(1).startsWith(QStringLiteral("      Time: ")) || line(1).size() <= 12)
            problem(QStringLiteral("no time line"));
        if (line(2) != QStringLiteral("   Error #:  %1 ").arg(writer))
            problem(QStringLiteral("error number line \"%1\"").arg(line(2)));
        if (line(4) != QStringLiteral(" Procedure: ") + kWriterProcedure)
            problem(QStringLiteral("procedure line \"%1\"").arg(line(4).left(60)));
        if (line(5) != QStringLiteral("    Fatal?:  0 "))
            problem(QStringLiteral("fatal line \"%1\"").arg(line(5).left(60)));
        if (line(6) != QStringLiteral(" "))
            problem(QStringLiteral("separator line \"%1\"").arg(line(6).left(60)));
        // An entry with bad lines still counts for its writer, so it is not reported as lost too.
        contents.sequences[writer].push_back(sequence);
        contents.writerOrder.push_back(writer);
    }
    return contents;
}

QStringList missingOrMisordered(const LogContents &contents, int writers, int count)
{
    QStringList problems;
    for (int w = 0; w < writers; ++w) {
        const auto it = contents.sequences.find(w);
        const std::vector<int> none;
        const std::vector<int> &got = it == contents.sequences.end() ? none : it->second;
        // One writer makes its entries one after another, so they must stand
        // in the log in that order, each once.
        for (int n = 0; n < count; ++n)
            if (n >= int(got.size()) || got[n] != n) {
                problems << QStringLiteral("writer %1: entry %2 lost or out of order (%3 entries)")
                                .arg(w)
                                .arg(n)
                                .arg(got.size());
                // One gap shifts everything after it, so only the first mismatch is reported: 0,
                // 2, 3 stops at entry 1.
                break;
            }
        // Catches extras past the end, such as 0, 1, 1 for a count of 2, which the loop above
        // accepts.
        if (int(got.size()) > count)
            problems << QStringLiteral("writer %1: %2 entries, %3 made")
                            .arg(w)
                            .arg(got.size())
                            .arg(count);
    }
    for (const auto &[writer, sequences] : contents.sequences)
        if (writer < 0 || writer >= writers)
            problems << QStringLiteral("entries of an unknown writer %1").arg(writer);
    return problems;
}

} // namespace vellacort::reliability
