/*
 * Tests FontAdapter, which carries a TFontInfo parsed by TControlStateText between a font text and
 * a control's font and palette, and maps stored colour values to palette colours and back. Cases
 * build each font from text, apply it to three kinds of control and expect the same text back, so
 * the text form is the reference on both sides.
 */
#include "settings/widgets/fontadapter.h"

#include "settings/controlstatetext.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using quarrix::FontAdapter;
using quarrix::TControlStateText;
using quarrix::TFontInfo;

namespace {

TFontInfo Parsed(const QString &fontText)
{
    TFontInfo font;
    TControlStateText::ApplyFontText(fontText, font);
    return font;
}

qint32 Color(const QString &colorText)
{
    return TControlStateText::StringToColor(colorText);
}

// Controls that draw their text in different palette roles: a label in WindowText, a
// button in ButtonText, a text edit in Text.
std::unique_ptr<QWidget> NewControl(int kind)
{
    switch (kind) {
    case 0:
        return std::make_unique<QLabel>();
    case 1:
        return std::make_unique<QPushButton>();
    default:
        return std::make_unique<QPlainTextEdit>();
    }
}

QPalette::ColorRole TextRoleOf(const QWidget &control)
{
    // A plain text edit draws its text in the Text role, so that role is taken for it instead of
    // its foreground role.
    return qobject_cast<const QPlainTextEdit *>(&control) ? QPalette::Text
                                                          : control.foregroundRole();
}

TEST(FontAdapterTest, FontTextsRoundTripThroughControls)
{
    const QPalette app = QApplication::palette();
    struct Case
    {
        QString text;
        QColor shown; // invalid: the control's own text colour
    };
    const Case cases[] = {
        {u"\"Courier New\", 11, [], [clWindowText]"_s, app.color(QPalette::Active, QPalette::Text)},
        {u"\"DejaVu Sans\", 9, [Bold|Italic|Underline|Strikeout], [$00123456]"_s,
         QColor(0x56, 0x34, 0x12)},
        {u"\"Arial\", 12, [Italic], [clRed]"_s, QColor(255, 0, 0)},
        {u"\"Arial\", 8, [Bold|Strikeout], [clHighlight]"_s,
         app.color(QPalette::Active, QPalette::Highlight)},
        {u"\"Arial\", 8, [], [clDefault]"_s, QColor()},
        {u"\"Arial\", 8, [], [clNone]"_s, QColor()},
        {u"\"Arial\", 8, [], [$FF000019]"_s, QColor()},
    };
    // A $ value holds red in its lowest byte, so $00123456 shows as red 0x56, green 0x34, blue
    // 0x12; clDefault, clNone and $FF000019 show no colour, leaving the control's own.
    for (const Case &c : cases) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(c.text.toStdString() + " on control kind " + std::to_string(kind));
            const std::unique_ptr<QWidget> control = NewControl(kind);
            const QPalette::ColorRole role = TextRoleOf(*control);
            const QColor own = control->palette().color(QPalette::Active, role);

            FontAdapter::ApplyFont(control.get(), Parsed(c.text));

            // Both the Active and Inactive groups get the colour, so it stays when the window
            // loses focus.
            EXPECT_EQ(control->palette().color(QPalette::Active, role),
                      c.shown.isValid() ? c.shown : own);
            EXPECT_EQ(control->palette().color(QPalette::Inactive, role),
                      c.shown.isValid() ? c.shown : own);
            // The text read back must equal the original, even for colours that were not shown.
            EXPECT_EQ(TControlStateText::FontText(FontAdapter::FontOf(control.get())).toStdString(),
                      c.text.toStdString());
        }
    }
}

