/*
 * Measures a control's caption against the room its style leaves and narrows the font until it
 * fits. fitCaption measures again after each change, because both widths can depend on the font
 * just set.
 */
#include "widgets/captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace vellacort {

QString visibleCaption(const QWidget *control)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(control))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(control))
        text = button->text();
    else if (auto *group = qobject_cast<const QGroupBox *>(control))
        text = group->title();
    // Doubled markers are set aside first, or removing the single ones would take them too: "Save
    // && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int captionWidth(const QWidget *control)
{
    return control->fontMetrics().horizontalAdvance(visibleCaption(control));
}

int captionRoom(const QWidget *control)
{
    const QStyle *style = control->style();
    if (auto *button = qobject_cast<const QAbstractButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.rect = button->rect();
        if (qobject_cast<const QCheckBox *>(control))
            return style->subElementRect(QStyle::SE_CheckBoxContents, &option, control).width();
        if (qobject_cast<const QRadioButton *>(control))
            return style->subElementRect(QStyle::SE_RadioButtonContents, &option, control).width();
        // A push button's room is its width less the margin, taken once, and the frame on both
        // sides.
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, control);
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, control);
        return button->width() - margin - 2 * frame;
    }
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->contentsRect().width() - 2 * label->margin();
    return control->width();
}

void fitCaption(QWidget *control)
{
    QFont font = control->font();
    for (const qreal spacing : {-0.1, -0.2}) {
        if (captionWidth(control) <= captionRoom(control)) return;
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        control->setFont(font);
    }
    // The reset reaches the control only with the first smaller size; a caption that already fits
    // at -0.2 keeps that spacing. Sizes go down one pixel at a time and stop at 8, even if the
    // caption is still too wide. A font set in points reports a pixel size of -1 and is not
    // shrunk.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    while (captionWidth(control) > captionRoom(control) && font.pixelSize() > 8) {
        font.setPixelSize(font.pixelSize() - 1);
        control->setFont(font);
    }
}

} // namespace vellacort
