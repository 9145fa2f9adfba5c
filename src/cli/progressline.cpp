/*
 * Draws one status line in place on standard error, only when it is a terminal, and erases it on
 * Clear.
 */
#include "cli/progressline.h"

#include "platform/codepage.h"
#include "platform/terminal.h"

namespace quarrix::cli {

namespace {
constexpr qint64 kRedrawIntervalMs = 100;
constexpr qsizetype kMaxWidth = 100;
const QByteArray kClearLine = QByteArrayLiteral("\r\x1b[K");
} // namespace

ProgressLine::ProgressLine() : m_enabled(platform::IsTerminal(platform::StandardStream::Error)) {}

void ProgressLine::Show(const QString &text)
{
    // The first call always draws, because the timer starts invalid; calls within 100 ms of the
    // last draw are dropped.
    if (!m_enabled || (m_sinceRedraw.isValid() && m_sinceRedraw.elapsed() < kRedrawIntervalMs))
        return;
    m_sinceRedraw.start();
    // A 150-character text becomes one marker character plus its last 99.
    const QString shown = text.size() > kMaxWidth ? u'\x2026' + text.right(kMaxWidth - 1) : text;
    platform::WriteAll(platform::StandardStream::Error, kClearLine + platform::AnsiEncode(shown));
    m_shown = true;
}

void ProgressLine::Clear()
{
    if (m_shown)
        platform::WriteAll(platform::StandardStream::Error, kClearLine);
    m_shown = false;
}

} // namespace quarrix::cli
