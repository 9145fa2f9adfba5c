#pragma once

#include <QPixmap>
#include <QSize>

namespace quarrix {

/// The sort arrows of the list headers: a solid grey triangle, 9 pixels wide at its base
/// and 5 rows high, in a 9 × 6 block whose sixth row stays empty (the bottom row of the
/// up arrow, the top row of the down arrow), drawn centred on a transparent cell.
class SortArrows
{
public:
    enum Kind
    {
        Blank,
        Up,
        Down
    };

    static constexpr int kArrowWidth = 9;
    static constexpr int kArrowHeight = 6;

    /// The image of one kind on a cell of the given size; Blank is fully transparent.
    static QPixmap Image(Kind kind, QSize cell = QSize(16, 16));
    /// The arrow colour (red 172, green 168, blue 153).
    static QColor Colour();
};

} // namespace quarrix
