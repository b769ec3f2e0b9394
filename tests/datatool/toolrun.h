/*
 * Runs the built command-line tool as a child process and gives tests the means to lay files in a
 * folder and look at them afterwards. A test lays its input, calls runTool in that folder, then
 * compares the exit code, the output and the folder's contents. A failed set-up step ends the
 * whole test program through qFatal.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace vellacort::test {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QStringList errLines;
};

// Runs the built vellacort-data in `workDir` to its end.
inline ToolRun runTool(const QStringList &arguments, const QString &workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(VELLACORT_DATA_TOOL), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        qFatal("vellacort-data did not end normally");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)};
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray readFile(const QString &path)
{
    // A file that cannot be opened reads as empty, so only filesIn tells a missing file from an
    // empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file in the folder, hidden ones too.
inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace vellacort::test
