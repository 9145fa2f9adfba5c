#pragma once

#include <QElapsedTimer>
#include <QString>

namespace quarrix::cli {

/// A one-line live progress display on standard error, shown only when standard error
/// is a terminal and redrawn at most a few times a second.
class ProgressLine
{
public:
    ProgressLine();
    /// Shows the text unless the last redraw was too recent.
    void Show(const QString &text);
    /// Removes the line, so the next output starts on a clean line.
    void Clear();

private:
    bool m_enabled;
    bool m_shown = false;
    QElapsedTimer m_sinceRedraw;
};

} // namespace quarrix::cli
