/*
 * Turns the bytes of the help file into numbered topics and picks the one to show. helpTopicToShow
 * reads the file afresh on each call that has a topic number, hands the bytes to parseHelpFile and
 * looks the number up in the result. The parser goes line by line, collecting body lines under the
 * open heading until the next heading or the end closes that topic. It stops at the first problem
 * and describes it in damage, leaving the topics finished so far in place, so isSound must be
 * asked before they are used. File errors and damage end as a topic that explains them.
 */
#include "help/helpfile.h"

#include "services/filesystem.h"
#include "services/runtimeerror.h"

#include <limits>
#include <optional>
#include <QList>
#include <QStringDecoder>
#include <QStringList>

namespace vellacort {
namespace {

QString tooLarge()
{
    return QStringLiteral("the file is larger than %1 KiB").arg(kHelpFileMaxBytes / 1024);
}

QString lineProblem(int line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

// "[12] Title": the topic number and the title, or nothing when the line is no
// heading at all. `problem` is set when it looks like one but is malformed.
struct Heading {
    // Wide enough for ten digits, so 9999999999 is still held exactly and the caller can reject it
    // by range.
    qint64 number = 0;
    QString title;
};

bool parseHeading(const QString &line, Heading &heading, QString &problem)
{
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    // The caller has already seen the opening bracket. For "[12] Title" close is 3 and the digits
    // are the two characters from 1. A missing bracket gives -1 and "[]" gives 1, and both leave
    // digits empty, which counts as malformed.
    const QString digits = close > 1 ? line.mid(1, close - 1) : QString();
    // Ten digits are enough for the largest 32-bit number, 2147483647, and keep toLongLong from
    // overflowing.
    bool allDigits = !digits.isEmpty() && digits.size() <= 10;
    for (const QChar c : digits)
        allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!allDigits) {
        problem = QStringLiteral("a topic heading must read [number] Title");
        return false;
    }
    heading.number = digits.toLongLong();
    heading.title = line.mid(close + 1).trimmed();
    return true;
}

// Joins the body lines of a topic: lines run together into paragraphs, an
// empty line ends a paragraph, and a line starting "- " begins a list item on
// a line of its own.
QString joinBody(const QStringList &lines)
{
    QStringList paragraphs;
    QString current;
    for (const QString &line : lines) {
        // Runs of empty lines add no empty paragraphs, because current is already clear after the
        // first. The lines "a", "b", "", "- x", "- y" become "a b", an empty line, then "- x" and
        // "- y" on lines of their own.
        if (line.isEmpty()) {
            if (!current.isEmpty()) paragraphs << current;
            current.clear();
        } else if (current.isEmpty()) {
            current = line;
        } else {
            current +=
                (line.startsWith(QLatin1String("- ")) ? QLatin1Char('\n') : QLatin1Char(' ')) +
                line;
        }
    }
    if (!current.isEmpty()) paragraphs << current;
    return paragraphs.join(QStringLiteral("\n\n"));
}

bool hasControlCharacter(const QString &line)
{
    // Tabs pass. A carriage return inside a line does not, since the parser strips just one from
    // the end.
    for (const QChar c : line)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f) return true;
    return false;
}

} // namespace

