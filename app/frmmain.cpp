#include "app/frmmain.h"

#include "app/appearance.h"
#include "app/captionfit.h"
#include "app/framecontrol.h"
#include "app/linecontrol.h"
#include "app/platform.h"
#include "app/twips.h"
#include "data/filesystem.h"
#include "data/runtimeerror.h"
#include "dialogs/contexthelp.h"
#include "dialogs/helpmenu.h"
#include "dialogs/programicon.h"
#include "report/errorreport.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <string_view>

namespace vellacort {
namespace {

const QString kMissingFileAdvice = QStringLiteral("You cannot proceed wihtout this file. Please ") +
                                   QStringLiteral("locate it and try again. If you can't find it, ") +
                                   QStringLiteral("try reinstalling from the original archive.");

// Where an entry goes in a list kept sorted by text.
template <typename Text> int sortedPosition(int count, Text textAt, const QString &text)
{
    int row = 0;
    while (row < count && QString::compare(textAt(row), text, Qt::CaseInsensitive) <= 0) ++row;
    return row;
}

class ComboEntries : public EntryList {
public:
    explicit ComboEntries(QComboBox *combo) : m_combo(combo) {}
    void clear() override { m_combo->clear(); }
    void addEntry(const QString &text, int number) override
    {
        const bool noneSelected = m_combo->currentIndex() < 0;
        const int row = sortedPosition(
            m_combo->count(), [this](int i) { return m_combo->itemText(i); }, text);
        m_combo->insertItem(row, text, number);
        // A combo selects its first entry by itself; the list starts unselected.
        if (noneSelected) m_combo->setCurrentIndex(-1);
    }

private:
    QComboBox *m_combo;
};

class ListEntries : public EntryList {
public:
    explicit ListEntries(QListWidget *list) : m_list(list) {}
    void clear() override
    {
        // Emptying the list is not a click on it.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
    }
    void addEntry(const QString &text, int number) override
    {
        const int row = sortedPosition(
            m_list->count(), [this](int i) { return m_list->item(i)->text(); }, text);
        auto *item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, number);
        m_list->insertItem(row, item);
    }

private:
    QListWidget *m_list;
};

// Writes the value as QString::number does, ending at `end`; returns where it
// starts. A figure is compared with its label on every run, and only a
// changed one needs a string.
char16_t *writeDecimal(int value, char16_t *end)
{
    char16_t *at = end;
    const bool negative = value < 0;
    unsigned rest = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--at = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (negative) *--at = u'-';
    return at;
}

template <typename W> W *named(W *widget, const char *name, int helpTopic = 0)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (helpTopic) widget->setProperty("helpTopic", helpTopic);
    return widget;
}

} // namespace

// The eight improvement boxes as the prerequisite rules see them. Setting a
// box through QCheckBox::setChecked emits toggled() at once and only on a
// change, which is exactly the rule the handlers rely on; every other way a
// box changes (mouse, Space, an assistive tool's toggle) emits the same
// signal, so the click handling is tied to that one signal.
class frmMain::Boxes : public ImprovementBoxes {
public:
    explicit Boxes(frmMain &form) : m_form(form) {}
    bool isChecked(Box box) const override { return m_form.boxWidget(box)->isChecked(); }
    void setChecked(Box box, bool checked) override { m_form.boxWidget(box)->setChecked(checked); }
    void CalculateOutput() override { m_form.CalculateOutput(); }

private:
    frmMain &m_form;
};

frmMain::frmMain(Platform &platform, QWidget *parent)
    : QMainWindow(parent), m_platform(platform), m_boxes(std::make_unique<Boxes>(*this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kLongCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon());
    buildMenus();
    buildControls();
    setTabOrder();
    connectEvents();
    installContextHelp(m_platform, this);
    // The window's position before any move; the load handling centres it.
    move(px(2670), px(1080));
}

frmMain::~frmMain() = default;

