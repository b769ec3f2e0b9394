#include "app/frmmain.h"

#include "app/resultannouncer.h"
#include "app/sortedentries.h"
#include "app/useractions.h"
#include "dialogs/contexthelp.h"
#include "dialogs/frmabout.h"
#include "dialogs/helpmenu.h"
#include "dialogs/mainwindowlink.h"
#include "model/yield.h"
#include "platform/centerform.h"
#include "platform/maximiserefusal.h"
#include "platform/minimisedhold.h"
#include "platform/platform.h"
#include "report/errorreport.h"
#include "services/filesystem.h"
#include "services/runtimeerror.h"
#include "widgets/programicon.h"
#include "widgets/twips.h"

#include <array>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <type_traits>

namespace vellacort {
namespace {

// "wihtout" is deliberate: the message is shown exactly as users know it.
const QString kMissingFileAdvice =
    QStringLiteral("You cannot proceed wihtout this file. Please ") +
    QStringLiteral("locate it and try again. If you can't find it, ") +
    QStringLiteral("try reinstalling from the original archive.");

// A data file the program cannot run without is missing: a beep, the box,
// and the end.
void endForMissingFile(Services &services, const QString &fileName)
{
    services.beep();
    Prompt = QStringLiteral("Can't find ") + fileName + NL + NL + kMissingFileAdvice;
    services.messageBox(Prompt, QStringLiteral("Missing ") + fileName, MessageIcon::Warning);
    services.endProgram(ExitMissingDataFile);
}

// The special list as the loaders fill it: emptying it leaves no special
// selected, in the state as on the screen.
class SpecialEntries : public EntryList {
public:
    SpecialEntries(QListWidget *list, TileState &state) : m_list(list), m_state(state) {}
    void clear() override
    {
        m_list.clear();
        m_state.specialColumn.reset();
    }
    void addEntry(const QString &text, int number) override { m_list.addEntry(text, number); }

private:
    ListEntries m_list;
    TileState &m_state;
};

// The main window as the About box opened from its own menu sees it: loaded,
// shown, and on top as its menu says.
class OwnWindowLink : public MainWindowLink {
public:
    explicit OwnWindowLink(frmMain &form) : m_form(form) {}
    bool isLoaded() const override { return true; }
    bool show() override { return true; }
    QWidget *window() const override { return &m_form; }
    bool alwaysOnTop() const override { return m_form.alwaysOnTop(); }

private:
    frmMain &m_form;
};

} // namespace

frmMain::frmMain(Platform &platform, QWidget *parent) : QMainWindow(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kLongCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon());
    buildMenus();
    if (!m_platform.canStayOnTop()) withoutStayOnTop();
    buildControls();
    showChoices();
    setTabOrder();
    connectEvents();
    installContextHelp(m_platform, this);
    holdMinimisedUntilActive(this);
    refuseMaximise(this);
    m_actions = new UserActions(this);
    m_results = new ResultAnnouncer(m_platform, this, *m_actions,
                                    {lblTerrainFST.begin(), lblTerrainFST.end()});
    // The window's position before any move; the load handling centres it.
    move(px(2670), px(1080));
}

frmMain::~frmMain() = default;

void frmMain::withoutStayOnTop()
{
    // A check mark that does nothing would claim what the window system does
    // not give: the item is off, cannot be chosen, and says why. The mark
    // still holds what the program asks for: an ordinary window.
    mnuStay->setChecked(false);
    mnuStay->setEnabled(false);
    mnuStay->setStatusTip(kNoStayOnTop);
    mnuStay->setToolTip(kNoStayOnTop);
    mnuStay->setWhatsThis(kNoStayOnTop);
    mnuWindow->setToolTipsVisible(true);
}

