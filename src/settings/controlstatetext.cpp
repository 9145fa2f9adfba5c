#include "settings/controlstatetext.h"

#include "core/kelbreakapart.h"
#include "settings/econverterror.h"

#include <QStringList>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

struct NamedColor
{
    const char16_t *name;
    quint32 value;
};

// The named colours with their values; the system colours are 0xFF000000 plus the
// index of the system colour of the same meaning (index 25 has no name).
constexpr NamedColor kNamedColors[] = {
    {u"clBlack", 0x000000},
    {u"clMaroon", 0x000080},
    {u"clGreen", 0x008000},
    {u"clOlive", 0x008080},
    {u"clNavy", 0x800000},
    {u"clPurple", 0x800080},
    {u"clTeal", 0x808000},
    {u"clGray", 0x808080},
    {u"clSilver", 0xC0C0C0},
    {u"clRed", 0x0000FF},
    {u"clLime", 0x00FF00},
    {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000},
    {u"clFuchsia", 0xFF00FF},
    {u"clAqua", 0xFFFF00},
    {u"clWhite", 0xFFFFFF},
    {u"clMoneyGreen", 0xC0DCC0},
    {u"clSkyBlue", 0xF0CAA6},
    {u"clCream", 0xF0FBFF},
    {u"clMedGray", 0xA4A0A0},
    {u"clScrollBar", 0xFF000000},
    {u"clBackground", 0xFF000001},
    {u"clActiveCaption", 0xFF000002},
    {u"clInactiveCaption", 0xFF000003},
    {u"clMenu", 0xFF000004},
    {u"clWindow", 0xFF000005},
    {u"clWindowFrame", 0xFF000006},
    {u"clMenuText", 0xFF000007},
    {u"clWindowText", 0xFF000008},
    {u"clCaptionText", 0xFF000009},
    {u"clActiveBorder", 0xFF00000A},
    {u"clInactiveBorder", 0xFF00000B},
    {u"clAppWorkSpace", 0xFF00000C},
    {u"clHighlight", 0xFF00000D},
    {u"clHighlightText", 0xFF00000E},
    {u"clBtnFace", 0xFF00000F},
    {u"clBtnShadow", 0xFF000010},
    {u"clGrayText", 0xFF000011},
    {u"clBtnText", 0xFF000012},
    {u"clInactiveCaptionText", 0xFF000013},
    {u"clBtnHighlight", 0xFF000014},
    {u"cl3DDkShadow", 0xFF000015},
    {u"cl3DLight", 0xFF000016},
    {u"clInfoText", 0xFF000017},
    {u"clInfoBk", 0xFF000018},
    {u"clHotLight", 0xFF00001A},
    {u"clGradientActiveCaption", 0xFF00001B},
    {u"clGradientInactiveCaption", 0xFF00001C},
    {u"clMenuHighlight", 0xFF00001D},
    {u"clMenuBar", 0xFF00001E},
    {u"clNone", 0x1FFFFFFF},
    {u"clDefault", 0x20000000},
};

const QString kStyleNames[] = {u"Bold"_s, u"Italic"_s, u"Underline"_s, u"Strikeout"_s};
const QString kItemSeparator = u", "_s;

// Copy(text, index, count) with positions counted from 1: out-of-range positions and
// counts give less (or nothing), never a read past the text.
QString Copy(const QString &text, qsizetype index, qsizetype count)
{
    const qsizetype from = std::max<qsizetype>(index, 1) - 1;
    if (count <= 0 || from >= text.size())
        return {};
    return text.mid(from, count);
}

int ToInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(u"'%1' is not a valid integer value"_s.arg(text));
    return value;
}

QStringList SplitKeepingEmpty(const QString &text, const QString &separator)
{
    TKelBreakApart splitter;
    splitter.SetBreakString(separator);
    splitter.SetAllowEmptyString(true);
    splitter.SetBaseString(text);
    splitter.BreakApart();
    return splitter.StringList();
}

// Removes the text up to and including the first ",", returning that comma's position
// (from 1; 0 when there is none, and then nothing is removed).
qsizetype CutAtComma(QString &text)
{
    const qsizetype position = text.indexOf(u',') + 1;
    text.remove(0, position);
    return position;
}

} // namespace

QString TControlStateText::ColorToString(qint32 color)
{
    for (const NamedColor &named : kNamedColors) {
        if (qint32(named.value) == color)
            return QString::fromUtf16(named.name);
    }
    return u'$' + QString::number(quint32(color), 16).toUpper().rightJustified(8, u'0');
}

