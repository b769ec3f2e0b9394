// vellacort-data: reads, writes, checks and tabulates the two data files.
#include "datatool/command.h"
#include "datatool/commandline.h"
#include "datatool/printing.h"

#include <cstdio>
#include <QCoreApplication>
#include <QFile>

using namespace vellacort::datatool;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellacort-data"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLACORT_VERSION));
    QFile output, errors;
    output.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    int status = runCommandLine(app.arguments(), output, errors);
    if (!output.flush() && status == ExitSuccess) {
        printLine(errors, QStringLiteral("vellacort-data: standard output could not be written"));
        status = ExitBadData;
    }
    return status;
}
