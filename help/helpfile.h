#pragma once

#include <map>
#include <QByteArrayView>
#include <QString>

namespace vellacort {

class FileSystem;

inline const QString kHelpFile = QStringLiteral("vellacort.hlp");

// The help file is small and read whole on every look-up; anything larger
// than this is not a help file.
constexpr qint64 kHelpFileMaxBytes = 256 * 1024;

struct HelpTopic {
    QString title;
    // Paragraphs separated by an empty line ("\n\n"), list items by "\n".
    QString text;
};

// The topics of a help file, or why it could not be read as one. The format is
// described in the header of share/vellacort.hlp.
struct HelpFileContents {
    std::map<int, HelpTopic> topics;
    QString damage; // empty when the file is sound: "line 7: ..."
    bool isSound() const { return damage.isEmpty(); }
};

HelpFileContents parseHelpFile(QByteArrayView bytes);

// What the help popup shows for a topic number: the topic itself, or a plain
// explanation when the place carries no topic (0) or the help file is
// missing, unreadable, damaged or lacks the topic. Never throws.
HelpTopic helpTopicToShow(FileSystem &files, int topic);

} // namespace vellacort
