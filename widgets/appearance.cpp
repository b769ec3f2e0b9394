#include "widgets/appearance.h"

#include <cmath>
#include <QApplication>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>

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
        case PM_ExclusiveIndicatorHeight:
            return 12;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return 4;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// The font of a family already resolved, in pixels at 96 dots per inch.
QFont fontOfFamily(const QString &family, double points, bool bold = false, bool italic = false,
                   bool underline = false)
{
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QString resolvedFamily(const QString &family)
{
    return QFontDatabase::hasFamily(family) ? family : kSubstitute;
}

QFont formFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    return fontOfFamily(resolvedFamily(family), points, bold, italic, underline);
}

QFont defaultFormFont()
{
    // Looked up once: asking fontconfig on every call put the About box's
    // start-up more than a tenth over the bare toolkit's.
    static const QString family = resolvedFamily(QStringLiteral("MS Sans Serif"));
    return fontOfFamily(family, 8.25);
}

void applyAppearance(QApplication &app)
{
    app.setStyle(new CompactStyle);
    app.setFont(defaultFormFont());
}

} // namespace vellacort
