#include "platform/qtplatform.h"

#include "help/helpfile.h"
#include "platform/announcement.h"
#include "platform/helppopup.h"
#include "platform/maximiserefusal.h"
#include "platform/windowmanager.h"
#include "widgets/twips.h"

#include <cmath>
#include <cstdio>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWhatsThis>
#include <QWidget>
#include <QWindow>
#include <unistd.h>

namespace vellacort {

QString textForDisplay(QString text)
{
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

void QtPlatform::messageBox(const QString &prompt, const QString &title, MessageIcon icon)
{
    const QMessageBox::Icon qtIcon = icon == MessageIcon::Warning    ? QMessageBox::Warning
                                     : icon == MessageIcon::Critical ? QMessageBox::Critical
                                                                     : QMessageBox::NoIcon;
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(qtIcon, title, textForDisplay(prompt), QMessageBox::Ok, parent);
    // Messages carry names and descriptions from files: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("MessageBox"));
    refuseMaximise(&box);
    box.exec();
}

void QtPlatform::beep()
{
    QApplication::beep();
}

void QtPlatform::endProgram(int exitStatus)
{
    std::fflush(nullptr);
    ::_exit(exitStatus);
}

void QtPlatform::setStayOnTop(QWidget *window, bool on)
{
    if (window) setStaysOnTop(window, on);
}

bool QtPlatform::canStayOnTop()
{
    // xdg-shell has no request for it; X11, XWayland included, has.
    return QGuiApplication::platformName() != QLatin1String("wayland");
}

QSizeF QtPlatform::screenSizeTwips(QWidget *window)
{
    QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->geometry().size() : QSize();
    return QSizeF(s.width() * kTwipsPerPixel, s.height() * kTwipsPerPixel);
}

QSizeF QtPlatform::outerSizeTwips(QWidget *window)
{
    const QSize s = outerFrameSize(window);
    return QSizeF(s.width() * kTwipsPerPixel, s.height() * kTwipsPerPixel);
}

void QtPlatform::moveOuterTwips(QWidget *window, double left, double top)
{
    // The position is meant for the outer size known now. If the manager
    // frames the window larger than it said, the frame grows about the same
    // centre. A twip position that ends between pixels lands on the pixel to
    // its left or above it.
    const QSize known = outerFrameSize(window);
    placeOuterFrame(window, [known, left, top](QSize outer) {
        const double x = left - (outer.width() - known.width()) * kTwipsPerPixel / 2;
        const double y = top - (outer.height() - known.height()) * kTwipsPerPixel / 2;
        return QPoint(static_cast<int>(std::floor(x / kTwipsPerPixel)),
                      static_cast<int>(std::floor(y / kTwipsPerPixel)));
    });
}

void QtPlatform::showHelpTopic(int topic, const QPoint &globalPos, QWidget *source)
{
    // The topic is read afresh from the help file, so an edited or restored
    // file counts at once; a missing or damaged one says so in the popup.
    const HelpTopic shown = helpTopicToShow(files(), topic);
    QWhatsThis::showText(globalPos, helpPopupText(shown), source);
    // The popup is not on the accessibility bus: its text is spoken instead.
    if (source) announce(source->window(), helpSpokenText(shown));
}

void QtPlatform::announce(QWidget *window, const QString &text)
{
    announceIn(window, text);
}

} // namespace vellacort
