#pragma once

#include "core/prompt.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace quarrix {

/// Questions as message boxes under a caption, centred on their parent window or
/// placed beside a point of the screen (a hit in a text, so the box does not hide it).
class MessageBoxPrompt : public Prompt
{
public:
    explicit MessageBoxPrompt(QWidget *parent) : m_parent(parent) {}

    void SetParent(QWidget *parent) { m_parent = parent; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    /// The next boxes go below the line at `point` (its height `lineHeight`), or above it
    /// when there is no room below; nothing centres them again on the parent.
    void SetAnchor(std::optional<QPoint> point, int lineHeight = 0);

    /// Under the caption set, else the program's name.
    int Ask(const QString &text, PromptButtons buttons,
            PromptIcon icon = PromptIcon::Question) override;
    int AskWithCaption(const QString &caption, const QString &text, PromptButtons buttons,
                       PromptIcon icon) override;

    /// Where a box of `box` size goes for a line at `point`: its left edge at the point
    /// (moved left to stay on the screen), its top 5 pixels below the line, or its bottom
    /// 5 pixels above the point when it would leave the screen at the bottom.
    static QPoint PositionAt(QPoint point, int lineHeight, QSize box, const QRect &screen);

private:
    QWidget *m_parent;
    QString m_caption;
    std::optional<QPoint> m_anchor;
    int m_lineHeight = 0;
};

} // namespace quarrix
