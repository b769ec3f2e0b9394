#pragma once

#include "datatool/fileio.h"
#include "datatool/problem.h"

#include <QIODevice>
#include <QList>

namespace vellacort::datatool {

// How a command that writes files ends.

// Prints the problems and that nothing was written; returns ExitBadData.
int refuse(const QList<Problem> &problems, QIODevice &errors);

// Says that `count` problems, already printed, kept every file from being
// written; returns ExitBadData.
int sayNothingWritten(int count, QIODevice &errors);

// Says how many records each file holds (`counts`, in the files' order).
void sayRecordCounts(const Folder &out, const QList<NewFile> &files, const QList<int> &counts,
                     QIODevice &output);

// Writes the files, all or none, and says how many records each holds
// (`counts`, in the files' order); on failure, says what went wrong.
int writeFiles(const Folder &out, const QList<NewFile> &files, const QList<int> &counts,
               QIODevice &output, QIODevice &errors);

} // namespace vellacort::datatool
