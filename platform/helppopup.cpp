/*
 * Renders a topic twice: as HTML for the popup, where convertFromPlainText escapes the body
 * itself, and as unescaped plain text for speech.
 */
#include "platform/helppopup.h"

#include "help/helpfile.h"

#include <QTextDocument>

namespace vellacort {

QString helpPopupText(const HelpTopic &topic)
{
    return QStringLiteral("<p><b>") + topic.title.toHtmlEscaped() + QStringLiteral("</b></p>") +
           Qt::convertFromPlainText(topic.text, Qt::WhiteSpaceNormal);
}

QString helpSpokenText(const HelpTopic &topic)
{
    return topic.title + QLatin1Char('\n') + topic.text;
}

} // namespace vellacort
