#pragma once

#include "core/prompt.h"

#include <QTextStream>
#include <functional>

namespace quarrix {

/// A prompt on a text stream, for the command line: the question is shown with the
/// offered answers ("y" Yes, "n" No, "a" Yes to All, "N" No to All), and a line of `in`
/// is the answer. A question with only an OK button is shown and needs no answer; the
/// end of the input answers `mrCancel`, like a box closed without a button.
class StreamPrompt : public Prompt
{
public:
    /// `show` writes a text as it is (the command line writes it on standard error).
    using Show = std::function<void(const QString &text)>;

    StreamPrompt(QTextStream &in, Show show);

    int Ask(const QString &text, PromptButtons buttons, PromptIcon icon) override;

private:
    QTextStream &m_in;
    Show m_show;
};

} // namespace quarrix
