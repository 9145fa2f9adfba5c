#pragma once

#include "core/prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quarrix::test {

/// A prompt that answers from a script and records every question. When the script
/// runs out it answers `mrCancel`, the code of a box closed without a button.
class ScriptedPrompt : public Prompt
{
public:
    explicit ScriptedPrompt(QList<int> answers = {}) : m_answers(std::move(answers)) {}

    int Ask(const QString &text, PromptButtons buttons, PromptIcon icon) override
    {
        questions.append(text);
        lastButtons = buttons;
        lastIcon = icon;
        return m_answers.isEmpty() ? mrCancel : m_answers.takeFirst();
    }

    QStringList questions;
    PromptButtons lastButtons;
    PromptIcon lastIcon = PromptIcon::Question;

private:
    QList<int> m_answers;
};

} // namespace quarrix::test
