#pragma once

#include <QString>

namespace vellacort {

struct HelpTopic;

// The popup's rich text for a topic, with every character of the help file
// escaped: file text is never taken as markup.
QString helpPopupText(const HelpTopic &topic);

// The same topic as a screen reader is to speak it: title, then text.
QString helpSpokenText(const HelpTopic &topic);

} // namespace vellacort
