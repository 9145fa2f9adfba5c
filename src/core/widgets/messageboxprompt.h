#pragma once

#include "core/prompt.h"

class QWidget;

namespace quarrix {

/// The window's questions as message boxes, centred on their parent window.
class MessageBoxPrompt : public Prompt
{
public:
    explicit MessageBoxPrompt(QWidget *parent) : m_parent(parent) {}

    /// Under the program's name.
    int Ask(const QString &text, PromptButtons buttons,
            PromptIcon icon = PromptIcon::Question) override;
    int AskWithCaption(const QString &caption, const QString &text, PromptButtons buttons,
                       PromptIcon icon) override;

private:
    QWidget *m_parent;
};

} // namespace quarrix
