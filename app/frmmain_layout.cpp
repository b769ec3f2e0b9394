// The main window's controls and menus, placed as designed in twips.
#include "app/frmmain.h"
#include "model/captions.h"
#include "widgets/accessiblecombo.h"
#include "widgets/appearance.h"
#include "widgets/captionfit.h"
#include "widgets/framecontrol.h"
#include "widgets/linecontrol.h"
#include "widgets/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace vellacort {
namespace {

// Returns the widget with its own type, so a new expression can be wrapped in the call and still
// be assigned to a typed member. A topic of 0 means no help: the property is then left unset.
template <typename W> W *named(W *widget, const char *name, int helpTopic = 0)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (helpTopic) widget->setProperty("helpTopic", helpTopic);
    return widget;
}

} // namespace

void frmMain::buildControls()
{
    auto *client = named(new QWidget(this), "client");
    client->setFixedSize(px(4170), px(5085));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const QFont base = defaultFormFont();
    // Inherited by the controls on the window itself; controls inside a frame
    // need it again, over the frame's bold caption font.
    client->setFont(base);
    const QFont frameCaption = formFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    const auto frame = [&](const char *name, const QString &caption, QRect at, int topic) {
        auto *box = named(new FrameControl(caption, client), name, topic);
        box->setFont(frameCaption);
        box->setGeometry(at);
        return box;
    };
    const auto place = [&](auto *w, QRect at) {
        if (w->parentWidget() != client) w->setFont(base);
        w->setGeometry(at);
        return w;
    };
    const auto label = [&](QWidget *parent, const char *name, const QString &text, QRect at,
                           int topic) {
        auto *l = place(named(new QLabel(text, parent), name, topic), at);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    const auto check = [&](QWidget *parent, const char *name, const QString &text, QRect at,
                           int topic) {
        return place(named(new QCheckBox(text, parent), name, topic), at);
    };

    Frame3 = frame("Frame3", QStringLiteral("Terrain"), twipsRect(270, 180, 3615, 1275), 0);
    Label1 = label(Frame3, "Label1", QStringLiteral("Type"), twipsRect(180, 270, 1095, 285), 2);
    cboTerrain =
        place(named(new QComboBox(Frame3), "cboTerrain", 2), twipsRect(180, 450, 1635, 315));
    Label2 = label(Frame3, "Label2", QStringLiteral("Special Resources"),
                   twipsRect(1980, 270, 1365, 285), 4);
    lstSpecials =
        place(named(new QListWidget(Frame3), "lstSpecials", 4), twipsRect(1980, 450, 1365, 450));
    lstSpecials->setSelectionMode(QAbstractItemView::SingleSelection);
    // A screen reader names the two lists by the labels above them, and the
    // Type list, once chosen, by its terrain without the record's padding.
    nameCombosByAccessibleText();
    cboTerrain->setAccessibleName(Label1->text());
    lstSpecials->setAccessibleName(Label2->text());
    lstSpecials->viewport()->installEventFilter(this);
    chkPolluted =
        check(Frame3, "chkPolluted", QStringLiteral("Polluted"), twipsRect(990, 900, 915, 285), 3);
    // River belongs to the window but lies over the Terrain frame.
    chkRiver =
        check(client, "chkRiver", QStringLiteral("River"), twipsRect(450, 1080, 735, 285), 10);

    fraGov = frame("fraGov", QStringLiteral("Government"), twipsRect(270, 1620, 3615, 1185), 5);
    const std::array<const char *, 3> govNames = {"optGov(0)", "optGov(1)", "optGov(2)"};
    const std::array<QRect, 3> govPlaces = {twipsRect(270, 540, 2895, 195),
                                            twipsRect(270, 270, 3255, 195),
                                            twipsRect(270, 810, 2175, 195)};
    for (int i = 0; i < kGovernmentCount; ++i)
        optGov[i] = place(named(new QRadioButton(governmentCaptions()[i], fraGov), govNames[i], 5),
                          govPlaces[i]);

    cmdCheckAll =
        place(named(new QPushButton(QStringLiteral("&Check All"), client), "cmdCheckAll", 8),
              twipsRect(1800, 2970, 825, 285));
    cmdClearAll =
        place(named(new QPushButton(QStringLiteral("Cl&ear All"), client), "cmdClearAll", 7),
              twipsRect(2700, 2970, 825, 285));
    for (QPushButton *b : {cmdCheckAll, cmdClearAll})
        b->setAutoDefault(false);

    Frame1 = frame("Frame1", QStringLiteral("Improvements"), twipsRect(270, 3060, 3615, 1185), 6);
    const std::array<const char *, 3> imrNames = {"chkIMR(0)", "chkIMR(1)", "chkIMR(2)"};
    const std::array<QRect, 3> imrPlaces = {twipsRect(270, 270, 1005, 285),
                                            twipsRect(1350, 270, 1005, 285),
                                            twipsRect(2430, 270, 825, 285)};
    for (int i = 0; i < kImprovementCount; ++i)
        chkIMR[i] =
            check(Frame1, imrNames[i], boxCaptions()[int(improvementBox(i))], imrPlaces[i], 6);
    const std::array<const char *, 5> fixedNames = {"chkFixed(0)", "chkFixed(1)", "chkFixed(2)",
                                                    "chkFixed(3)", "chkFixed(4)"};
    const std::array<QRect, 5> fixedPlaces = {
        twipsRect(270, 540, 1005, 285), twipsRect(1350, 540, 1005, 285),
        twipsRect(2430, 540, 1095, 285), twipsRect(270, 810, 1005, 285),
        twipsRect(1350, 810, 1725, 285)};
    for (int i = 0; i < kWorksCount; ++i)
        chkFixed[i] =
            check(Frame1, fixedNames[i], boxCaptions()[int(worksBox(i))], fixedPlaces[i], 6);

    const QFont heading = formFont(QStringLiteral("Arial"), 8.25, true, true, true);
    Label9 = label(client, "Label9", QStringLiteral("Food"), twipsRect(720, 4410, 555, 285), 9);
    Label10 =
        label(client, "Label10", QStringLiteral("Shields"), twipsRect(1620, 4410, 825, 285), 9);
    Label11 = label(client, "Label11", QStringLiteral("Trade"), twipsRect(2700, 4410, 645, 285), 9);
    for (QLabel *l : {Label9, Label10, Label11})
        l->setFont(heading);

    const QFont figure = formFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    const std::array<const char *, 3> figureNames = {"lblTerrainFST(0)", "lblTerrainFST(1)",
                                                     "lblTerrainFST(2)"};
    const std::array<QRect, 3> figurePlaces = {twipsRect(720, 4680, 465, 240),
                                               twipsRect(1710, 4680, 465, 255),
                                               twipsRect(2700, 4680, 465, 270)};
    for (int i = 0; i < 3; ++i) {
        QLabel *l = label(client, figureNames[i], QString(), figurePlaces[i], 9);
        l->setFont(figure);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        showInFigureBlue(l);
        lblTerrainFST[i] = l;
        // Read out as heading and value from the start, and kept so.
        showFigure(i, QStringLiteral("0"));
    }

    // An etched separator under the menu bar, wider than the window.
    Line5 = named(new LineControl(QColor(128, 128, 128), client), "Line5");
    Line5->setGeometry(0, 0, px(6840) + 1, 1);
    Line1 = named(new LineControl(QColor(255, 255, 255), client), "Line1");
    Line1->setGeometry(0, px(15), px(6840) + 1, 1);
    chkRiver->raise();
    cmdCheckAll->raise();
    cmdClearAll->raise();

    for (QWidget *w : client->findChildren<QWidget *>())
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w)) fitCaption(w);
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setFont(defaultFormFont());
    const auto menu = [&](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        // A menu and the action that opens it are separate objects, so both get the name.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto item = [](QMenu *m, const char *name, const QString &caption) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    const auto separator = [](QMenu *m, const char *name) {
        QAction *a = m->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuFile = menu("mnuFile", QStringLiteral("&File"));
    mnuExit = item(mnuFile, "mnuExit", QStringLiteral("E&xit"));
    mnuWindow = menu("mnuWindow", QStringLiteral("&Window"));
    mnuMini = item(mnuWindow, "mnuMini", QStringLiteral("&Minimize"));
    mnuSep3 = separator(mnuWindow, "mnuSep3");
    mnuStay = item(mnuWindow, "mnuStay", QStringLiteral("Always on &Top"));
    mnuStay->setCheckable(true);
    // The window starts on top; from then on the check mark holds the choice.
    mnuStay->setChecked(true);
    mnuHelp = menu("mnuHelp", QStringLiteral("&Help"));
    mnuContents = item(mnuHelp, "mnuContents", QStringLiteral("&What's This?"));
    mnuSep1 = separator(mnuHelp, "mnuSep1");
    mnuGetHelp = item(mnuHelp, "mnuGetHelp", QStringLiteral("&Using Online Help"));
    mnuFeedback = item(mnuHelp, "mnuFeedback", QStringLiteral("&Feedback and Support"));
    mnuSep2 = separator(mnuHelp, "mnuSep2");
    mnuAbout = item(mnuHelp, "mnuAbout", QStringLiteral("&About Vellacort T.Y.C. ..."));
}

// Needs the controls from buildControls. This method hides the static QWidget::setTabOrder of the
// same name, so the calls below must name the class.
void frmMain::setTabOrder()
{
    // The order is not the one on screen: Clear All comes before Check All, and River is last. All
    // three options are listed although only the checked one accepts Tab, so the group keeps its
    // place whichever is selected.
    const QList<QWidget *> order = {cboTerrain,  lstSpecials, chkPolluted, chkIMR[0],   chkFixed[0],
                                    chkIMR[1],   chkFixed[1], chkIMR[2],   chkFixed[2], cmdClearAll,
                                    cmdCheckAll, optGov[0],   optGov[1],   optGov[2],   chkFixed[3],
                                    chkFixed[4], chkRiver};
    // Each call puts one widget directly after the one before it, so the pairs must be linked from
    // first to last.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Labels, frames and the figures never take the focus.
    for (QWidget *w : {static_cast<QWidget *>(Frame3), static_cast<QWidget *>(fraGov),
                       static_cast<QWidget *>(Frame1)})
        w->setFocusPolicy(Qt::NoFocus);
}

} // namespace vellacort
