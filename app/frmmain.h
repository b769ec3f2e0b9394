#pragma once

#include "data/loaders.h"
#include "data/tiledata.h"
#include "model/prerequisites.h"
#include "model/tilestate.h"

#include <array>
#include <QMainWindow>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace vellacort {

class Platform;
class ResultAnnouncer;
class UserActions;

inline const QString kLongCaption = QStringLiteral("Vellacort Tile Yield Calculator");
inline const QString kShortCaption = QStringLiteral("Vellacort T.Y.C.");
inline const QString kNoStayOnTop =
    QStringLiteral("Not available: this window system (Wayland) gives programs no way to keep "
                   "a window above the others.");

// The program's working window: every input and output control and the menus.
// It holds the tile's state and shows it: a user's change becomes a change of
// the state, and the calculation reads the state, never the controls.
// Controls carry their names as objectName and their help topic number in the
// "helpTopic" property.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(Platform &platform, QWidget *parent = nullptr);
    ~frmMain() override;

    // Load handling, run before the window is first shown: stay on top,
    // centre, and fill the terrain list (or end the program when Terrain.dat
    // is missing). Returns false when the program was ended.
    bool Form_Load();

    void CalculateOutput();

    // Always on Top as the Window menu's check mark holds it.
    bool alwaysOnTop() const;

    const TileData &tileData() const { return m_tile; }

    // Controls, by the names the window gives them.
    QGroupBox *Frame3, *fraGov, *Frame1;
    QLabel *Label1, *Label2, *Label9, *Label10, *Label11;
    QComboBox *cboTerrain;
    QListWidget *lstSpecials;
    QCheckBox *chkPolluted, *chkRiver;
    std::array<QRadioButton *, 3> optGov;
    std::array<QCheckBox *, kImprovementCount> chkIMR;
    std::array<QCheckBox *, kWorksCount> chkFixed;
    std::array<QLabel *, 3> lblTerrainFST;
    QPushButton *cmdCheckAll, *cmdClearAll;
    QWidget *Line5, *Line1;
    QMenu *mnuFile, *mnuWindow, *mnuHelp;
    QAction *mnuExit, *mnuMini, *mnuSep3, *mnuStay, *mnuContents, *mnuSep1, *mnuGetHelp,
        *mnuFeedback, *mnuSep2, *mnuAbout;

signals:
    // Emitted at the end of every run of CalculateOutput, failed runs included:
    // lets tests and tools count recalculations.
    void outputCalculated();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void showChoices();
    void buildMenus();
    void withoutStayOnTop();
    void setTabOrder();
    void connectEvents();

    void cboTerrain_Click(int row);
    void lstSpecials_Click();
    void chkRiver_Click(bool checked);
    void chkPolluted_Click(bool checked);
    void optGov_Click(int index);
    void improvementBoxToggled(Box box, bool checked);
    void lstSpecials_MouseDown(Qt::MouseButton button);
    void cmdCheckAll_Click();
    void cmdClearAll_Click();
    void mnuExit_Click();
    void mnuMini_Click();
    void mnuStay_Click();
    void mnuContents_Click();
    void mnuGetHelp_Click();
    void mnuFeedback_Click();
    void mnuAbout_Click();
    void applyCaptionRule();
    void updateOptionTabStop();

    QCheckBox *boxWidget(Box box) const;
    void runCascade(const BoxCascade &cascade);
    void showBoxes(BoxMask boxes);
    void showFigures(const YieldArray &figures);
    void showFigure(std::size_t k, const QString &text);

    Platform &m_platform;
    TileData m_tile;
    TileState m_state;
    UserActions *m_actions = nullptr;
    ResultAnnouncer *m_results = nullptr;
};

} // namespace vellacort
