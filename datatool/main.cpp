// vellacort-data: reads, writes, checks and tabulates the two data files.
// Memory running out anywhere ends it with one line and status 1.
#include "datatool/command.h"
#include "datatool/commandline.h"
#include "datatool/printing.h"

#include <cstdio>
#include <new>
#include <QCoreApplication>
#include <QFile>

using namespace vellacort::datatool;

namespace {

int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellacort-data"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLACORT_VERSION));
    QFile output, errors;
    // Through the C library's buffer, which it flushes at each line on a
    // terminal: the changes build lists then come before its refusal there.
    output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    int status = runCommandLine(app.arguments(), output, errors);
    if (!output.flush() && status == ExitSuccess) {
        printLine(errors, QStringLiteral("vellacort-data: standard output could not be written"));
        status = ExitBadData;
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        // Written as it is: nothing more is allocated on the way out.
        std::fputs("vellacort-data: not enough memory\n", stderr);
        return ExitBadData;
    }
}
