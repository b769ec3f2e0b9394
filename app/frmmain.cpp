#include "app/frmmain.h"

#include "app/resultannouncer.h"
#include "app/sortedentries.h"
#include "app/startup.h"
#include "dialogs/contexthelp.h"
#include "dialogs/frmabout.h"
#include "dialogs/helpmenu.h"
#include "platform/centerform.h"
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
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace vellacort {
namespace {

// "wihtout" is deliberate: the message is shown exactly as users know it.
const QString kMissingFileAdvice =
    QStringLiteral("You cannot proceed wihtout this file. Please ") +
    QStringLiteral("locate it and try again. If you can't find it, ") +
    QStringLiteral("try reinstalling from the original archive.");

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
    m_results = new ResultAnnouncer(m_platform, this, {lblTerrainFST.begin(), lblTerrainFST.end()});
    // The window's position before any move; the load handling centres it.
    move(px(2670), px(1080));
}

frmMain::~frmMain() = default;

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
    return isImprovement(box) ? chkIMR[indexInGroup(box)] : chkFixed[indexInGroup(box)];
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

void frmMain::lstSpecials_Click()
{
    CalculateOutput();
}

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
    bool errorShown = false;
    try {
        showFigures(computeTileOutput(inputs));
    } catch (const RuntimeError &e) {
        ReportError(m_platform, e.number(), e.description(), QStringLiteral("CalculateOutput"), 0);
        errorShown = true;
    }
    m_results->calculated(errorShown);
    emit outputCalculated();
}

void frmMain::showFigures(const YieldArray &figures)
{
    const std::array<const QLabel *, 3> headings = {Label9, Label10, Label11};
    for (std::size_t k = 0; k < 3; ++k) {
        QLabel *figure = lblTerrainFST[k];
        const QString text = QString::number(figures[k]);
        // A figure that stays the same is not announced again.
        if (figure->text() == text) continue;
        figure->setText(text);
        // A screen reader landing on a figure says what it is, not only "4".
        figure->setAccessibleName(headings[k]->text() + QLatin1Char(' ') + text);
    }
}

std::optional<int> frmMain::selectedSpecialColumn() const
{
    const QList<QListWidgetItem *> selected = lstSpecials->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return selected.first()->data(Qt::UserRole).toInt();
}

TileInputs frmMain::readInputs() const
{
    TileInputs in;
    in.terrainName = cboTerrain->currentIndex() < 0 ? QString() : cboTerrain->currentText();
    in.baseYields = m_tile.TerrainFST;
    in.bonuses = m_tile.BonusFST;
    in.specials = m_tile.SpecialFST;
    in.specialColumn = selectedSpecialColumn();
    in.river = chkRiver->isChecked();
    in.polluted = chkPolluted->isChecked();
    for (const Box box : kAllBoxes)
        in.setChecked(box, boxWidget(box)->isChecked());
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
    m_platform.setWindowPos(this, mnuStay->isChecked() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE);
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
    if (mnuStay->isChecked())
        m_platform.setWindowPos(this, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    frmAbout box(m_platform, mainWindowLink(m_platform), this);
    box.Form_Load();
    box.exec();
}

} // namespace vellacort
