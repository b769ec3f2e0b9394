/*
 * Joins fields into one CSV line, putting quotes only around those that could not be read back
 * without them.
 */
#include "datatool/csvwriter.h"

namespace vellacort::datatool {
namespace {

bool needsQuotes(const QString &field)
{
    for (const QChar c : field)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') return true;
    return field.startsWith(u' ') || field.endsWith(u' ');
}

} // namespace

QByteArray csvLine(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString &field = fields[i];
        if (i > 0) line += ',';
        if (needsQuotes(field)) {
            QString quoted = field;
            // Inner quotes are doubled before the outer pair is added, so a"b comes out as "a""b".
            quoted.replace(u'"', QStringLiteral("\"\""));
            line += '"' + quoted.toUtf8() + '"';
        } else {
            line += field.toUtf8();
        }
    }
    return line + '\n';
}

} // namespace vellacort::datatool
