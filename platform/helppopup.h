#pragma once

#include <QString>

namespace vellacort {

struct HelpTopic;

// The popup's rich text for a topic, with every character of the help file
// escaped: file text is never taken as markup.
QString helpPopupText(const HelpTopic &topic);

} // namespace vellacort