void frmMain::connectEvents()
{
    // However a box or option changes (mouse, keyboard, an assistive tool's
    // toggle, code), it emits toggled(), and only on a change: the handlers
    // hang on that one signal. Each runs as UserActions says: at once for a
    // key or a click, after the call for an assistive tool's request.
    const auto on = [this](auto *sender, auto signal, auto handler) {
        connect(sender, signal, this, [this, handler](auto... args) {
            // clicked() and triggered() also tell a checked state, unused here.
            // The toolkit also weighs calling with fewer arguments; only the
            // calls that fit the handler do anything.
            if constexpr (std::is_invocable_v<decltype(handler), decltype(args)...>)
                m_actions->run([=] { handler(args...); });
            else if constexpr (std::is_invocable_v<decltype(handler)>)
                m_actions->run(handler);
        });
    };
    on(cboTerrain, &QComboBox::activated, [this](int row) { cboTerrain_Click(row); });
    on(lstSpecials, &QListWidget::itemSelectionChanged, [this] { lstSpecials_Click(); });
    on(chkRiver, &QCheckBox::toggled, [this](bool checked) { chkRiver_Click(checked); });
    on(chkPolluted, &QCheckBox::toggled, [this](bool checked) { chkPolluted_Click(checked); });
    for (int i = 0; i < kGovernmentCount; ++i) {
        connect(optGov[i], &QRadioButton::toggled, this, [this] { updateOptionTabStop(); });
        on(optGov[i], &QRadioButton::toggled, [this, i](bool checked) {
            if (checked) optGov_Click(i);
        });
    }
    updateOptionTabStop();
    // The boxes the window sets itself already stand so in the state: that is
    // the window showing an action, never an action of its own.
    for (const Box box : kAllBoxes)
        connect(boxWidget(box), &QCheckBox::toggled, this, [this, box](bool checked) {
            if (m_state.isChecked(box) != checked)
                m_actions->run([this, box, checked] { improvementBoxToggled(box, checked); });
        });
    on(cmdCheckAll, &QPushButton::clicked, [this] { cmdCheckAll_Click(); });
    on(cmdClearAll, &QPushButton::clicked, [this] { cmdClearAll_Click(); });
    on(mnuExit, &QAction::triggered, [this] { mnuExit_Click(); });
    on(mnuMini, &QAction::triggered, [this] { mnuMini_Click(); });
    on(mnuStay, &QAction::triggered, [this] { mnuStay_Click(); });
    on(mnuContents, &QAction::triggered, [this] { mnuContents_Click(); });
    on(mnuGetHelp, &QAction::triggered, [this] { mnuGetHelp_Click(); });
    on(mnuFeedback, &QAction::triggered, [this] { mnuFeedback_Click(); });
    on(mnuAbout, &QAction::triggered, [this] { mnuAbout_Click(); });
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
    return isImprovement(box) ? chkIMR[indexInGroup(box)] : chkFixed[indexInGroup(box)];
}

void frmMain::showChoices()
{
    // Before the handlers are connected: showing the state is no change of it.
    optGov[static_cast<int>(m_state.government)]->setChecked(true);
    chkRiver->setChecked(m_state.river);
    chkPolluted->setChecked(m_state.polluted);
    showBoxes(m_state.checkedBoxes);
}

bool frmMain::alwaysOnTop() const
{
    return mnuStay->isChecked();
}

bool frmMain::Form_Load()
{
    m_platform.setStayOnTop(this, alwaysOnTop());
    CenterForm(m_platform, this);
    if (FileExists(m_platform.files(), QStringLiteral("terrain.dat"))) {
        ComboEntries entries(cboTerrain);
        FillTerrainCombo(m_platform, m_tile, entries);
        return true;
    }
    endForMissingFile(m_platform, QStringLiteral("TERRAIN.DAT"));
    return false;
}

void frmMain::cboTerrain_Click(int row)
{
    // The picked entry names the terrain at once, whether or not its record
    // can be read.
    m_state.terrainName = row < 0 ? QString() : cboTerrain->itemText(row);
    const std::optional<int> recordNo =
        row < 0 ? std::nullopt : std::optional<int>(cboTerrain->itemData(row).toInt());
    if (!GetTerrainRecord(m_platform, m_tile, recordNo)) return;
    // The special-resource file is looked for on every choice, not once.
    if (FileExists(m_platform.files(), QStringLiteral("special.dat"))) {
        SpecialEntries entries(lstSpecials, m_state);
        FillSpecialsList(m_platform, m_tile, entries);
        CalculateOutput();
        return;
    }
    endForMissingFile(m_platform, QStringLiteral("SPECIAL.DAT"));
}

void frmMain::lstSpecials_Click()
{
    // Each entry carries its own column of SpecialFST.
    const QList<QListWidgetItem *> selected = lstSpecials->selectedItems();
    m_state.specialColumn = selected.isEmpty()
                                ? std::nullopt
                                : std::optional<int>(selected.first()->data(Qt::UserRole).toInt());
    CalculateOutput();
}

