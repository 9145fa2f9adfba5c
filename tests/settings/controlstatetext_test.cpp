#include "settings/controlstatetext.h"
#include "settings/econverterror.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

TEST(ControlStateText, FontTextsRoundTrip)
{
    const struct
    {
        TFontInfo font;
        QString text;
    } cases[] = {
        {{u"Courier New"_s, 11, false, false, false, false, qint32(0xFF000008)},
         u"\"Courier New\", 11, [], [clWindowText]"_s},
        {{u"Sans"_s, 9, true, true, false, true, 0x00123456},
         u"\"Sans\", 9, [Bold|Italic|Strikeout], [$00123456]"_s},
        {{u"X"_s, -12, false, false, true, false, 0x0000FF}, u"\"X\", -12, [Underline], [clRed]"_s},
        {{u""_s, 0, false, false, false, false, 0x1FFFFFFF}, u"\"\", 0, [], [clNone]"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TControlStateText::FontText(c.font), c.text);
        TFontInfo back{u"old"_s, 99, true, true, true, true, 1};
        TControlStateText::ApplyFontText(c.text, back);
        EXPECT_EQ(TControlStateText::FontText(back), c.text);
    }
}

TEST(ControlStateText, ColoursAreNamesOrNumbers)
{
    const struct
    {
        QString text;
        qint32 color;
    } cases[] = {
        {u"clBlack"_s, 0},
        {u"CLMEDGRAY"_s, 0xA4A0A0},
        {u"clMenuBar"_s, qint32(0xFF00001E)},
        {u"clHotLight"_s, qint32(0xFF00001A)},
        {u"$00ABCDEF"_s, 0xABCDEF},
        {u"$ff000019"_s, qint32(0xFF000019)},
        {u"4210752"_s, 4210752},
        {u"-1"_s, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TControlStateText::StringToColor(c.text), c.color) << c.text.toStdString();
    EXPECT_EQ(TControlStateText::ColorToString(qint32(0xFF000019)), u"$FF000019"_s)
        << "index 25 has no name";
    EXPECT_EQ(TControlStateText::ColorToString(0x20000000), u"clDefault"_s);
    for (const QString &bad : {u"clPink"_s, u"$"_s, u"$XYZ"_s, u""_s})
        EXPECT_THROW(TControlStateText::StringToColor(bad), EConvertError) << bad.toStdString();
}

TEST(ControlStateText, MalformedFontTextsKeepWhatWasAppliedBeforeTheError)
{
    TFontInfo font{u"old"_s, 10, true, false, false, false, 0};
    EXPECT_THROW(TControlStateText::ApplyFontText(u"\"New\", big, [], [clRed]"_s, font),
                 EConvertError);
    EXPECT_EQ(font.Name, u"New"_s);
    EXPECT_EQ(font.Size, 10);
    EXPECT_TRUE(font.Bold);
    EXPECT_THROW(TControlStateText::ApplyFontText(u"\"Face\", 8, [], [clNoSuch]"_s, font),
                 EConvertError);
    EXPECT_EQ(font.Size, 8);
    // Texts cut short never read past their end.
    for (const QString &text : {u""_s, u"\""_s, u"\"A\","_s, u"\"A\", 1,"_s, u",,,"_s})
        EXPECT_THROW(TControlStateText::ApplyFontText(text, font), EConvertError)
            << text.toStdString();
    // A face name holding a comma is cut there, and the rest of the parse shifts.
    EXPECT_THROW(TControlStateText::ApplyFontText(u"\"Foo, Bar\", 9, [], [clRed]"_s, font),
                 EConvertError);
    EXPECT_EQ(font.Name, u"Fo"_s);
}

TEST(ControlStateText, PlacementTextsNeedExactlyFiveItems)
{
    const TFormPlacement maximized{652, 315, 163, 844, wsMaximized};
    EXPECT_EQ(TControlStateText::PlacementText(maximized), u"652, 315, 163, 844, wsMaximized"_s);
    EXPECT_EQ(TControlStateText::PlacementText({1, 2, 3, 4, wsMinimized}), u"1, 2, 3, 4, "_s);

    TFormPlacement placement{0, 0, 0, 0, wsNormal};
    EXPECT_TRUE(
        TControlStateText::ApplyPlacementText(u"652, 315, 163, 844, wsMaximized"_s, placement));
    EXPECT_EQ(TControlStateText::PlacementText(placement), u"652, 315, 163, 844, wsMaximized"_s);
    EXPECT_TRUE(TControlStateText::ApplyPlacementText(u"10, 20, 30, 40, "_s, placement));
    EXPECT_EQ(placement.Height, 10);
    EXPECT_EQ(placement.WindowState, wsMaximized) << "an empty state leaves it";
    EXPECT_FALSE(TControlStateText::ApplyPlacementText(u"1, 2, 3, 4"_s, placement));
    EXPECT_EQ(placement.Height, 10);
    EXPECT_THROW(TControlStateText::ApplyPlacementText(u"5, x, 3, 4, wsNormal"_s, placement),
                 EConvertError);
    EXPECT_EQ(placement.Height, 5);
}

TEST(ControlStateText, ColumnWidthsSetTheColumnsThatExist)
{
    EXPECT_EQ(TControlStateText::ColumnWidthsText({100, 75, 75, 125, 200, 125, 200}),
              u"100, 75, 75, 125, 200, 125, 200"_s);
    QList<int> widths(7, 50);
    TControlStateText::ApplyColumnWidthsText(u"100, 75"_s, widths);
    EXPECT_EQ(widths, (QList<int>{100, 75, 50, 50, 50, 50, 50}));
    QList<int> two{1, 2};
    EXPECT_THROW(TControlStateText::ApplyColumnWidthsText(u"10, 20, 30"_s, two), std::out_of_range);
    EXPECT_EQ(two, (QList<int>{10, 20}));
    EXPECT_EQ(TControlStateText::ImportedColumnWidths(u"100,75,75"_s), u"100, 75, 75"_s);
    EXPECT_EQ(TControlStateText::ImportedPlacement(u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"0"_s),
              u"1, 2, 3, 4, wsMaximized"_s);
}

} // namespace

namespace {

// Stored texts may have been edited by hand: whatever they hold, applying them either
// works or throws EConvertError, and never reads past the text (checked under ASan).
TEST(ControlStateText, ArbitraryStoredTextsNeverCrashTheParsers)
{
    const QString alphabet = u"\"[], |$0123456789-clRedwsNormalMaximizedBold"_s;
    quint32 state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = int(next() % 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[qsizetype(next() % alphabet.size())];
        TFontInfo font;
        TFormPlacement placement;
        QList<int> widths(3, 0);
        try {
            TControlStateText::ApplyFontText(text, font);
        } catch (const EConvertError &) {
        }
        try {
            TControlStateText::ApplyPlacementText(text, placement);
        } catch (const EConvertError &) {
        }
        try {
            TControlStateText::ApplyColumnWidthsText(text, widths);
        } catch (const EConvertError &) {
        } catch (const std::out_of_range &) {
        }
    }
}

} // namespace
