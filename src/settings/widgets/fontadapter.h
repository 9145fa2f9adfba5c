#pragma once

#include "settings/controlstate.h"

#include <QColor>

class QFont;
class QPalette;
class QWidget;

namespace quarrix {

/// Moves a font with its colour value (TFontInfo) between the stored form and Qt's
/// fonts, colours and controls.
class FontAdapter
{
public:
    /// The colour a colour value shows in: a plain 0x00BBGGRR colour as it is, a system
    /// colour from its palette role of `palette`, and an invalid QColor for the values
    /// that name no colour (clNone, clDefault, a system colour index without a meaning),
    /// which leave a control its own colour.
    static QColor ColorOf(qint32 color, const QPalette &palette);
    /// The colour value 0x00BBGGRR of a colour (its alpha is not kept).
    static qint32 ColorValue(const QColor &color);

    /// The face, point size and styles of `font`, with the given colour value.
    static TFontInfo FontInfo(const QFont &font, qint32 color);
    /// Sets the face, the size (when positive) and the styles of `info` on `font`.
    static void ApplyToFont(const TFontInfo &info, QFont &font);

    /// The font of a control and the colour value of its text.
    static TFontInfo FontOf(const QWidget *control);
    /// Sets the font and the text colour of a control.
    static void ApplyFont(QWidget *control, const TFontInfo &info);
};

} // namespace quarrix
