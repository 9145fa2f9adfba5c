#pragma once

#include "core/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace quarrix {

/// A unified diff of two versions of one file, in the layout patch tools read: lines cut
/// after each LF (a CR stays inside its line), every byte of a line kept as it is, three
/// lines of context, changes whose context would meet merged into one hunk, and
/// "\ No newline at end of file" after a last line without a break. The lines that
/// differ are found in the region left after the common first and last lines are set
/// aside, so a large file with few changes costs little memory.
class UnifiedDiff
{
public:
    /// Whether the text carries the escape sequences of a colour terminal.
    enum class Colour
    {
        Plain,
        Terminal
    };

    /// The diff from `oldBytes` to `newBytes` under the header lines "--- a/NAME" and
    /// "+++ b/NAME" (`name` as bytes); empty when both are equal.
    static QByteArray Text(QByteArrayView oldBytes, QByteArrayView newBytes, QByteArrayView name,
                           Colour colour = Colour::Plain);

    /// A run of lines removed from the old version and the run put in their place.
    struct Change
    {
        qsizetype oldStart = 0; ///< index of the first removed line (or the insertion point)
        qsizetype oldCount = 0;
        qsizetype newStart = 0;
        qsizetype newCount = 0;
    };

    /// The changes that turn `oldLines` into `newLines`, in order.
    static QList<Change> Changes(const QList<QByteArrayView> &oldLines,
                                 const QList<QByteArrayView> &newLines);

    /// The bytes a diff shows of a file's content: as they are, except UTF-16 text, which
    /// is shown as UTF-8 (patch tools cannot apply it; it is there to be read).
    static QByteArray ShownBytes(const QByteArray &bytes, TextEncoding encoding);

    /// The bytes cut into lines after each LF, each line with its LF.
    static QList<QByteArrayView> SplitLines(QByteArrayView bytes);
};

} // namespace quarrix
