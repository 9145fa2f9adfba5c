#pragma once

#include "settings/controlstate.h"

#include <QList>
#include <QString>

namespace quarrix {

/// The one-line text forms of control state: font text, form placement text and column
/// widths text, and the conversions of the older layouts. Applying a text sets the
/// fields in order; a number field that is not a number throws EConvertError, leaving
/// the fields set before it.
class TControlStateText
{
public:
    /// `"<name>", <size>, [<styles>], [<colour>]`, styles in the order Bold, Italic,
    /// Underline, Strikeout joined by "|".
    static QString FontText(const TFontInfo &font);
    static void ApplyFontText(const QString &text, TFontInfo &font);

    /// A named colour's identifier, else "$" and eight upper-case hexadecimal digits.
    static QString ColorToString(qint32 color);
    /// An identifier, a "$"-hexadecimal or a decimal number.
    static qint32 StringToColor(const QString &text);

    /// "<height>, <left>, <top>, <width>, " and "wsMaximized", "wsNormal" or nothing
    /// for a minimized window.
    static QString PlacementText(const TFormPlacement &placement);
    /// Applies a text of exactly five items (else nothing, and false).
    static bool ApplyPlacementText(const QString &text, TFormPlacement &placement);

    /// The widths joined by ", ".
    static QString ColumnWidthsText(const QList<int> &widths);
    /// Sets width i from item i; an item beyond the last column throws std::out_of_range
    /// after the existing columns are set.
    static void ApplyColumnWidthsText(const QString &text, QList<int> &widths);

    /// Column widths of the older layout ("100,75") in the current form ("100, 75").
    static QString ImportedColumnWidths(const QString &sizes);
    /// A placement from the older layout's separate texts; "0" as state means maximized.
    static QString ImportedPlacement(const QString &height, const QString &left, const QString &top,
                                     const QString &width, const QString &windowState);
};

} // namespace quarrix
