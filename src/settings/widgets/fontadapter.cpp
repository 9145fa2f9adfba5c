#include "settings/widgets/fontadapter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace quarrix {

namespace {

constexpr quint32 kSystemColorFlag = 0xFF000000;
constexpr qint32 kNone = 0x1FFFFFFF;
constexpr qint32 kDefault = 0x20000000;
// clWindowText: the colour a control's text has until it is given another.
constexpr qint32 kWindowText = qint32(kSystemColorFlag | 8);

// The colour value applied last by ApplyFont, so that a system colour reads back as
// itself while the control still shows the colour it gave.
constexpr char kAppliedColorProperty[] = "quarrixFontColor";

struct SystemColorRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours (indexed as the colour value's low byte) and the palette role of
// nearest meaning that shows them:
//
//  index  colour                     group     role
//   0     clScrollBar                Active    Window (scroll bar grooves are drawn in it)
//   1     clBackground (desktop)     Active    Window (no desktop role; the plain surface)
//   2     clActiveCaption            Active    Highlight
//   3     clInactiveCaption          Inactive  Highlight
//   4     clMenu                     Active    Window (menus are drawn on it)
//   5     clWindow                   Active    Base
//   6     clWindowFrame              Active    Shadow
//   7     clMenuText                 Active    WindowText
//   8     clWindowText               Active    Text
//   9     clCaptionText              Active    HighlightedText
//  10     clActiveBorder             Active    Button
//  11     clInactiveBorder           Inactive  Button
//  12     clAppWorkSpace             Active    Dark
//  13     clHighlight                Active    Highlight
//  14     clHighlightText            Active    HighlightedText
//  15     clBtnFace                  Active    Button
//  16     clBtnShadow                Active    Dark
//  17     clGrayText                 Disabled  Text
//  18     clBtnText                  Active    ButtonText
//  19     clInactiveCaptionText      Inactive  HighlightedText
//  20     clBtnHighlight             Active    Light
//  21     cl3DDkShadow               Active    Shadow
//  22     cl3DLight                  Active    Midlight
//  23     clInfoText                 Active    ToolTipText
//  24     clInfoBk                   Active    ToolTipBase
//  25     (no identifier)            -         none: no colour
//  26     clHotLight                 Active    Link
//  27     clGradientActiveCaption    Active    Highlight
//  28     clGradientInactiveCaption  Inactive  Highlight
//  29     clMenuHighlight            Active    Highlight
//  30     clMenuBar                  Active    Window
//
// Indexes beyond 30 name no colour either.
constexpr SystemColorRole kSystemColorRoles[] = {
    {QPalette::Active, QPalette::Window},
    {QPalette::Active, QPalette::Window},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Inactive, QPalette::Highlight},
    {QPalette::Active, QPalette::Window},
    {QPalette::Active, QPalette::Base},
    {QPalette::Active, QPalette::Shadow},
    {QPalette::Active, QPalette::WindowText},
    {QPalette::Active, QPalette::Text},
    {QPalette::Active, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Button},
    {QPalette::Inactive, QPalette::Button},
    {QPalette::Active, QPalette::Dark},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Active, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Button},
    {QPalette::Active, QPalette::Dark},
    {QPalette::Disabled, QPalette::Text},
    {QPalette::Active, QPalette::ButtonText},
    {QPalette::Inactive, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Light},
    {QPalette::Active, QPalette::Shadow},
    {QPalette::Active, QPalette::Midlight},
    {QPalette::Active, QPalette::ToolTipText},
    {QPalette::Active, QPalette::ToolTipBase},
    {QPalette::Active, QPalette::NoRole},
    {QPalette::Active, QPalette::Link},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Inactive, QPalette::Highlight},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Active, QPalette::Window},
};

// The role a control draws its text in: a scroll area (text edit, list) draws its
// content on Base, in Text; other controls in their foreground role.
QPalette::ColorRole TextRole(const QWidget *control)
{
    return qobject_cast<const QAbstractScrollArea *>(control) ? QPalette::Text
                                                              : control->foregroundRole();
}

// The colour value of a control's text: the value applied last while the control still
// shows the colour it gave, clWindowText while the control shows the palette's own text
// colour, else the plain colour it shows.
qint32 TextColorValue(const QWidget *control)
{
    const QPalette::ColorRole role = TextRole(control);
    const QPalette defaults = QApplication::palette(control);
    const QColor own = defaults.color(QPalette::Active, role);
    const QColor shown = control->palette().color(QPalette::Active, role);
    const QVariant applied = control->property(kAppliedColorProperty);
    if (applied.isValid()) {
        const QColor appliedColor = FontAdapter::ColorOf(applied.toInt(), defaults);
        if ((appliedColor.isValid() ? appliedColor : own) == shown)
            return applied.toInt();
    }
    return shown == own ? kWindowText : FontAdapter::ColorValue(shown);
}

} // namespace

QColor FontAdapter::ColorOf(qint32 color, const QPalette &palette)
{
    if (color == kNone || color == kDefault)
        return {};
    const quint32 value = quint32(color);
    if ((value & kSystemColorFlag) == kSystemColorFlag) {
        const quint32 index = value & 0xFF;
        if (index >= std::size(kSystemColorRoles) ||
            kSystemColorRoles[index].role == QPalette::NoRole)
            return {};
        return palette.color(kSystemColorRoles[index].group, kSystemColorRoles[index].role);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint32 FontAdapter::ColorValue(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16);
}

TFontInfo FontAdapter::FontInfo(const QFont &font, qint32 color)
{
    TFontInfo info;
    info.Name = font.family();
    // A font sized in pixels has no point size of its own: take the one it resolves to.
    info.Size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    info.Bold = font.bold();
    info.Italic = font.italic();
    info.Underline = font.underline();
    info.Strikeout = font.strikeOut();
    info.Color = color;
    return info;
}

void FontAdapter::ApplyToFont(const TFontInfo &info, QFont &font)
{
    font.setFamily(info.Name);
    // A size of zero or less cannot be shown; the font keeps its size then.
    if (info.Size > 0)
        font.setPointSize(info.Size);
    font.setBold(info.Bold);
    font.setItalic(info.Italic);
    font.setUnderline(info.Underline);
    font.setStrikeOut(info.Strikeout);
}

TFontInfo FontAdapter::FontOf(const QWidget *control)
{
    return FontInfo(control->font(), TextColorValue(control));
}

void FontAdapter::ApplyFont(QWidget *control, const TFontInfo &info)
{
    QFont font = control->font();
    ApplyToFont(info, font);
    control->setFont(font);

    // The disabled colours stay as they are, so a disabled control still looks disabled.
    const QPalette::ColorRole role = TextRole(control);
    const QPalette defaults = QApplication::palette(control);
    const QColor color = ColorOf(info.Color, defaults);
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, color.isValid() ? color : defaults.color(group, role));
    control->setPalette(palette);
    control->setProperty(kAppliedColorProperty, info.Color);
}

} // namespace quarrix
