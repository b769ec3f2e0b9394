#include "datatool/retyping.h"

#include <algorithm>
#include <cmath>
#include <QRegularExpression>

namespace vellacort::datatool {
namespace {

bool matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// A number as a spreadsheet writes one: "7", "-5", "0.05", "1E+03".
bool isNumber(const QString &text)
{
    return matches(QStringLiteral(R"([-+]?(\d+([.,]\d*)?|[.,]\d+)([eE][-+]?\d+)?)"), text);
}

bool isPercentage(const QString &text)
{
    return matches(QStringLiteral(R"([-+]?\d+([.,]\d+)?\s?%)"), text);
}

// "01/02/26", "2026-01-02", "02.01.2026", "2-Jan", "Jan 2".
bool isDate(const QString &text)
{
    return matches(QStringLiteral(R"(\d{1,4}[-/.]\d{1,2}([-/.]\d{1,4})?)"), text) ||
           matches(QStringLiteral(R"(\d{1,2}[- ][A-Za-z]{3,9}([- ]\d{2,4})?)"), text) ||
           matches(QStringLiteral(R"([A-Za-z]{3,9}[- ]\d{1,4})"), text);
}

// What a spreadsheet reads as a number: "007", "1e3", "(5)", "1 000",
// "1,000"; percentages are worth a hundredth.
std::optional<double> valueOf(QString text)
{
    double scale = 1;
    if (isPercentage(text)) {
        text.chop(1);
        scale = 0.01;
    }
    text = text.trimmed();
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        text = text.sliced(1, text.size() - 2);
        scale = -scale;
    }
    if (matches(QStringLiteral(R"(\d{1,3}([ ,]\d{3})+(\.\d+)?)"), text))
        text.remove(u' ').remove(u',');
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value * scale;
}

bool sameValue(const QString &a, const QString &b)
{
    const auto x = valueOf(a), y = valueOf(b);
    return x && y && std::abs(*x - *y) <= 1e-9 * std::max(1.0, std::abs(*x));
}

// Each letter beyond ASCII became '?', and nothing else changed.
bool lostLetters(const QString &oldName, const QString &newName)
{
    if (oldName.size() != newName.size()) return false;
    bool lost = false;
    for (qsizetype i = 0; i < oldName.size(); ++i) {
        if (oldName[i] == newName[i]) continue;
        if (newName[i] != u'?' || oldName[i].unicode() < 0x80) return false;
        lost = true;
    }
    return lost;
}

QString asText(const QString &what)
{
    return QStringLiteral("looks retyped by a spreadsheet, which read the name as %1; to keep it, "
                          "open the CSV file again and in the import dialog set the type of the "
                          "Name column to Text")
        .arg(what);
}

} // namespace

std::optional<QString> retypingHint(const QString &oldName, const QString &newName)
{
    if (oldName == newName) return std::nullopt;
    if (oldName.startsWith(u'\'') && newName == oldName.mid(1))
        return asText(QStringLiteral("text marked by its leading '"));
    if (lostLetters(oldName, newName))
        return QStringLiteral("looks saved in a character set without the letter that is now "
                              "'?'; save the CSV file as UTF-8");
    if (isPercentage(oldName) && (isPercentage(newName) || isNumber(newName)) &&
        sameValue(oldName, newName))
        return asText(QStringLiteral("a percentage"));
    if (isNumber(newName) && sameValue(oldName, newName)) return asText(QStringLiteral("a number"));
    if (isDate(oldName) && isDate(newName)) return asText(QStringLiteral("a date"));
    return std::nullopt;
}

} // namespace vellacort::datatool
