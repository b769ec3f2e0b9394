#pragma once

#include "datatool/sizebounds.h"
#include "services/filesystem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellacort::datatool {

// A folder seen through the file seam, and how messages name its files:
// plain names for the current folder, else with the folder in front.
struct Folder {
    FileSystem &files;
    QString shownPrefix;
    QString shown(const QString &name) const { return shownPrefix + name; }
};

// A file larger than any of its name could sensibly be.
struct TooLarge {
    qint64 size;
    SizeBound bound;
    QString message() const; // "is 1073741824 bytes, more than the 851942 bytes of ..."
};

// The whole of a file; a file larger than its name's bound (sizebounds.h) is
// not read but thrown as TooLarge.
QByteArray readWhole(FileSystem &files, const QString &name);

struct NewFile {
    QString name;
    QByteArray bytes;
};

// Gives every file its new bytes, or leaves them all as they were. An
// existing file of the name in another letter case is the one replaced.
// Each new file is written to a temporary file beside it and flushed; then
// the temporary files take the names. When any step fails, the temporary
// files are removed and a file already replaced gets its old bytes back.
// A signal that stops the program takes the temporary files with it, and
// waits while the names are given. Returns what went wrong, one line each; empty when all was
// written.
QStringList replaceFiles(const Folder &folder, const QList<NewFile> &newFiles);

} // namespace vellacort::datatool
