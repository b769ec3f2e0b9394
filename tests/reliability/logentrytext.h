#pragma once

#include <QString>

namespace vellacort::reliability {

// The description that writer `writer` logs as its entry `sequence`: it names
// both, then pads with the writer's own letter to `padding` characters, so a
// reader can tell whose bytes ended up where.
inline QString entryText(int writer, int sequence, int padding)
{
    return QStringLiteral("writer %1 entry %2 ").arg(writer).arg(sequence) +
           QString(padding, QChar(u'a' + writer % 26));
}

// Entry sizes vary, some of them past one 4096-byte page, so that nothing
// rests on the pipe-size guarantee of write().
inline int paddingFor(int sequence, int largest)
{
    return largest <= 0 ? 0 : (sequence * 7919) % (largest + 1);
}

inline const QString kWriterProcedure = QStringLiteral("LogWriter");

} // namespace vellacort::reliability
