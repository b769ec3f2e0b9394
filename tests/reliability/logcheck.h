#pragma once

#include <map>
#include <QByteArray>
#include <QStringList>
#include <vector>

namespace vellacort::reliability {

// What a log written by several writers holds: for each writer, the sequence
// numbers of its entries in the order they stand in the log, and every
// problem found in the bytes (a torn, misplaced or unknown line).
struct LogContents {
    std::map<int, std::vector<int>> sequences;
    std::vector<int> writerOrder; // the writer of each entry, in log order
    QStringList problems;
};

// Reads an Error.Log of entries made by the log writer: seven CRLF lines
// each, with the labels in order and a description that matches its writer
// and sequence exactly.
LogContents readWriterLog(const QByteArray &log, int largestPadding);

// The problems that `contents` shows against `writers` writers having made
// `count` entries each: anything lost, doubled or out of order.
QStringList missingOrMisordered(const LogContents &contents, int writers, int count);

} // namespace vellacort::reliability
