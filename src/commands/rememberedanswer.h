#pragma once

#include "core/prompt.h"

#include <QString>

namespace quarrix {

/// The answer to the per-file question of one replace or delete run. It starts empty;
/// once it holds Yes to All or No to All, no further question is asked in that run.
class RememberedAnswer
{
public:
    /// Asks with Yes, No, No to All and Yes to All unless a "to all" answer is held;
    /// with `promptEnabled` off the answer is Yes. Returns whether the file is processed
    /// (Yes or Yes to All; any other way of closing the question counts as No).
    bool Confirm(Prompt &prompt, const QString &question, bool promptEnabled);

    /// Whether Confirm would ask (no "to all" answer is held and the prompt is on).
    bool WillAsk(bool promptEnabled) const;

    int Value() const { return m_value; }

private:
    int m_value = mrNone;
};

} // namespace quarrix
