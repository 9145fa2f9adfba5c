/*
 * Returns the named family at `pixelSize` when it is installed, otherwise the platform's general
 * font for the interface face or its fixed font for the text face, at the same size.
 */
#include "core/widgets/systemfallbackfont.h"

#include <QFontDatabase>

namespace quarrix {

QFont SystemFallbackFont(const QString &family, TSystemFace face, int pixelSize)
{
    QFont font =
        QFontDatabase::hasFamily(family)
            ? QFont(family)
            : QFontDatabase::systemFont(face == TSystemFace::Interface ? QFontDatabase::GeneralFont
                                                                       : QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace quarrix