HelpFileContents parseHelpFile(QByteArrayView bytes)
{
    HelpFileContents contents;
    if (bytes.size() > kHelpFileMaxBytes) {
        contents.damage = tooLarge();
        return contents;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);

    // The topic being collected. Its heading line is kept because a missing text is noticed only
    // later, yet is reported at the heading.
    struct Open {
        int number;
        int line;
        QString title;
        QStringList body;
    };
    std::optional<Open> open;
    // Moves the open topic into the result, or reports it and returns false when its body joins to
    // nothing. With no topic open there is nothing to do, as at the first heading.
    const auto finish = [&]() -> bool {
        if (!open) return true;
        HelpTopic topic{open->title, joinBody(open->body)};
        if (topic.text.isEmpty()) {
            contents.damage =
                lineProblem(open->line, QStringLiteral("topic %1 has no text").arg(open->number));
            return false;
        }
        contents.topics.emplace(open->number, std::move(topic));
        open.reset();
        return true;
    };

    int lineNo = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        QByteArrayView raw = bytes.sliced(start, end - start);
        // Steps over the newline, so a file ending in one has no extra empty line counted after
        // it.
        start = end + 1;
        ++lineNo;
        if (raw.endsWith('\r')) raw.chop(1);

        // A fresh decoder per line ties an error to that line, and Stateless makes a character cut
        // off at the line's end an error too. Cutting at newline bytes first is sound because no
        // multi-byte UTF-8 character contains one.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The QString type matters: decode returns a proxy that does its work on conversion, so
        // with auto, hasError would be asked too early.
        const QString text = utf8.decode(raw);
        if (utf8.hasError()) {
            contents.damage = lineProblem(lineNo, QStringLiteral("the text is not UTF-8"));
            return contents;
        }
        if (hasControlCharacter(text)) {
            contents.damage = lineProblem(lineNo, QStringLiteral("a control character"));
            return contents;
        }
        // Comments are skipped only after the checks above, so they too must be valid text. The
        // untrimmed line is tested here and for headings, so an indented "#" or "[" is body text.
        // A skipped comment does not end a paragraph.
        if (text.startsWith(QLatin1Char('#'))) continue;
        const QString line = text.trimmed();

        if (text.startsWith(QLatin1Char('['))) {
            Heading heading;
            QString problem;
            if (!parseHeading(text, heading, problem)) {
                contents.damage = lineProblem(lineNo, problem);
                return contents;
            }
            // Must come before the cast to int: 2147483648 passes parseHeading but does not fit.
            // Zero is refused because helpTopicToShow takes it to mean no topic.
            if (heading.number < 1 || heading.number > std::numeric_limits<qint32>::max()) {
                contents.damage = lineProblem(
                    lineNo, QStringLiteral("topic number %1 is out of range").arg(heading.number));
                return contents;
            }
            const int number = static_cast<int>(heading.number);
            // The open topic is not in the map yet, so two headings with the same number in a row
            // are caught only by the second test.
            if (contents.topics.count(number) || (open && open->number == number)) {
                contents.damage =
                    lineProblem(lineNo, QStringLiteral("topic %1 appears twice").arg(number));
                return contents;
            }
            if (heading.title.isEmpty()) {
                contents.damage =
                    lineProblem(lineNo, QStringLiteral("topic %1 has no title").arg(number));
                return contents;
            }
            // The previous topic is closed only once the new heading has passed its checks, so a
            // fault in the heading is reported ahead of an empty topic before it.
            if (!finish()) return contents;
            open = Open{number, lineNo, heading.title, {}};
            continue;
        }
        if (!open) {
            if (line.isEmpty()) continue;
            contents.damage = lineProblem(lineNo, QStringLiteral("text before the first topic"));
            return contents;
        }
        open->body << line;
    }
    // No heading follows the last topic, so it is stored here.
    if (!finish()) return contents;
    if (contents.topics.empty()) contents.damage = QStringLiteral("the file holds no topics");
    return contents;
}

namespace {

// The whole file, or nothing when it is too large to be a help file.
std::optional<QByteArray> readWholeFile(FileSystem &files, const QString &name)
{
    // Outside the try: if open throws, there is no handle to close.
    const int file = files.open(name, OpenMode::Read);
    std::optional<QByteArray> bytes;
    try {
        const qint64 length = files.length(file);
        if (length <= kHelpFileMaxBytes) bytes = files.read(file, 0, length);
    } catch (const RuntimeError &) {
        // A second error from close is dropped so that the first one, which tells why reading
        // failed, reaches the caller.
        try {
            files.close(file);
        } catch (const RuntimeError &) {
        }
        throw;
    }
    // An error here does reach the caller, even though the bytes were read.
    files.close(file);
    return bytes;
}

} // namespace

HelpTopic helpTopicToShow(FileSystem &files, int topic)
{
    // Answered before the file is touched, so a missing or damaged file does not change this
    // reply.
    if (topic <= 0)
        return {QStringLiteral("No help here"),
                QStringLiteral("This part of the window has no help topic. Choose Help > What's "
                               "This? again and click a control or its label.")};
    const QString reinstall = QStringLiteral("Reinstalling the program brings back a good copy.");
    std::optional<QByteArray> bytes;
    try {
        bytes = readWholeFile(files, kHelpFile);
    } catch (const RuntimeError &e) {
        // A missing file is told apart from other errors because only then is reinstalling offered
        // as the remedy.
        if (e.number() == ErrFileNotFound)
            return {QStringLiteral("Help file missing"),
                    QStringLiteral("The help file %1 is not in the program's folder, so there is "
                                   "no help to show here (topic %2). Reinstalling the program "
                                   "brings it back.")
                        .arg(kHelpFile)
                        .arg(topic)};
        return {QStringLiteral("Help file unreadable"),
                QStringLiteral("The help file %1 could not be read (error %2: %3), so topic %4 "
                               "cannot be shown.")
                    .arg(kHelpFile)
                    .arg(e.number())
                    .arg(e.description())
                    .arg(topic)};
    }
    HelpFileContents contents;
    if (bytes)
        contents = parseHelpFile(*bytes);
    else
        contents.damage = tooLarge();
    // One damaged line withholds every topic, even one that was parsed before it.
    if (!contents.isSound())
        return {QStringLiteral("Help file damaged"),
                QStringLiteral("The help file %1 is damaged (%2), so topic %3 cannot be shown. ")
                        .arg(kHelpFile, contents.damage)
                        .arg(topic) +
                    reinstall};
    const auto found = contents.topics.find(topic);
    if (found == contents.topics.end())
        return {QStringLiteral("Help topic missing"),
                QStringLiteral("The help file %1 has no topic %2. ").arg(kHelpFile).arg(topic) +
                    reinstall};
    return found->second;
}

} // namespace vellacort
