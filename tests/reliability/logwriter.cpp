// Reports COUNT errors into DIR/Error.Log through the real ReportError and the
// real file system, as a program whose user closes every box at once would.
// Waits for a line on standard input first, so that several writers can be
// started and then let go together.
//
// Usage: vellacort_logwriter DIR COUNT WRITER LARGEST_PADDING

#include "platform/platform.h"
#include "report/errorreport.h"
#include "services/filesystem.h"
#include "tests/reliability/logentrytext.h"

#include <cstdio>
#include <iostream>
#include <QCoreApplication>
#include <QDateTime>
#include <string>

using namespace vellacort;

namespace {

class QuietPlatform : public Platform {
public:
    explicit QuietPlatform(FileSystem &files) : m_files(files) {}
    FileSystem &files() override { return m_files; }
    void messageBox(const QString &, const QString &, MessageIcon) override {}
    void beep() override {}
    void endProgram(int exitStatus) override { std::exit(exitStatus); }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    void setStayOnTop(QWidget *, bool) override {}
    bool canStayOnTop() override { return true; }
    QSizeF screenSizeTwips(QWidget *) override { return {}; }
    QSizeF outerSizeTwips(QWidget *) override { return {}; }
    void moveOuterTwips(QWidget *, double, double) override {}
    void showHelpTopic(int, const QPoint &, QWidget *) override {}
    void announce(QWidget *, const QString &) override {}

private:
    FileSystem &m_files;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok[3] = {false, false, false};
    const int count = args.value(2).toInt(&ok[0]);
    const int writer = args.value(3).toInt(&ok[1]);
    const int largest = args.value(4).toInt(&ok[2]);
    if (args.size() != 5 || !ok[0] || !ok[1] || !ok[2]) {
        std::fprintf(stderr, "usage: vellacort_logwriter DIR COUNT WRITER LARGEST_PADDING\n");
        return 2;
    }
    DiskFileSystem files(args[1]);
    QuietPlatform platform(files);

    std::string go;
    std::getline(std::cin, go);
    for (int n = 0; n < count; ++n)
        ReportError(platform, static_cast<std::int16_t>(writer),
                    reliability::entryText(writer, n, reliability::paddingFor(n, largest)),
                    reliability::kWriterProcedure, 0);
    return 0;
}
