/*
 * Draws the grey sort arrows pixel by pixel into a transparent ARGB image and turns it into a
 * pixmap; Colour supplies the one grey used.
 */
#include "listview/widgets/sortarrows.h"

#include <QColor>
#include <QImage>

namespace quarrix {

QColor SortArrows::Colour()
{
    return QColor(172, 168, 153);
}

QPixmap SortArrows::Image(Kind kind, QSize cell)
{
    QImage image(cell, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (kind != Blank) {
        const int left = (cell.width() - kArrowWidth) / 2;
        const int top = (cell.height() - kArrowHeight) / 2;
        const QRgb grey = Colour().rgba();
        // Row r of the triangle (0 = tip) spans 2r + 1 pixels around the middle column.
        for (int r = 0; r < kArrowHeight - 1; ++r) {
            // Up puts the tip on the top row and Down mirrors it, so on a 16×16 cell (top = 5) r =
            // 0 lands on y = 5 or y = 10.
            const int y = kind == Up ? top + r : top + kArrowHeight - 1 - r;
            for (int x = kArrowWidth / 2 - r; x <= kArrowWidth / 2 + r; ++x) {
                // Skips pixels outside a cell smaller than the arrow, where left or top is
                // negative.
                if (image.valid(left + x, y))
                    image.setPixel(left + x, y, grey);
            }
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace quarrix