void frmMain::buildControls()
{
    auto *client = named(new QWidget(this), "client");
    client->setFixedSize(px(4170), px(5085));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const QFont base = defaultFormFont();
    // Set once, before any control exists, and inherited by the controls on
    // the window itself: a font set on a control costs a FontChange round
    // through it and its children. Controls inside a frame need it again,
    // over the frame's bold caption font.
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
                           int topic) { return place(named(new QCheckBox(text, parent), name, topic), at); };

    Frame3 = frame("Frame3", QStringLiteral("Terrain"), twipsRect(270, 180, 3615, 1275), 0);
    Label1 = label(Frame3, "Label1", QStringLiteral("Type"), twipsRect(180, 270, 1095, 285), 2);
    cboTerrain = place(named(new QComboBox(Frame3), "cboTerrain", 2), twipsRect(180, 450, 1635, 315));
    Label2 = label(Frame3, "Label2", QStringLiteral("Special Resources"),
                   twipsRect(1980, 270, 1365, 285), 4);
    lstSpecials = place(named(new QListWidget(Frame3), "lstSpecials", 4),
                        twipsRect(1980, 450, 1365, 450));
    lstSpecials->setSelectionMode(QAbstractItemView::SingleSelection);
    // A screen reader names the two lists by the labels above them.
    cboTerrain->setAccessibleName(Label1->text());
    lstSpecials->setAccessibleName(Label2->text());
    lstSpecials->viewport()->installEventFilter(this);
    chkPolluted = check(Frame3, "chkPolluted", QStringLiteral("Polluted"),
                        twipsRect(990, 900, 915, 285), 3);
    // River belongs to the window but lies over the Terrain frame.
    chkRiver = check(client, "chkRiver", QStringLiteral("River"), twipsRect(450, 1080, 735, 285), 10);

    fraGov = frame("fraGov", QStringLiteral("Government"), twipsRect(270, 1620, 3615, 1185), 5);
    const std::array<const char *, 3> govNames = {"optGov(0)", "optGov(1)", "optGov(2)"};
    const std::array<QString, 3> govCaptions = {QStringLiteral("Democracy, Republic"),
                                                QStringLiteral("Communism, Fundamentalism, Monarchy"),
                                                QStringLiteral("Despotism, (Anarchy)")};
    const std::array<QRect, 3> govPlaces = {twipsRect(270, 540, 2895, 195),
                                            twipsRect(270, 270, 3255, 195),
                                            twipsRect(270, 810, 2175, 195)};
    for (int i = 0; i < 3; ++i) {
        optGov[i] = place(named(new QRadioButton(govCaptions[i], fraGov), govNames[i], 5), govPlaces[i]);
        optGov[i]->setProperty("index", i);
    }
    optGov[1]->setChecked(true);

    cmdCheckAll = place(named(new QPushButton(QStringLiteral("&Check All"), client), "cmdCheckAll", 8),
                        twipsRect(1800, 2970, 825, 285));
    cmdClearAll = place(named(new QPushButton(QStringLiteral("Cl&ear All"), client), "cmdClearAll", 7),
                        twipsRect(2700, 2970, 825, 285));
    for (QPushButton *b : {cmdCheckAll, cmdClearAll}) b->setAutoDefault(false);

    Frame1 = frame("Frame1", QStringLiteral("Improvements"), twipsRect(270, 3060, 3615, 1185), 6);
    const std::array<const char *, 3> imrNames = {"chkIMR(0)", "chkIMR(1)", "chkIMR(2)"};
    const std::array<QString, 3> imrCaptions = {QStringLiteral("Irrigation"), QStringLiteral("Mining"),
                                                QStringLiteral("Road")};
    const std::array<QRect, 3> imrPlaces = {twipsRect(270, 270, 1005, 285),
                                            twipsRect(1350, 270, 1005, 285),
                                            twipsRect(2430, 270, 825, 285)};
    for (int i = 0; i < 3; ++i) {
        chkIMR[i] = check(Frame1, imrNames[i], imrCaptions[i], imrPlaces[i], 6);
        chkIMR[i]->setProperty("index", i);
    }
    const std::array<const char *, 5> fixedNames = {"chkFixed(0)", "chkFixed(1)", "chkFixed(2)",
                                                    "chkFixed(3)", "chkFixed(4)"};
    const std::array<QString, 5> fixedCaptions = {
        QStringLiteral("Farm"), QStringLiteral("Railroad"), QStringLiteral("Superhwy"),
        QStringLiteral("Harbor"), QStringLiteral("Offshore Platform")};
    const std::array<QRect, 5> fixedPlaces = {
        twipsRect(270, 540, 1005, 285), twipsRect(1350, 540, 1005, 285),
        twipsRect(2430, 540, 1095, 285), twipsRect(270, 810, 1005, 285),
        twipsRect(1350, 810, 1725, 285)};
    for (int i = 0; i < 5; ++i) {
        chkFixed[i] = check(Frame1, fixedNames[i], fixedCaptions[i], fixedPlaces[i], 6);
        chkFixed[i]->setProperty("index", i);
    }

    const QFont heading = formFont(QStringLiteral("Arial"), 8.25, true, true, true);
    Label9 = label(client, "Label9", QStringLiteral("Food"), twipsRect(720, 4410, 555, 285), 9);
    Label10 = label(client, "Label10", QStringLiteral("Shields"), twipsRect(1620, 4410, 825, 285), 9);
    Label11 = label(client, "Label11", QStringLiteral("Trade"), twipsRect(2700, 4410, 645, 285), 9);
    for (QLabel *l : {Label9, Label10, Label11}) l->setFont(heading);

    const QFont figure = formFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    const std::array<const char *, 3> figureNames = {"lblTerrainFST(0)", "lblTerrainFST(1)",
                                                     "lblTerrainFST(2)"};
    const std::array<QRect, 3> figurePlaces = {twipsRect(720, 4680, 465, 240),
                                               twipsRect(1710, 4680, 465, 255),
                                               twipsRect(2700, 4680, 465, 270)};
    for (int i = 0; i < 3; ++i) {
        QLabel *l = label(client, figureNames[i], QStringLiteral("0"), figurePlaces[i], 9);
        l->setFont(figure);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QPalette blue = l->palette();
        blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
        l->setPalette(blue);
        l->setProperty("index", i);
        lblTerrainFST[i] = l;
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
    showFigures(m_tile.TerrainFST);
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setFont(defaultFormFont());
    const auto menu = [&](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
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
    mnuStay->setChecked(true);
    mnuHelp = menu("mnuHelp", QStringLiteral("&Help"));
    mnuContents = item(mnuHelp, "mnuContents", QStringLiteral("&What's This?"));
    mnuSep1 = separator(mnuHelp, "mnuSep1");
    mnuGetHelp = item(mnuHelp, "mnuGetHelp", QStringLiteral("&Using Online Help"));
    mnuFeedback = item(mnuHelp, "mnuFeedback", QStringLiteral("&Feedback and Support"));
    mnuSep2 = separator(mnuHelp, "mnuSep2");
    mnuAbout = item(mnuHelp, "mnuAbout", QStringLiteral("&About Vellacort T.Y.C. ..."));
}

void frmMain::setTabOrder()
{
    const QList<QWidget *> order = {cboTerrain, lstSpecials, chkPolluted, chkIMR[0], chkFixed[0],
                                    chkIMR[1],  chkFixed[1], chkIMR[2],   chkFixed[2], cmdClearAll,
                                    cmdCheckAll, optGov[0],  optGov[1],   optGov[2],  chkFixed[3],
                                    chkFixed[4], chkRiver};
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // The design's tab indexes, labels and frames included.
    const std::pair<QWidget *, int> indexes[] = {
        {cboTerrain, 0},  {lstSpecials, 1}, {chkPolluted, 2}, {fraGov, 3},     {chkIMR[0], 4},
        {chkFixed[0], 5}, {chkIMR[1], 6},   {chkFixed[1], 7}, {chkIMR[2], 8},  {chkFixed[2], 9},
        {Frame1, 10},     {lblTerrainFST[0], 11}, {lblTerrainFST[1], 12}, {lblTerrainFST[2], 13},
        {Label11, 14},    {Label10, 15},    {Label9, 16},     {cmdClearAll, 17}, {cmdCheckAll, 18},
        {Frame3, 19},     {Label2, 20},     {Label1, 21},     {optGov[0], 22}, {optGov[1], 23},
        {optGov[2], 24},  {chkFixed[3], 25}, {chkFixed[4], 26}, {chkRiver, 27}};
    for (const auto &[widget, index] : indexes) widget->setProperty("tabIndex", index);
    // Labels, frames and the figures never take the focus.
    for (QWidget *w : {static_cast<QWidget *>(Frame3), static_cast<QWidget *>(fraGov),
                       static_cast<QWidget *>(Frame1)})
        w->setFocusPolicy(Qt::NoFocus);
}

void frmMain::connectEvents()
{
    connect(cboTerrain, &QComboBox::activated, this, [this] { cboTerrain_Click(); });
    connect(lstSpecials, &QListWidget::itemSelectionChanged, this, [this] { lstSpecials_Click(); });
    connect(chkRiver, &QCheckBox::toggled, this, [this] { CalculateOutput(); });
    connect(chkPolluted, &QCheckBox::toggled, this, [this] { CalculateOutput(); });
    for (QRadioButton *option : optGov) {
        connect(option, &QRadioButton::toggled, this, [this] { updateOptionTabStop(); });
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on) CalculateOutput();
        });
    }
    updateOptionTabStop();
    for (const Box box : kAllBoxes)
        connect(boxWidget(box), &QCheckBox::toggled, this,
                [this, box] { onBoxClicked(*m_boxes, box); });
    connect(cmdCheckAll, &QPushButton::clicked, this, [this] { cmdCheckAll_Click(); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { cmdClearAll_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    connect(mnuMini, &QAction::triggered, this, [this] { mnuMini_Click(); });
    connect(mnuStay, &QAction::triggered, this, [this] { mnuStay_Click(); });
    connect(mnuContents, &QAction::triggered, this, [this] { mnuContents_Click(); });
    connect(mnuGetHelp, &QAction::triggered, this, [this] { mnuGetHelp_Click(); });
    connect(mnuFeedback, &QAction::triggered, this, [this] { mnuFeedback_Click(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });
}

void frmMain::updateOptionTabStop()
{
    // The option group is one tab stop, at its selected button; the arrow
    // keys move within the group.
    for (QRadioButton *option : optGov)
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

QCheckBox *frmMain::boxWidget(Box box) const
{
    const int n = static_cast<int>(box);
    return n < 3 ? chkIMR[n] : chkFixed[n - 3];
}

bool frmMain::Form_Load()
{
    m_platform.setWindowPos(this, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CenterForm(m_platform, this);
    if (FileExists(m_platform.files(), QStringLiteral("terrain.dat"))) {
        ComboEntries entries(cboTerrain);
        FillTerrainCombo(m_platform, m_tile, entries);
        return true;
    }
    m_platform.beep();
    Prompt = QStringLiteral("Can't find TERRAIN.DAT") + NL + NL + kMissingFileAdvice;
    m_platform.messageBox(Prompt, QStringLiteral("Missing TERRAIN.DAT"), MessageIcon::Warning);
    m_platform.endProgram(ExitMissingDataFile);
    return false;
}

void frmMain::cboTerrain_Click()
{
    const int row = cboTerrain->currentIndex();
    const std::optional<int> recordNo =
        row < 0 ? std::nullopt : std::optional<int>(cboTerrain->itemData(row).toInt());
    if (!GetTerrainRecord(m_platform, m_tile, recordNo)) return;
    // The special-resource file is looked for on every choice, not once.
    if (FileExists(m_platform.files(), QStringLiteral("special.dat"))) {
        ListEntries entries(lstSpecials);
        FillSpecialsList(m_platform, m_tile, entries);
        CalculateOutput();
        return;
    }
    m_platform.beep();
    Prompt = QStringLiteral("Can't find SPECIAL.DAT") + NL + NL + kMissingFileAdvice;
    m_platform.messageBox(Prompt, QStringLiteral("Missing SPECIAL.DAT"), MessageIcon::Warning);
    m_platform.endProgram(ExitMissingDataFile);
}

void frmMain::lstSpecials_Click() { CalculateOutput(); }

void frmMain::lstSpecials_MouseDown(Qt::MouseButton button)
{
    // Clearing a selection runs the list's click handling; clearing none runs nothing.
    if (button == Qt::RightButton) lstSpecials->clearSelection();
}

void frmMain::cmdCheckAll_Click()
{
    checkAllBoxes(*m_boxes);
    cboTerrain->setFocus();
}

void frmMain::cmdClearAll_Click()
{
    clearAllBoxes(*m_boxes);
    cboTerrain->setFocus();
}

void frmMain::CalculateOutput()
{
    const TileInputs inputs = readInputs();
    // The terrain's own yields first, then the result: a run that fails
    // leaves the base yields shown while the error is reported.
    showFigures(m_tile.TerrainFST);
    try {
        showFigures(computeTileOutput(inputs));
    } catch (const RuntimeError &e) {
        ReportError(m_platform, e.number(), e.description(), QStringLiteral("CalculateOutput"), 0);
    }
    emit outputCalculated();
}

void frmMain::showFigures(const YieldArray &figures)
{
    static constexpr std::u16string_view headings[] = {u"Food ", u"Shields ", u"Trade "};
    for (int k = 0; k < 3; ++k) {
        QLabel *figure = lblTerrainFST[k];
        // "Shields -32768" at most, built from the end: the digits come first,
        // and are all that a run changing nothing needs.
        std::array<char16_t, 16> buffer;
        char16_t *const end = buffer.data() + buffer.size();
        char16_t *const digits = writeDecimal(figures[k], end);
        const QStringView shown(digits, end);
        // Most runs change one figure or none: leave the others alone.
        if (figure->text() == shown && !figure->accessibleName().isEmpty()) continue;
        figure->setText(shown.toString());
        // A screen reader landing on a figure says what it is, not only "4".
        char16_t *const named = std::copy_backward(headings[k].begin(), headings[k].end(), digits);
        figure->setAccessibleName(QStringView(named, end).toString());
    }
}

std::optional<int> frmMain::selectedSpecialColumn() const
{
    // Most runs have nothing selected: answered without building a list.
    if (!lstSpecials->selectionModel()->hasSelection()) return std::nullopt;
    const QList<QListWidgetItem *> selected = lstSpecials->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return selected.first()->data(Qt::UserRole).toInt();
}

TileInputs frmMain::readInputs() const
{
    TileInputs in;
    in.terrainName = cboTerrain->currentIndex() < 0 ? QString() : cboTerrain->currentText();
    in.terrain = m_tile.TerrainFST;
    in.bonus = m_tile.BonusFST;
    in.special = m_tile.SpecialFST;
    in.specialColumn = selectedSpecialColumn();
    in.river = chkRiver->isChecked();
    in.polluted = chkPolluted->isChecked();
    for (int i = 0; i < 3; ++i) in.imr[i] = chkIMR[i]->isChecked();
    for (int i = 0; i < 5; ++i) in.fixed[i] = chkFixed[i]->isChecked();
    in.government = optGov[0]->isChecked()   ? Government::DemocracyRepublic
                    : optGov[1]->isChecked() ? Government::CommunismFundamentalismMonarchy
                                             : Government::Despotism;
    return in;
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == lstSpecials->viewport() &&
        (press || event->type() == QEvent::MouseButtonDblClick)) {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (press) lstSpecials_MouseDown(button);
        // Only the left button selects; the right one only clears, and the
        // second press of a double-click selects nothing either.
        if (button != Qt::LeftButton) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) applyCaptionRule();
    QMainWindow::changeEvent(event);
}

void frmMain::applyCaptionRule()
{
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized |
                                           Qt::WindowFullScreen));
    setWindowTitle(normal ? kLongCaption : kShortCaption);
}

void frmMain::mnuExit_Click() { m_platform.endProgram(ExitNormal); }

void frmMain::mnuMini_Click() { setWindowState(windowState() | Qt::WindowMinimized); }

void frmMain::mnuStay_Click()
{
    // The toolkit has already flipped the check mark (the first step of the
    // rule); the call follows the mark as it now stands.
    m_platform.setWindowPos(this, mnuStay->isChecked() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0,
                            0, SWP_NOMOVE | SWP_NOSIZE);
}

void frmMain::mnuContents_Click() { startContextHelp(*this); }

void frmMain::mnuGetHelp_Click() { showUsingOnlineHelp(m_platform); }

void frmMain::mnuFeedback_Click() { showFeedbackAndSupport(m_platform); }

void frmMain::mnuAbout_Click() { openAboutFromMenu(m_platform, *this); }

void CenterForm(Platform &platform, QWidget *form)
{
    // The screen is read before the form; single precision and no rounding,
    // so an odd difference leaves half a twip and a large form goes negative.
    const QSizeF screen = platform.screenSizeTwips(form);
    const QSizeF outer = platform.outerSizeTwips(form);
    const float left = (static_cast<float>(screen.width()) - static_cast<float>(outer.width())) / 2;
    const float top = (static_cast<float>(screen.height()) - static_cast<float>(outer.height())) / 2;
    platform.moveOuterTwips(form, left, top);
}

bool IsFormLoaded(const QString &name)
{
    bool loaded = false;
    const QWidgetList forms = QApplication::topLevelWidgets();
    const qsizetype count = forms.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (forms.at(i)->objectName() == name) {
            loaded = true;
            break;
        }
    }
    return loaded;
}

} // namespace vellacort
