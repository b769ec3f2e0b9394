// The commands and their options are the command table's (commandline.h);
// the bash completion, the manual page and the README list them again for
// people. Each is compared with the table, so that a command or option added
// there and not in them fails here.
#include "datatool/commandline.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace vellacort::datatool;

namespace {

QString sourceFile(const char *path)
{
    QFile file(QStringLiteral(VELLACORT_SOURCE "/") + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", path);
    return QString::fromUtf8(file.readAll());
}

QStringList commandNames()
{
    QStringList names;
    for (const Command &c : commands())
        names << c.name;
    return names;
}

// The option as a command line writes it: "-o" and "--output".
QStringList spellings(const QCommandLineOption &option)
{
    QStringList spelt;
    for (const QString &name : option.names())
        spelt << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    return spelt;
}

QString longest(const QCommandLineOption &option)
{
    QStringList spelt = spellings(option);
    std::stable_sort(spelt.begin(), spelt.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return spelt.first();
}

QStringList words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList sorted(QStringList list)
{
    list.sort();
    list.removeDuplicates();
    return list;
}

QRegularExpressionMatch matched(const QString &text, const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
}

// The lines of a manual page's section, from its .SH line to the next.
QStringList section(const QString &page, const QString &name)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    const qsizetype from = lines.indexOf(QStringLiteral(".SH ") + name);
    if (from < 0) return {};
    QStringList found;
    for (qsizetype i = from + 1; i < lines.size() && !lines[i].startsWith(u".SH "); ++i)
        found << QString(lines[i])
                     .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                     .remove(QRegularExpression(QStringLiteral("\\\\f[BIPR]")));
    return found;
}

// The lines between `separator` lines, each group one list.
QList<QStringList> split(const QStringList &lines, const QString &separator)
{
    QList<QStringList> groups = {{}};
    for (const QString &line : lines)
        if (line == separator)
            groups << QStringList();
        else
            groups.last() << line;
    groups.removeIf([](const QStringList &g) { return g.isEmpty(); });
    return groups;
}

// The options that roff text names: "-o", "--dry-run".
QStringList optionsNamed(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    QStringList found;
    for (auto it = option.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

const QCommandLineOption *optionSpelt(const Command &command, const QString &spelt)
{
    for (const QCommandLineOption &o : command.options)
        if (spellings(o).contains(spelt)) return &o;
    return nullptr;
}

} // namespace

class tst_commandlist : public QObject {
    Q_OBJECT
private slots:
    void completion();
    void manualSynopsis();
    void manualCommandsAndOptions();
    void readme();
};

void tst_commandlist::completion()
{
    const QString script = sourceFile("datatool/vellacort-data.bash");
    const auto listed = matched(script, QStringLiteral("^\\s*local commands='([^']*)'$"));
    QVERIFY(listed.hasMatch());
    QCOMPARE(words(listed.captured(1)).join(u' '), commandNames().join(u' '));

    const auto table = matched(script, QStringLiteral("^\\s*local -A options=\\(\\n((?:.*\\n)*?)"
                                                      "\\s*\\)$"));
    QVERIFY(table.hasMatch());
    QStringList named, valued;
    static const QRegularExpression entry(QStringLiteral("\\[([a-z]+)\\]='([^']*)'"));
    auto it = entry.globalMatch(table.captured(1));
    for (const Command &c : commands()) {
        QVERIFY2(it.hasNext(), qPrintable(c.name));
        const auto e = it.next();
        named << e.captured(1);
        QStringList options;
        for (const QCommandLineOption &o : c.options) {
            options << longest(o);
            if (!o.valueName().isEmpty()) valued << spellings(o);
        }
        QCOMPARE(words(e.captured(2)).join(u' '), options.join(u' '));
    }
    if (it.hasNext()) QFAIL(qPrintable("not a command: " + it.next().captured(1)));
    QCOMPARE(named.join(u' '), commandNames().join(u' '));

    const auto withValue = matched(script, QStringLiteral("^\\s*local valued='([^']*)'$"));
    QVERIFY(withValue.hasMatch());
    QCOMPARE(sorted(words(withValue.captured(1))).join(u' '), sorted(valued).join(u' '));
}

// One line for each command: its name, its folders and its options.
void tst_commandlist::manualSynopsis()
{
    const QList<QStringList> entries =
        split(section(sourceFile("man/vellacort-data.6"), QStringLiteral("SYNOPSIS")),
              QStringLiteral(".br"));
    QStringList named;
    for (const QStringList &entry : entries) {
        const auto command = matched(entry.first(), QStringLiteral("^\\.B vellacort-data (\\S+)$"));
        if (!command.hasMatch()) continue; // --help and --version, of no command
        named << command.captured(1);
        const auto c = std::find_if(commands().begin(), commands().end(), [&](const Command &c) {
            return c.name == command.captured(1);
        });
        if (c == commands().end()) continue;

        QStringList folders, expected;
        for (const QString &line : entry.mid(1)) {
            if (const auto m = matched(line, QStringLiteral("^\\.RI \\[ (\\S+) \\]$"));
                m.hasMatch())
                folders << QStringLiteral("[%1]").arg(m.captured(1));
            else if (const auto m = matched(line, QStringLiteral("^\\.I (\\S+)$")); m.hasMatch())
                folders << m.captured(1);
        }
        for (const FolderArgument &a : c->folders)
            expected << (a.fallback ? QStringLiteral("[%1]").arg(a.name) : a.name);
        QCOMPARE(folders.join(u' '), expected.join(u' '));

        QStringList given, unknown;
        for (const QString &spelt : optionsNamed(entry.mid(1).join(QLatin1Char('\n')))) {
            if (const QCommandLineOption *o = optionSpelt(*c, spelt))
                given << longest(*o);
            else
                unknown << spelt;
        }
        QStringList options;
        for (const QCommandLineOption &o : c->options)
            options << longest(o);
        QCOMPARE(unknown.join(u' '), QString());
        QCOMPARE(sorted(given).join(u' '), sorted(options).join(u' '));
    }
    QCOMPARE(named.join(u' '), commandNames().join(u' '));
}

// COMMANDS describes each command, and OPTIONS each option with the
// commands that have it.
void tst_commandlist::manualCommandsAndOptions()
{
    const QString page = sourceFile("man/vellacort-data.6");
    QStringList described;
    for (const QStringList &entry : split(section(page, QStringLiteral("COMMANDS")), ".TP"))
        if (const auto m = matched(entry.first(), QStringLiteral("^\\.B (\\S+)$")); m.hasMatch())
            described << m.captured(1);
    QCOMPARE(described.join(u' '), commandNames().join(u' '));

    // Each option by its longest name, with the commands it is said to be of.
    QMap<QString, QStringList> said;
    for (const QStringList &entry : split(section(page, QStringLiteral("OPTIONS")), ".TP")) {
        if (entry.size() < 2) continue;
        const auto of = matched(entry[1], QStringLiteral("^\\.RB \\( (.*) \\)$"));
        if (!of.hasMatch()) continue; // --help and --version, of every command
        const QStringList names = optionsNamed(entry.first());
        QVERIFY2(!names.isEmpty(), qPrintable(entry.first()));
        QStringList of_;
        for (const QString &name : of.captured(1).split(QStringLiteral("\", \"")))
            of_ << name.trimmed();
        said.insert(*std::max_element(
                        names.begin(), names.end(),
                        [](const QString &a, const QString &b) { return a.size() < b.size(); }),
                    of_);
    }
    QMap<QString, QStringList> expected;
    for (const Command &c : commands())
        for (const QCommandLineOption &o : c.options)
            expected[longest(o)] << c.name;
    QCOMPARE(QStringList(said.keys()).join(u' '), QStringList(expected.keys()).join(u' '));
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(it.key() + ": " + said.value(it.key()).join(u' '),
                 it.key() + ": " + it.value().join(u' '));
}

// Its section on the data files has a point for each command.
void tst_commandlist::readme()
{
    const QString text = sourceFile("README.md");
    const qsizetype from = text.indexOf(QStringLiteral("\n## Editing the data files\n"));
    QVERIFY(from >= 0);
    const QString part = text.mid(from, text.indexOf(QStringLiteral("\n## "), from + 1) - from);
    QStringList pointed;
    static const QRegularExpression point(QStringLiteral("^- `([a-z]+)` "),
                                          QRegularExpression::MultilineOption);
    for (auto it = point.globalMatch(part); it.hasNext();)
        pointed << it.next().captured(1);
    pointed.removeDuplicates();
    QCOMPARE(pointed.join(u' '), commandNames().join(u' '));
}

QTEST_GUILESS_MAIN(tst_commandlist)
#include "tst_commandlist.moc"
