#include "cli/rowstream.h"

#include "cli/console.h"
#include "cli/progressline.h"

namespace quarrix::cli {

namespace {
// A table shows its first rows once this many have come, or this long after the first.
constexpr std::size_t kTableRowsForWidths = 50;
constexpr qint64 kTableHoldMs = 200;
} // namespace

RowStream::RowStream(RowFormat format) : m_format(format) {}

bool RowStream::Add(const ResultRow &row, ProgressLine &progress)
{
    m_held.push_back(row);
    if (m_format != RowFormat::Table || m_headerWritten)
        return WriteHeld(&progress);
    if (m_held.size() == 1)
        m_sinceFirstHeld.start();
    return m_held.size() < kTableRowsForWidths || WriteHeld(&progress);
}

void RowStream::Tick(ProgressLine &progress)
{
    if (!m_held.empty() && m_sinceFirstHeld.elapsed() >= kTableHoldMs)
        WriteHeld(&progress);
}

bool RowStream::Finish()
{
    return WriteHeld(nullptr);
}

bool RowStream::WriteHeld(ProgressLine *progress)
{
    if (m_format == RowFormat::Table && !m_headerWritten)
        m_widths = RowFormatter::WidthsOf(m_held);
    QByteArray bytes;
    if (!m_headerWritten) {
        m_headerWritten = true;
        bytes = RowFormatter::Header(m_format, m_widths);
    }
    for (const ResultRow &row : m_held)
        bytes += RowFormatter::Line(m_format, row, m_widths);
    m_held.clear();
    if (progress)
        progress->Clear();
    if (!bytes.isEmpty() && !Console::Out(bytes))
        m_failed = true;
    return !m_failed;
}

} // namespace quarrix::cli
