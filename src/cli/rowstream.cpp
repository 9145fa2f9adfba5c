#include "cli/rowstream.h"

#include "cli/console.h"
#include "cli/progressline.h"

namespace quarrix::cli {

namespace {
// A table shows its first rows once this many have come, or this long after the first.
constexpr std::size_t kTableRowsForWidths = 50;
constexpr qint64 kTableHoldMs = 200;
// Rows gather for at most this long, or up to this many bytes, between two writes.
constexpr qint64 kWriteIntervalMs = 100;
constexpr qsizetype kPendingBytes = 64 * 1024;
} // namespace

RowStream::RowStream(RowFormat format) : m_format(format) {}

bool RowStream::Add(const ResultRow &row, ProgressLine &progress)
{
    if (m_format == RowFormat::Table && !m_headerWritten) {
        if (m_held.empty())
            m_sinceFirstHeld.start();
        m_held.push_back(row);
        if (m_held.size() < kTableRowsForWidths && m_sinceFirstHeld.elapsed() < kTableHoldMs)
            return !m_failed;
        FormatHeld();
    } else {
        FormatHeader();
        m_pending += RowFormatter::Line(m_format, row, m_widths);
    }
    if (!m_sinceWrite.isValid() || m_sinceWrite.elapsed() >= kWriteIntervalMs ||
        m_pending.size() >= kPendingBytes)
        Flush(&progress);
    return !m_failed;
}

void RowStream::Tick(ProgressLine &progress)
{
    if (!m_held.empty() && m_sinceFirstHeld.elapsed() >= kTableHoldMs)
        FormatHeld();
    Flush(&progress);
}

bool RowStream::Finish()
{
    FormatHeld();
    Flush(nullptr);
    return !m_failed;
}

void RowStream::FormatHeader()
{
    if (m_headerWritten)
        return;
    m_headerWritten = true;
    m_pending += RowFormatter::Header(m_format, m_widths);
}

void RowStream::FormatHeld()
{
    if (m_format == RowFormat::Table && !m_headerWritten)
        m_widths = RowFormatter::WidthsOf(m_held);
    FormatHeader();
    for (const ResultRow &row : m_held)
        m_pending += RowFormatter::Line(m_format, row, m_widths);
    m_held.clear();
}

// The progress line shares the terminal with the rows: it goes before they are written.
void RowStream::Flush(ProgressLine *progress)
{
    if (m_pending.isEmpty())
        return;
    if (progress)
        progress->Clear();
    if (!Console::Out(m_pending))
        m_failed = true;
    m_pending.resize(0);
    m_sinceWrite.start();
}

} // namespace quarrix::cli
