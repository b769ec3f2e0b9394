/*
 * Builds one fixed widget tree in a single pass and returns it hidden, with no signal connected,
 * so its menu entries and buttons trigger nothing. Controls are placed by absolute coordinates
 * instead of layouts. The caller owns the window; deleting it also deletes the controls, through
 * Qt's parent links.
 */
#include "barewindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace bench {

QMainWindow *buildBareWindow(const QString &objectName)
{
    auto *built = new QMainWindow;
    QMainWindow &window = *built;
    window.setObjectName(objectName);
    window.setWindowTitle(QStringLiteral("Baseline"));

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"));
    QMenu *view = window.menuBar()->addMenu(QStringLiteral("&Window"));
    view->addAction(QStringLiteral("&Minimize"));
    view->addSeparator();
    view->addAction(QStringLiteral("Always on &Top"))->setCheckable(true);
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"));
    help->addAction(QStringLiteral("&About"));

    auto *client = new QWidget;
    // The main window's own layout derives the window size from this fixed size plus the menu bar.
    client->setFixedSize(278, 339);
    window.setCentralWidget(client);

    // Coordinates count from the parent's top left corner: "Option A" at 66, 60 in group one lands
    // at 84, 72 of the client area.
    const auto place = [](QWidget *w, int x, int y, int width, int height) {
        w->setGeometry(x, y, width, height);
        return w;
    };
    auto *top = new QGroupBox(QStringLiteral("Group one"), client);
    place(top, 18, 12, 241, 85);
    place(new QLabel(QStringLiteral("Kind"), top), 12, 18, 73, 19);
    auto *combo = new QComboBox(top);
    for (int i = 1; i <= 11; ++i)
        combo->addItem(QStringLiteral("Entry %1").arg(i));
    place(combo, 12, 30, 109, 21);
    place(new QLabel(QStringLiteral("Choices"), top), 132, 18, 91, 19);
    auto *list = new QListWidget(top);
    list->addItems({QStringLiteral("First"), QStringLiteral("Second")});
    place(list, 132, 30, 91, 30);
    place(new QCheckBox(QStringLiteral("Option A"), top), 66, 60, 61, 19);
    // A child of the client area although it lies within group one's rectangle; created after that
    // group box, it is stacked above it and stays visible.
    place(new QCheckBox(QStringLiteral("Option B"), client), 30, 72, 49, 19);

    auto *middle = new QGroupBox(QStringLiteral("Group two"), client);
    place(middle, 18, 108, 241, 79);
    const char *choices[] = {"Choice one", "Choice two", "Choice three"};
    // The shared parent makes the three radio buttons exclude one another.
    for (int i = 0; i < 3; ++i)
        place(new QRadioButton(QString::fromLatin1(choices[i]), middle), 18, 18 + 18 * i, 200, 13);

    place(new QPushButton(QStringLiteral("&Apply"), client), 120, 198, 55, 19);
    place(new QPushButton(QStringLiteral("&Reset"), client), 180, 198, 55, 19);

    auto *bottom = new QGroupBox(QStringLiteral("Group three"), client);
    place(bottom, 18, 204, 241, 79);
    const char *boxes[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
    // Fills three columns row by row: i = 7 gives column 1, row 2, so "Eight" sits at 90, 54.
    for (int i = 0; i < 8; ++i)
        place(new QCheckBox(QString::fromLatin1(boxes[i]), bottom), 18 + 72 * (i % 3),
              18 + 18 * (i / 3), 70, 19);

    const char *headings[] = {"Left", "Middle", "Right"};
    // Each heading has its figure 18 pixels below, in columns at x = 48, 114 and 180.
    for (int i = 0; i < 3; ++i) {
        place(new QLabel(QString::fromLatin1(headings[i]), client), 48 + 66 * i, 294, 50, 19);
        place(new QLabel(QStringLiteral("0"), client), 48 + 66 * i, 312, 31, 17);
    }

    return built;
}

} // namespace bench
