// The main window's recalculation driven through its real widgets on the
// offscreen platform, against three QLabel::setText calls alone; and Check
// All from the opening state.

#include "app/frmmain.h"
#include "platform/qtplatform.h"
#include "rounds.h"
#include "widgets/appearance.h"

#include <cstdio>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>

#ifndef VELLACORT_SHARE_DIR
#error "VELLACORT_SHARE_DIR must name the folder of the shipped data"
#endif

using namespace vellacort;

namespace {

struct Windows {
    QtPlatform platform;
    // The window the recalculation is measured on, and one kept in its
    // opening state for Check All.
    std::unique_ptr<frmMain> form;
    std::unique_ptr<frmMain> opening;
    int calculations = 0;
};
Windows *windows = nullptr;

std::unique_ptr<frmMain> openWindow(Windows &w)
{
    auto form = std::make_unique<frmMain>(w.platform);
    if (!form->Form_Load()) return nullptr;
    QObject::connect(form.get(), &frmMain::outputCalculated, [&w] { ++w.calculations; });
    form->show();
    return form;
}

// Lets the window repaint what the last case changed, outside the timing.
void settle()
{
    QCoreApplication::processEvents();
}

void threeSetText(benchmark::State &state)
{
    settle();
    const QString texts[2][3] = {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                 {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}};
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k)
            windows->form->lblTerrainFST[k]->setText(texts[turn][k]);
        turn ^= 1;
    }
}

void recalculation(benchmark::State &state)
{
    settle();
    QCheckBox *river = windows->form->chkRiver;
    windows->calculations = 0;
    for (auto _ : state)
        river->click();
    state.counters["recalculations"] =
        benchmark::Counter(windows->calculations, benchmark::Counter::kAvgIterations);
}

// The check box's own share: the same click with the window's handling cut off.
void toggleOnly(benchmark::State &state)
{
    settle();
    QCheckBox *river = windows->form->chkRiver;
    const QSignalBlocker quiet(river);
    for (auto _ : state)
        river->click();
}

void checkAll(benchmark::State &state)
{
    settle();
    frmMain &form = *windows->opening;
    int outsideTiming = 0;
    windows->calculations = 0;
    for (auto _ : state) {
        form.cmdCheckAll->click();
        state.PauseTiming();
        // Back to the opening state, the way the user gets there.
        const int before = windows->calculations;
        form.cmdClearAll->click();
        outsideTiming += windows->calculations - before;
        state.ResumeTiming();
    }
    state.counters["recalculations"] = benchmark::Counter(windows->calculations - outsideTiming,
                                                          benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = bench::takeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype");

    // The program reads its data files from the working directory.
    QTemporaryDir folder;
    for (const char *name : {"Terrain.dat", "Special.dat"})
        QFile::copy(QStringLiteral(VELLACORT_SHARE_DIR "/") + QLatin1String(name),
                    folder.filePath(QLatin1String(name)));
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) return 1;

    QApplication app(argc, argv);
    applyAppearance(app);
    Windows w;
    windows = &w;
    w.form = openWindow(w);
    w.opening = openWindow(w);
    if (!w.form || !w.opening) {
        std::fputs("bench_window: the main window did not load\n", stderr);
        return 1;
    }
    settle();

    bench::registerRounds({{"setText3", threeSetText},
                           {"recalculation", recalculation},
                           {"toggleOnly", toggleOnly},
                           {"checkAll", checkAll}},
                          rounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows = nullptr;
    return 0;
}
