#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vellacort::datatool {

// Something wrong in a file: "file:line:column: message", "file:line:
// message" when it concerns a line as a whole (column 0), or "file: message"
// when it concerns the file as a whole (line 0). In a record file the line is
// the record number and the column the byte in the record, both from 1.
struct Problem {
    QString file;
    int line = 0;
    int column = 0;
    QString message;
    QString text() const;
};

// A file's contents and the name that problems show for it.
struct NamedBytes {
    QString shown;
    QByteArray bytes;
};

// Sorts problems by line and column, keeping their order otherwise.
void sortByPosition(QList<Problem> &problems);

} // namespace vellacort::datatool