void frmMain::chkRiver_Click(bool checked)
{
    m_state.river = checked;
    CalculateOutput();
}

void frmMain::chkPolluted_Click(bool checked)
{
    m_state.polluted = checked;
    CalculateOutput();
}

void frmMain::optGov_Click(int index)
{
    m_state.government = static_cast<Government>(index);
    CalculateOutput();
}

void frmMain::improvementBoxToggled(Box box, bool checked)
{
    // A change held back until now may have been overtaken.
    if (m_state.isChecked(box) == checked) return;
    BoxCascade cascade(m_state.checkedBoxes);
    cascade.userClick(box);
    runCascade(cascade);
}

void frmMain::lstSpecials_MouseDown(Qt::MouseButton button)
{
    // Clearing a selection runs the list's click handling; clearing none runs nothing.
    if (button == Qt::RightButton) lstSpecials->clearSelection();
}

void frmMain::cmdCheckAll_Click()
{
    BoxCascade cascade(m_state.checkedBoxes);
    checkAllBoxes(cascade);
    runCascade(cascade);
    cboTerrain->setFocus();
}

void frmMain::cmdClearAll_Click()
{
    BoxCascade cascade(m_state.checkedBoxes);
    clearAllBoxes(cascade);
    runCascade(cascade);
    cboTerrain->setFocus();
}

// The rules have run on the state alone; the window now goes through the
// boxes as each of their recalculations saw them, and ends where they ended.
void frmMain::runCascade(const BoxCascade &cascade)
{
    for (const BoxMask boxes : cascade.recalculations()) {
        showBoxes(boxes);
        CalculateOutput();
    }
    showBoxes(cascade.mask());
}

void frmMain::showBoxes(BoxMask boxes)
{
    m_state.checkedBoxes = boxes;
    for (const Box box : kAllBoxes)
        boxWidget(box)->setChecked(m_state.isChecked(box));
}

void frmMain::CalculateOutput()
{
    // The terrain's own yields first, then the result: a run that fails
    // leaves the base yields shown while the error is reported.
    showFigures(m_tile.TerrainFST);
    bool errorShown = false;
    try {
        showFigures(computeTileOutput(tileInputs(m_state, m_tile)));
    } catch (const RuntimeError &e) {
        ReportError(m_platform, e.number(), e.description(), QStringLiteral("CalculateOutput"), 0);
        errorShown = true;
    }
    m_results->calculated(errorShown);
    emit outputCalculated();
}

void frmMain::showFigures(const YieldArray &figures)
{
    for (std::size_t k = 0; k < 3; ++k) {
        const QString text = QString::number(figures[k]);
        // A figure that stays the same is not announced again.
        if (lblTerrainFST[k]->text() != text) showFigure(k, text);
    }
}

void frmMain::showFigure(std::size_t k, const QString &text)
{
    const std::array<const QLabel *, 3> headings = {Label9, Label10, Label11};
    lblTerrainFST[k]->setText(text);
    // A screen reader landing on a figure says what it is, not only "4".
    lblTerrainFST[k]->setAccessibleName(headings[k]->text() + QLatin1Char(' ') + text);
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
    const bool normal =
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    setWindowTitle(normal ? kLongCaption : kShortCaption);
}

void frmMain::mnuExit_Click()
{
    m_platform.endProgram(ExitNormal);
}

void frmMain::mnuMini_Click()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void frmMain::mnuStay_Click()
{
    // The toolkit has already flipped the check mark (the first step of the
    // rule); the call follows the mark as it now stands.
    m_platform.setStayOnTop(this, alwaysOnTop());
}

void frmMain::mnuContents_Click()
{
    // The window's ContextHelp, installed when it was shown, answers the click.
    startContextHelpFor(this);
}

void frmMain::mnuGetHelp_Click()
{
    showUsingOnlineHelp(m_platform);
}

void frmMain::mnuFeedback_Click()
{
    showFeedbackAndSupport(m_platform);
}

void frmMain::mnuAbout_Click()
{
    // While the box is open other windows may cover the main window; its OK
    // puts the main window back on top.
    if (alwaysOnTop()) m_platform.setStayOnTop(this, false);
    frmAbout box(m_platform, std::make_unique<OwnWindowLink>(*this), this);
    box.Form_Load();
    box.exec();
}

} // namespace vellacort
