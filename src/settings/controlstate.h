#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quarrix {

/// A font as its text form keeps it; the colour is a 32-bit colour value (0x00BBGGRR
/// for a plain RGB colour, or one of the named colour values).
struct TFontInfo
{
    QString Name;
    int Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    qint32 Color = 0;
};

enum TWindowState
{
    wsNormal,
    wsMinimized,
    wsMaximized
};

/// A window's bounds and state.
struct TFormPlacement
{
    int Height = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    TWindowState WindowState = wsNormal;

    bool operator==(const TFormPlacement &) const = default;
};

/// One item of a check list.
struct TCheckListItem
{
    QString Text;
    bool Checked = false;

    bool operator==(const TCheckListItem &) const = default;
};

/// An input field's history: its entries in list order and the text of its edit field.
struct THistoryList
{
    QStringList Items;
    QString Text;
};

} // namespace quarrix
