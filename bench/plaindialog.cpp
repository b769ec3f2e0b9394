// A plain Qt dialog of the About box's size, shown the toolkit's own way:
// no frame request, no placement. The yardstick for how long a window
// manager takes to map a first dialog. It ends once its first frame is
// painted (through exitafterpaint, which it links).

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmPlainDialog"));
    dialog.setWindowTitle(QStringLiteral("Plain dialog"));
    dialog.setFixedSize(422, 311);
    (new QLabel(QStringLiteral("A plain dialog"), &dialog))->setGeometry(54, 12, 199, 19);
    (new QPushButton(QStringLiteral("&OK"), &dialog))->setGeometry(300, 12, 79, 25);
    dialog.show();
    return app.exec();
}
