/*
 * Remembers one run's answer across files: Confirm asks until a to-all answer is stored, and
 * WillAsk applies the same test without asking.
 */
#include "commands/rememberedanswer.h"

namespace quarrix {

bool RememberedAnswer::WillAsk(bool promptEnabled) const
{
    return promptEnabled && m_value != mrYesToAll && m_value != mrNoToAll;
}

bool RememberedAnswer::Confirm(Prompt &prompt, const QString &question, bool promptEnabled)
{
    // Yes and No are replaced on the next call; only to-all answers stick.
    if (m_value != mrYesToAll && m_value != mrNoToAll) {
        m_value = promptEnabled
                      ? prompt.Ask(question, PromptButton::Yes | PromptButton::No |
                                                 PromptButton::NoToAll | PromptButton::YesToAll)
                      : int(mrYes);
    }
    return m_value == mrYes || m_value == mrYesToAll;
}

} // namespace quarrix