TEST(FontAdapterTest, ControlColorsSetElsewhereReadAsTheyShow)
{
    QPlainTextEdit edit;
    const QColor disabled = edit.palette().color(QPalette::Disabled, QPalette::Text);
    // An untouched edit reads as clWindowText.
    EXPECT_EQ(FontAdapter::FontOf(&edit).Color, Color(u"clWindowText"_s));

    FontAdapter::ApplyFont(&edit, Parsed(u"\"Arial\", 10, [], [clHighlight]"_s));
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Text), disabled)
        << "a disabled control keeps its disabled text colour";

    // A colour given by other code after the font wins over the value applied before.
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, QColor(0x56, 0x34, 0x12));
    edit.setPalette(palette);
    // Reading takes the colour the palette now shows, giving 0x00123456 for red 0x56, green 0x34,
    // blue 0x12.
    EXPECT_EQ(FontAdapter::FontOf(&edit).Color, 0x00123456);
}

TEST(FontAdapterTest, SystemColorsShowInTheirPaletteRoles)
{
    // A palette whose every group and role has a colour of its own.
    QPalette palette;
    // Each group and role gets a colour of its own, so a match names both the group and the role a
    // system colour maps to.
    for (int group = 0; group < 3; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             QColor(group * 60, role * 10, 200));
    }
    struct Case
    {
        QString color;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    const Case cases[] = {
        {u"clScrollBar"_s, QPalette::Active, QPalette::Window},
        {u"clInactiveCaption"_s, QPalette::Inactive, QPalette::Highlight},
        {u"clWindow"_s, QPalette::Active, QPalette::Base},
        {u"clMenuText"_s, QPalette::Active, QPalette::WindowText},
        {u"clWindowText"_s, QPalette::Active, QPalette::Text},
        {u"clBtnShadow"_s, QPalette::Active, QPalette::Dark},
        {u"clGrayText"_s, QPalette::Disabled, QPalette::Text},
        {u"clBtnText"_s, QPalette::Active, QPalette::ButtonText},
        {u"clBtnHighlight"_s, QPalette::Active, QPalette::Light},
        {u"cl3DDkShadow"_s, QPalette::Active, QPalette::Shadow},
        {u"cl3DLight"_s, QPalette::Active, QPalette::Midlight},
        {u"clInfoText"_s, QPalette::Active, QPalette::ToolTipText},
        {u"clInfoBk"_s, QPalette::Active, QPalette::ToolTipBase},
        {u"clHotLight"_s, QPalette::Active, QPalette::Link},
        {u"clMenuBar"_s, QPalette::Active, QPalette::Window},
    };
    // clScrollBar and clMenuBar share the Active Window colour, and clGrayText is the only case
    // here taken from the Disabled group.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.color.toStdString());
        EXPECT_EQ(FontAdapter::ColorOf(Color(c.color), palette), palette.color(c.group, c.role));
    }
    for (const QString &noColor :
         {u"clNone"_s, u"clDefault"_s, u"$FF000019"_s, u"$FF00001F"_s, u"$FF0000FF"_s}) {
        SCOPED_TRACE(noColor.toStdString());
        // These values map to an invalid colour whatever the palette holds.
        EXPECT_FALSE(FontAdapter::ColorOf(Color(noColor), palette).isValid());
    }
    // clMoneyGreen is a fixed colour rather than a palette role, and converts both ways.
    EXPECT_EQ(FontAdapter::ColorOf(Color(u"clMoneyGreen"_s), palette), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(FontAdapter::ColorValue(QColor(0xC0, 0xDC, 0xC0)), Color(u"clMoneyGreen"_s));
}

TEST(FontAdapterTest, SizesThatCannotBeShownKeepTheFontSize)
{
    QFont font(u"Arial"_s, 14);
    // A size of 0 cannot be shown, so the font keeps its 14 points while family and bold still
    // apply.
    FontAdapter::ApplyToFont(Parsed(u"\"Courier New\", 0, [Bold], [clBlack]"_s), font);
    EXPECT_EQ(font.family(), u"Courier New"_s);
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.bold());

    // A font sized in pixels is stored with the point size it resolves to.
    QFont pixels(u"Arial"_s);
    pixels.setPixelSize(20);
    // QFont::pointSize is -1 for a font sized in pixels, so FontInfo must work out a positive size
    // from the pixels.
    EXPECT_GT(FontAdapter::FontInfo(pixels, 0).Size, 0);
}

} // namespace
