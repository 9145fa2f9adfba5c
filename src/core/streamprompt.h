#pragma once

#include "core/prompt.h"

#include <QTextStream>

namespace quarrix {

/// A prompt on text streams, for the command line: the question goes to `out` with the
/// offered answers ("y" Yes, "n" No, "a" Yes to All, "N" No to All), and a line of `in`
/// is the answer. A question with only an OK button is shown and needs no answer; the
/// end of the input answers `mrCancel`, like a box closed without a button.
class StreamPrompt : public Prompt
{
public:
    StreamPrompt(QTextStream &in, QTextStream &out);

    int Ask(const QString &text, PromptButtons buttons, PromptIcon icon) override;

private:
    QTextStream &m_in;
    QTextStream &m_out;
};

} // namespace quarrix
