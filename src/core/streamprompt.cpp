/*
 * Asks questions on a text stream. kChoices fixes, for each button, its key, its label and its
 * modal result. Ask repeats the question until a line matches an offered key or the input ends.
 */
#include "core/streamprompt.h"

#include <QStringList>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

struct Choice
{
    PromptButton button;
    QStringView key;
    QStringView label;
    int result;
};

constexpr std::array<Choice, 6> kChoices = {{
    {PromptButton::Yes, u"y", u"y=yes", mrYes},
    {PromptButton::No, u"n", u"n=no", mrNo},
    {PromptButton::YesToAll, u"a", u"a=yes to all", mrYesToAll},
    {PromptButton::NoToAll, u"N", u"N=no to all", mrNoToAll},
    {PromptButton::Ok, u"o", u"o=ok", mrOk},
    {PromptButton::Cancel, u"c", u"c=cancel", mrCancel},
}};

QString ChoicesText(PromptButtons buttons)
{
    QStringList labels;
    for (const Choice &choice : kChoices) {
        if (buttons.testFlag(choice.button))
            labels.append(choice.label.toString());
    }
    // Labels follow the order of kChoices, not the caller's: Yes, No and No to All give " [y=yes,
    // n=no, N=no to all] ".
    return u" ["_s + labels.join(u", "_s) + u"] "_s;
}

} // namespace

StreamPrompt::StreamPrompt(QTextStream &in, Show show) : m_in(in), m_show(std::move(show)) {}

int StreamPrompt::Ask(const QString &text, PromptButtons buttons, PromptIcon)
{
    if (buttons == PromptButtons(PromptButton::Ok)) {
        m_show(text + u'\n');
        return mrOk;
    }
    const QString choices = ChoicesText(buttons);
    for (;;) {
        m_show(text + choices);
        QString line;
        if (!m_in.readLineInto(&line))
            return mrCancel;
        // Keys are compared after trimming and by case, so "n" is No and "N" is No to All. A key
        // of a button not offered, or any other line, asks again.
        line = line.trimmed();
        for (const Choice &choice : kChoices) {
            if (buttons.testFlag(choice.button) && line == choice.key)
                return choice.result;
        }
    }
}

} // namespace quarrix
