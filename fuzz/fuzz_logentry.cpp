// The error log entry and the error box text, with any number, any fatal
// flag, any description and procedure text, any date and any locale. The
// entry must be the seven labelled lines, each ended by CR LF, in Windows-1252
// with '?' for what the page cannot hold, and the numbers in the log's own
// format (" 53 ", "-5 "). A description or procedure name that itself holds
// CR LF is written unchanged, so it adds lines of its own: the check then is
// that exactly those are added and nothing else moves.

#include "fuzz/cp1252table.h"
#include "fuzz/fuzzinput.h"
#include "report/errorreport.h"

#include <cstdio>
#include <cstdlib>
#include <QLocale>

using namespace vellacort;
using namespace vellacort::fuzz;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_logentry: %s\n", what);
    std::abort();
}

void expect(bool condition, const char *what)
{
    if (!condition) fail(what);
}

QByteArray windows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto b = unicodeToCp1252(c.unicode());
        out.append(b ? static_cast<char>(*b) : '?');
    }
    return out;
}

// Sign or space, the digits, one space.
QByteArray logNumber(int n)
{
    QByteArray digits;
    long long v = n < 0 ? -static_cast<long long>(n) : n;
    do {
        digits.prepend(static_cast<char>('0' + v % 10));
        v /= 10;
    } while (v != 0);
    return (n < 0 ? "-" : " ") + digits + " ";
}

const QLocale kLocales[] = {
    QLocale::system(),
    QLocale::c(),
    QLocale(QLocale::English, QLocale::UnitedStates),
    QLocale(QLocale::English, QLocale::UnitedKingdom),
    QLocale(QLocale::German, QLocale::Germany),
    QLocale(QLocale::French, QLocale::France),
    QLocale(QLocale::Japanese, QLocale::Japan),
    QLocale(QLocale::Arabic, QLocale::Egypt),
    QLocale(QLocale::Persian, QLocale::Iran),
    QLocale(QLocale::Hindi, QLocale::India),
    QLocale(QLocale::Russian, QLocale::Russia),
    QLocale(QLocale::Chinese, QLocale::China),
    QLocale(QLocale::Korean, QLocale::SouthKorea),
    QLocale(QLocale::Hebrew, QLocale::Israel),
    QLocale(QLocale::Bulgarian, QLocale::Bulgaria),
    QLocale(QLocale::Finnish, QLocale::Finland),
};
constexpr int kLocaleCount = sizeof(kLocales) / sizeof(kLocales[0]);

QString textFrom(const QByteArray &bytes, bool utf16)
{
    if (utf16) return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes)
        text.append(QChar(cp1252ToUnicode(static_cast<unsigned char>(b))));
    return text;
}

void checkEntry(std::int16_t number, const QString &errorText, const QString &procedure,
                std::int16_t fatal, const QDateTime &when, const QLocale &locale)
{
    const QByteArray entry = errorLogEntry(number, errorText, procedure, fatal, when, locale);
    const QByteArray date = windows1252(locale.toString(when.date(), QLocale::ShortFormat));
    const QByteArray time = windows1252(locale.toString(when.time(), QLocale::LongFormat));
    const QByteArray message = windows1252(errorText);
    const QByteArray name = windows1252(procedure);

    // A date or time spread over lines would break every entry of the log.
    expect(!date.contains('\r') && !date.contains('\n') && !time.contains('\r') &&
               !time.contains('\n'),
           "the date or time holds a line break");
    if (when.isValid()) expect(!date.isEmpty() && !time.isEmpty(), "the date or time is empty");

    const QByteArray wanted = "      Date: " + date + "\r\n" + "      Time: " + time + "\r\n" +
                              "   Error #: " + logNumber(number) + "\r\n" +
                              " Error msg: " + message + "\r\n" + " Procedure: " + name + "\r\n" +
                              "    Fatal?: " + logNumber(fatal) + "\r\n" + " \r\n";
    if (entry != wanted) {
        std::fprintf(stderr, "entry:  %s\nwanted: %s\n", entry.toPercentEncoding(" ").constData(),
                     wanted.toPercentEncoding(" ").constData());
        fail("the entry differs from its seven lines");
    }

    // The line structure, as a reader of the log sees it.
    const qsizetype ownBreaks = message.count("\r\n") + name.count("\r\n");
    expect(entry.count("\r\n") == 7 + ownBreaks, "the entry does not have seven lines");
    expect(entry.endsWith(" \r\n"), "the entry does not end with its separator line");
    if (ownBreaks == 0 && !message.contains('\n') && !name.contains('\n')) {
        QList<QByteArray> lines = entry.split('\n');
        expect(lines.size() == 8 && lines.last().isEmpty(), "the entry is not seven LF lines");
        for (int i = 0; i < 6; ++i)
            expect(lines[i].size() >= 13 && lines[i][10] == ':' && lines[i][11] == ' ',
                   "a label is not 12 characters with its colon in the 11th place");
    }
}

void checkBoxText(std::int16_t number, const QString &errorText, const QString &procedure)
{
    const QString nl = QString(QChar(10)) + QChar(13);
    const QString wanted =
        QStringLiteral("Error #") + QString::fromLatin1(logNumber(number).trimmed()) +
        QStringLiteral("  [") + errorText + QStringLiteral("]") + nl + nl +
        QStringLiteral("Procedure: ") + procedure + nl + nl +
        QStringLiteral("Please refer to Help menu or the README documentation for instructions "
                       "on reporting bugs. Thanks.");
    expect(errorReportText(number, errorText, procedure) == wanted, "the error box text is wrong");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (int n = -32768; n <= 32767; ++n)
        expect(printedNumber(static_cast<std::int16_t>(n)).toLatin1() == logNumber(n),
               "a number is printed wrongly");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::int16_t number = in.int16();
    const std::int16_t fatal = in.int16();
    const QLocale &locale = kLocales[in.byte() % kLocaleCount];
    const std::uint8_t mode = in.byte();
    std::int64_t msecs = in.int64();
    // Mostly dates of years 1970 to 9999; now and then any instant, valid or not.
    if (!(mode & 2))
        msecs = static_cast<std::int64_t>(static_cast<std::uint64_t>(msecs) % 253402300800000ull);
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(msecs);
    const QByteArray textBytes = in.take(in.uint16());
    const QString errorText = textFrom(textBytes, mode & 1);
    const QString procedure = textFrom(in.rest(), mode & 4);

    checkEntry(number, errorText, procedure, fatal, when, locale);
    checkBoxText(number, errorText, procedure);
    return 0;
}
