// The yardstick for start-up: a bare Qt Widgets window of about the program's
// size and control count, with a menu bar, standard controls and no file
// access. It ends once its first frame is painted (through exitafterpaint,
// which it links).

#include "barewindow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow *window = bench::buildBareWindow(QStringLiteral("frmBaseline"));
    window->show();
    const int status = app.exec();
    delete window;
    return status;
}
