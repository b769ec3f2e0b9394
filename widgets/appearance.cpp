#include "widgets/appearance.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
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

double relativeLuminance(const QColor &c)
{
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Keeps a label in figureBlue as its palette changes.
class FigureBlue : public QObject {
public:
    explicit FigureBlue(QLabel *label) : QObject(label), m_label(label)
    {
        label->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange) apply();
        return false;
    }

private:
    void apply()
    {
        const QColor blue = figureBlue(m_label->palette().color(QPalette::Window));
        if (m_label->palette().color(QPalette::WindowText) == blue &&
            m_label->palette().isBrushSet(QPalette::Active, QPalette::WindowText))
            return;
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, blue);
        m_label->setPalette(palette);
    }

    QLabel *m_label;
};

// Keeps the program's palette's selections readable, now and after every
// change of the palette.
class ReadableHighlight : public QObject {
public:
    explicit ReadableHighlight(QApplication *app) : QObject(app)
    {
        app->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) apply();
        return false;
    }

private:
    static void apply()
    {
        const QPalette palette = QApplication::palette();
        const QPalette readable = readableHighlight(palette);
        if (readable != palette) QApplication::setPalette(readable);
    }
};

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor nearestReadable(const QColor &colour, const QColor &against)
{
    // Step by step away from the colour, both ways; the first that reads wins.
    const QColor rgb = colour.toRgb();
    const auto towards = [&rgb](int target, int step) {
        const auto mix = [&](int from) { return from + (target - from) * step / 255; };
        return QColor(mix(rgb.red()), mix(rgb.green()), mix(rgb.blue()));
    };
    // On a grey of middle luminance not even white or black reaches the aim
    // (each gives about 4.58 to 1 there), but both still reach the least.
    for (const double aim : {kChosenContrast, kTextContrast}) {
        for (int step = 0; step <= 255; ++step) {
            const QColor lighter = towards(255, step), darker = towards(0, step);
            if (contrastRatio(lighter, against) >= aim) return lighter;
            if (contrastRatio(darker, against) >= aim) return darker;
        }
    }
    return contrastRatio(Qt::white, against) > contrastRatio(Qt::black, against)
               ? QColor(Qt::white)
               : QColor(Qt::black);
}

QColor figureBlue(const QColor &background)
{
    return nearestReadable(QColor(0, 0, 255), background);
}

QPalette readableHighlight(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const QColor highlight = palette.color(group, QPalette::Highlight);
        palette.setColor(group, QPalette::Highlight, nearestReadable(highlight, text));
    }
    return palette;
}

void showInFigureBlue(QLabel *label)
{
    new FigureBlue(label);
}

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
    new ReadableHighlight(&app);
}

} // namespace vellacort
