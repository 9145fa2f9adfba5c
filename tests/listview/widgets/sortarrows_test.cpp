/*
 * Checks the sort-arrow images: a 9 × 6 grey triangle centred in a transparent cell of any size,
 * pointing up or down, and a Blank kind that draws nothing. The helpers turn pixels into text rows
 * and count opaque pixels, so a stray or off-colour pixel fails.
 */
#include "listview/widgets/sortarrows.h"

#include <QImage>
#include <gtest/gtest.h>

using quarrix::SortArrows;

namespace {

// The rows of the 9 × 6 arrow block as text: '#' for grey, '.' for transparent.
QStringList ArrowRows(SortArrows::Kind kind, QSize cell)
{
    // Offsets use integer division: a 16 × 16 cell gives left 3 and top 5; a 20 × 11 cell gives
    // left 5 and top 2.
    const QImage image = SortArrows::Image(kind, cell).toImage();
    const int left = (cell.width() - SortArrows::kArrowWidth) / 2;
    const int top = (cell.height() - SortArrows::kArrowHeight) / 2;
    QStringList rows;
    for (int y = top; y < top + SortArrows::kArrowHeight; ++y) {
        QString row;
        for (int x = left; x < left + SortArrows::kArrowWidth; ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Any opaque pixel not exactly in the arrow colour becomes '?', so blended edge pixels
            // fail the match.
            row += colour.alpha() == 0              ? QLatin1Char('.')
                   : colour == SortArrows::Colour() ? QLatin1Char('#')
                                                    : QLatin1Char('?');
        }
        rows.append(row);
    }
    return rows;
}

int OpaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() != 0;
    return count;
}

} // namespace

TEST(SortArrows, DrawsGreyTrianglesCentredOnTransparentCells)
{
    // The up arrow fills 1 + 3 + 5 + 7 + 9 = 25 pixels over an empty bottom row. The down arrow is
    // the same rows reversed, so its empty row is on top.
    const QStringList up = {
        QStringLiteral("....#...."), QStringLiteral("...###..."), QStringLiteral("..#####.."),
        QStringLiteral(".#######."), QStringLiteral("#########"), QStringLiteral("........."),
    };
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    // A 9 × 6 cell is exactly the block, with both offsets zero.
    for (const QSize cell : {QSize(16, 16), QSize(9, 6), QSize(20, 11)}) {
        EXPECT_EQ(ArrowRows(SortArrows::Up, cell), up) << cell.width() << "x" << cell.height();
        EXPECT_EQ(ArrowRows(SortArrows::Down, cell), down);
        // Nothing is drawn outside the arrow block.
        EXPECT_EQ(OpaquePixels(SortArrows::Image(SortArrows::Up, cell).toImage()), 25);
        EXPECT_EQ(OpaquePixels(SortArrows::Image(SortArrows::Blank, cell).toImage()), 0);
    }
}
