#pragma once

#include "cli/rowformatter.h"
#include "listview/resultrow.h"

#include <QElapsedTimer>
#include <vector>

namespace quarrix::cli {

class ProgressLine;

/// Writes result rows on standard output as they are found: the format's header, then
/// one line per row, each line as the whole listing would have it. A table takes its
/// column widths from its first rows, so it holds them until a screenful has come or a
/// moment has passed since the first; a later, longer cell only widens its own line.
class RowStream
{
public:
    explicit RowStream(RowFormat format);

    /// Writes the row (or holds it for the table's widths); false when standard output
    /// cannot be written.
    bool Add(const ResultRow &row, ProgressLine &progress);
    /// Writes the held rows once the moment has passed; called while the walk goes on.
    /// A failed write shows in the next Add or in Finish.
    void Tick(ProgressLine &progress);
    /// Writes what is still held, and the header of a listing without rows; false when
    /// any write failed.
    bool Finish();

private:
    bool WriteHeld(ProgressLine *progress);

    RowFormat m_format;
    bool m_headerWritten = false;
    bool m_failed = false;         ///< a write failed: the listing is incomplete
    std::vector<ResultRow> m_held; ///< rows not written yet (a table's wait for its widths)
    TableWidths m_widths{};
    QElapsedTimer m_sinceFirstHeld;
};

} // namespace quarrix::cli
