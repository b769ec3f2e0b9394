#include "app/appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>

namespace vellacort {
namespace {

const QString kSubstitute = QStringLiteral("Liberation Sans");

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

    // Every menu bar asks for its extension button's icon when it is made.
    // The toolkit builds it with QIcon::addFile, whose format probe loads
    // every image plugin before it falls back to its own PNG reader; these are
    // the same three images, read as PNG outright.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        const bool rightToLeft =
            option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        if (icon != SP_ToolBarHorizontalExtensionButton || rightToLeft)
            return QProxyStyle::standardIcon(icon, option, widget);
        QIcon built;
        for (const int width : {8, 16, 32}) {
            QImageReader reader(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png")
                    .arg(width),
                "png");
            reader.setAutoDetectImageFormat(false);
            built.addPixmap(QPixmap::fromImage(reader.read()));
        }
        return built;
    }
};

} // namespace

QString resolvedFamily(const QString &family)
{
    // Each answer costs fontconfig about a million instructions and cannot
    // change while the program runs, so every family is asked about once.
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(family);
    if (it == resolved.constEnd())
        it = resolved.insert(family, QFontDatabase::hasFamily(family) ? family : kSubstitute);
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
