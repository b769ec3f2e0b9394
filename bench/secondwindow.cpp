// The floor for "About OK to main window painted": the same bare window as
// the baseline, shown by a running program when the OK button of a small
// first window is pressed, as the program shows its main window. Named as the
// program's windows are, so that exitafterpaint presses OK and times the
// second window as it times the program's.

#include "barewindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *first = new QDialog;
    first->setObjectName(QStringLiteral("frmAbout"));
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->setFixedSize(422, 311);
    new QLabel(QStringLiteral("A first window"), first);
    auto *ok = new QPushButton(QStringLiteral("&OK"), first);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(300, 12, 79, 25);
    QMainWindow *second = nullptr;
    QObject::connect(ok, &QPushButton::clicked, first, [first, &second] {
        second = bench::buildBareWindow(QStringLiteral("frmMain"));
        second->show();
        first->close();
    });
    first->show();
    const int status = app.exec();
    delete second;
    return status;
}
