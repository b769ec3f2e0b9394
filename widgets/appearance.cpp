#include "widgets/appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vellacort {
namespace {

const QString kSubstitute = QStringLiteral("Liberation Sans");

// An icon of PNG images ("%1" in the path is each image's width) that are
// read the first time anything about them is asked.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QString pathPattern, QList<int> widths)
        : m_pathPattern(std::move(pathPattern)), m_widths(std::move(widths))
    {
    }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }

private:
    const QIcon &icon()
    {
        if (!m_read) {
            m_read = true;
            for (const int width : m_widths) {
                QImageReader reader(m_pathPattern.arg(width), "png");
                reader.setAutoDetectImageFormat(false);
                m_icon.addPixmap(QPixmap::fromImage(reader.read()));
            }
        }
        return m_icon;
    }

    QString m_pathPattern;
    QList<int> m_widths;
    bool m_read = false;
    QIcon m_icon;
};

// Fusion with the small indicators and spacing of the classic dialog look, so
// that captions get the width their controls were designed with.
class CompactStyle : public QProxyStyle {
public:
    CompactStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: return 12;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: return 4;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    // Every menu bar asks for its extension button's icon when it is made,
    // though the button only shows when the menus do not fit. The toolkit
    // builds it with QIcon::addFile, whose format probe loads every image
    // plugin before it falls back to its own PNG reader; this one holds the
    // same three images and reads them, as PNG outright, when first drawn.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        const bool rightToLeft =
            option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        if (icon != SP_ToolBarHorizontalExtensionButton || rightToLeft)
            return QProxyStyle::standardIcon(icon, option, widget);
        return QIcon(new DeferredIconEngine(
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png"),
            {8, 16, 32}));
    }
};

bool isInstalledFamily(const QString &family)
{
    // Asked of the font list the toolkit already holds. QFontDatabase::hasFamily
    // would first have fontconfig resolve the name as an alias, at about a
    // million instructions a name; a family listed under several foundries
    // appears as "Name [foundry]".
    const QStringList installed = QFontDatabase::families();
    return std::any_of(installed.cbegin(), installed.cend(), [&family](const QString &listed) {
        return listed.startsWith(family, Qt::CaseInsensitive) &&
               (listed.size() == family.size() ||
                QStringView(listed).sliced(family.size()).startsWith(u" ["));
    });
}

} // namespace

QString resolvedFamily(const QString &family)
{
    // The answer cannot change while the program runs: each family is looked
    // up once.
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(family);
    if (it == resolved.constEnd())
        it = resolved.insert(family, isInstalledFamily(family) ? family : kSubstitute);
    return *it;
}

QFont formFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    QFont font(resolvedFamily(family));
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont defaultFormFont() { return formFont(QStringLiteral("MS Sans Serif"), 8.25); }

void applyAppearance(QApplication &app)
{
    app.setStyle(new CompactStyle);
    app.setFont(defaultFormFont());
}

} // namespace vellacort
