#pragma once

#include "cli/rowformatter.h"
#include "listview/resultrow.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <vector>

namespace quarrix::cli {

class ProgressLine;

/// Writes result rows on standard output as they are found: the format's header, then
/// one line per row, each line as the whole listing would have it. The first row is
/// written at once; the next ones gather for a moment, or until the walk moves to
/// another folder, so that many rows cost few writes. A table takes its column widths
/// from its first rows, so it holds them until a screenful has come or a moment has
/// passed since the first; a later, longer cell only widens its own line.
class RowStream
{
public:
    explicit RowStream(RowFormat format);

    /// Takes the row; false once standard output could not be written.
    bool Add(const ResultRow &row, ProgressLine &progress);
    /// Writes what has gathered; called as the walk moves to another folder. A failed
    /// write shows in the next Add or in Finish.
    void Tick(ProgressLine &progress);
    /// Writes what is still held, and the header of a listing without rows; false when
    /// any write failed.
    bool Finish();

private:
    void FormatHeader();
    void FormatHeld();
    void Flush(ProgressLine *progress);

    RowFormat m_format;
    bool m_headerWritten = false;
    bool m_failed = false;         ///< a write failed: the listing is incomplete
    std::vector<ResultRow> m_held; ///< a table's first rows, waiting for the widths
    TableWidths m_widths{};
    QElapsedTimer m_sinceFirstHeld;
    QByteArray m_pending; ///< formatted, not written yet
    QElapsedTimer m_sinceWrite;
};

} // namespace quarrix::cli
