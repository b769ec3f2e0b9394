#include "dialogs/frmabout.h"

#include "platform/centerform.h"
#include "platform/maximiserefusal.h"
#include "platform/platform.h"
#include "platform/taskbar.h"
#include "report/errorreport.h"
#include "services/cp1252.h"
#include "services/filesystem.h"
#include "services/openfile.h"
#include "services/runtimeerror.h"
#include "widgets/appearance.h"
#include "widgets/captionfit.h"
#include "widgets/linecontrol.h"
#include "widgets/programicon.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace vellacort {
namespace {

const QString kCopyright = QStringLiteral("Copyright \u00a9 2026 the Vellacort\n"
                                          "T.Y.C. developers. MIT License.");
const QString kTrademarks =
    QStringLiteral("The name of the game this tool is made for and the names of its "
                   "publishers are trademarks of their respective owners.");

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The box shows at most this much of the licence: many times any licence in
// common use, while the box still opens at once and stays small whatever lies
// under the name (a text box takes seconds per megabyte to lay out a long
// line).
constexpr qint64 kLicenceShownBytes = 256 * 1024;
const QString kLicenceCutNote =
    QStringLiteral("[The rest of license.txt is not shown here: the file is larger than 256 KiB.]");

} // namespace

QString licenceText(QByteArrayView bytes)
{
    QString text = decodeCp1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

frmAbout::frmAbout(Platform &platform, std::unique_ptr<MainWindowLink> mainWindow, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_mainWindow(std::move(mainWindow))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Vellacort T.Y.C."));
    // A fixed frame with a title and nothing else: no system menu, no
    // minimise, maximise or close button. Without an owner (at start-up) the
    // box is a window of its own rather than a dialog of nothing: mutter gives
    // an ownerless dialog a taskbar entry whatever the box asks for.
    setWindowFlags((parent ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setFixedSize(px(6330), px(4665));
    refuseMaximise(this);
    setFont(defaultFormFont());
    buildControls();
}

frmAbout::~frmAbout() = default;

void frmAbout::buildControls()
{
    const auto label = [this](const char *name, const QString &text, QRect at) {
        auto *l = named(new QLabel(text, this), name);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(at);
        return l;
    };
    const auto line = [this](const char *name, QColor colour, int y) {
        auto *l = named(new LineControl(colour, this), name);
        l->setGeometry(px(720), px(y), px(5670) - px(720) + 1, 1);
        return l;
    };
    const QColor grey(128, 128, 128), white(255, 255, 255);

    Image1 = named(new QLabel(this), "Image1");
    Image1->setGeometry(twipsRect(180, 180, 480, 480));
    Image1->setPixmap(programIcon().pixmap(QSize(32, 32)));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setAccessibleName(QStringLiteral("Vellacort T.Y.C. icon"));

    Label2 = label("Label2", QStringLiteral("Vellacort Tile Yield Calculator"),
                   twipsRect(810, 180, 2985, 285));
    Label2->setFont(formFont(QStringLiteral("Arial"), 9, true));

    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    cmdOK->setGeometry(twipsRect(4500, 180, 1185, 375));
    cmdOK->setDefault(true);

    Label3 = label("Label3", QStringLiteral("Version " VELLACORT_VERSION),
                   twipsRect(810, 450, 2985, 285));
    Label1 = label("Label1", kCopyright, twipsRect(810, 720, 2625, 465));
    Line5 = line("Line5", grey, 1260);
    Line1 = line("Line1", white, 1275);
    Label5 = label(
        "Label5",
        QStringLiteral("By running this software, you agree with these terms and conditions:"),
        twipsRect(720, 1350, 4965, 285));

    Text1 = named(new QPlainTextEdit(QStringLiteral("Text1"), this), "Text1");
    Text1->setGeometry(twipsRect(720, 1620, 4965, 2085));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to OK, as in any other dialog field.
    Text1->setTabChangesFocus(true);
    Text1->setAccessibleName(QStringLiteral("Licence"));

    Line2 = line("Line2", grey, 3870);
    Line3 = line("Line3", white, 3885);
    Label4 = label("Label4", kTrademarks, twipsRect(720, 4050, 4965, 465));
    Label4->setWordWrap(true);

    for (QWidget *w : {static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Label5), static_cast<QWidget *>(cmdOK)})
        fitCaption(w);

    // Only OK and the text box take the focus, in that order.
    QWidget::setTabOrder(cmdOK, Text1);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmAbout::Form_Load()
{
    try {
        CenterForm(m_platform, this);
        FileSystem &files = m_platform.files();
        OpenFile file(files, kLicenceFile);
        const qint64 length = files.length(file.number());
        QString text = licenceText(files.read(file.number(), 0, qMin(length, kLicenceShownBytes)));
        if (length > kLicenceShownBytes) {
            if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
            text += QLatin1Char('\n') + kLicenceCutNote;
        }
        Text1->setPlainText(text);
        file.close();
    } catch (const RuntimeError &e) {
        m_platform.beep();
        if (e.number() == ErrFileNotFound)
            m_platform.messageBox(QStringLiteral("Can't find LICENSE.TXT file!"),
                                  QStringLiteral("Vellacort T.Y.C."), MessageIcon::Warning);
        else
            ReportError(m_platform, e.number(), e.description(),
                        QStringLiteral("frmAbout(Form_Load)"), 0);
    }
}

void frmAbout::cmdOK_Click()
{
    if (!m_mainWindow->isLoaded()) {
        // Its load handling runs nested here; when it ended the program, the
        // box stays as it is.
        if (!m_mainWindow->show()) return;
    } else if (m_mainWindow->alwaysOnTop()) {
        m_platform.setStayOnTop(m_mainWindow->window(), true);
    }
    // Ends a modal showing, and deletes a start-up box (WA_DeleteOnClose).
    done(QDialog::Accepted);
}

void frmAbout::reject() {}

void frmAbout::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void frmAbout::changeEvent(QEvent *event)
{
    // The box has no minimise button, but a window manager may offer one
    // anyway; out of the taskbar, a minimised box would be lost.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this,
                           [this] { setWindowState(windowState() & ~Qt::WindowMinimized); });
    QDialog::changeEvent(event);
}

void frmAbout::showEvent(QShowEvent *event)
{
    // Sent before the window is mapped: the state goes out with the map.
    keepOutOfTaskbar(this);
    QDialog::showEvent(event);
}

} // namespace vellacort