qint32 TControlStateText::StringToColor(const QString &text)
{
    for (const NamedColor &named : kNamedColors) {
        if (text.compare(QString::fromUtf16(named.name), Qt::CaseInsensitive) == 0)
            return qint32(named.value);
    }
    bool ok = false;
    if (text.startsWith(u'$')) {
        const quint32 value = text.mid(1).toUInt(&ok, 16);
        if (ok && text.size() > 1)
            return qint32(value);
    } else {
        const int value = text.toInt(&ok, 10);
        if (ok)
            return value;
    }
    throw EConvertError(u"'%1' is not a valid colour value"_s.arg(text));
}

QString TControlStateText::FontText(const TFontInfo &font)
{
    const bool set[] = {font.Bold, font.Italic, font.Underline, font.Strikeout};
    QStringList styles;
    for (int i = 0; i < 4; ++i) {
        if (set[i])
            styles.append(kStyleNames[i]);
    }
    return u"\"%1\", %2, [%3], [%4]"_s.arg(font.Name, QString::number(font.Size), styles.join(u'|'),
                                           ColorToString(font.Color));
}

// The fields are cut at commas by position, as the text form was always read: a face
// name holding a comma does not survive, and the rest of the parse is shifted.
void TControlStateText::ApplyFontText(const QString &text, TFontInfo &font)
{
    QString rest = text;
    qsizetype p = CutAtComma(rest);
    const QString name = Copy(text, 2, p - 3);
    const QString afterName = rest;
    p = CutAtComma(rest);
    const QString size = Copy(afterName, 2, p - 2);
    const QString afterSize = rest;
    p = CutAtComma(rest);
    const QString styles = Copy(afterSize, 3, p - 4);
    const QString color = Copy(rest, 3, rest.size() - 3);

    font.Name = name;
    font.Size = ToInteger(size);
    font.Color = StringToColor(color);
    const QString styleText = u'|' + styles;
    bool *flags[] = {&font.Bold, &font.Italic, &font.Underline, &font.Strikeout};
    for (int i = 0; i < 4; ++i)
        *flags[i] = styleText.contains(u'|' + kStyleNames[i]);
}

QString TControlStateText::PlacementText(const TFormPlacement &placement)
{
    QString text;
    for (const int number : {placement.Height, placement.Left, placement.Top, placement.Width})
        text += QString::number(number) + kItemSeparator;
    if (placement.WindowState == wsMaximized)
        text += u"wsMaximized"_s;
    else if (placement.WindowState == wsNormal)
        text += u"wsNormal"_s;
    return text;
}

bool TControlStateText::ApplyPlacementText(const QString &text, TFormPlacement &placement)
{
    const QStringList items = SplitKeepingEmpty(text, kItemSeparator);
    if (items.size() != 5)
        return false;
    placement.Height = ToInteger(items[0]);
    placement.Left = ToInteger(items[1]);
    placement.Top = ToInteger(items[2]);
    placement.Width = ToInteger(items[3]);
    if (items[4] == u"wsMaximized"_s)
        placement.WindowState = wsMaximized;
    else if (items[4] == u"wsNormal"_s)
        placement.WindowState = wsNormal;
    return true;
}

QString TControlStateText::ColumnWidthsText(const QList<int> &widths)
{
    QStringList items;
    for (const int width : widths)
        items.append(QString::number(width));
    return items.join(kItemSeparator);
}

void TControlStateText::ApplyColumnWidthsText(const QString &text, QList<int> &widths)
{
    const QStringList items = SplitKeepingEmpty(text, kItemSeparator);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i >= widths.size())
            throw std::out_of_range("more column widths than columns");
        widths[i] = ToInteger(items[i]);
    }
}

QString TControlStateText::ImportedColumnWidths(const QString &sizes)
{
    if (sizes.isEmpty())
        return {};
    return SplitKeepingEmpty(sizes, u","_s).join(kItemSeparator);
}

QString TControlStateText::ImportedPlacement(const QString &height, const QString &left,
                                             const QString &top, const QString &width,
                                             const QString &windowState)
{
    return height + kItemSeparator + left + kItemSeparator + top + kItemSeparator + width +
           kItemSeparator + (windowState == u"0"_s ? u"wsMaximized"_s : u"wsNormal"_s);
}

} // namespace quarrix
