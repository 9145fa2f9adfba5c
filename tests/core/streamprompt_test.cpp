/*
 * Drives StreamPrompt with scripted input lines and collects what it writes. It checks that each
 * key maps to its result and that a line naming no offered button repeats the question. A question
 * offering only Ok returns without needing any input.
 */
#include "core/streamprompt.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

TEST(StreamPrompt, AnswersByKeyAndAsksAgainOnOtherInput)
{
    const PromptButtons four =
        PromptButton::Yes | PromptButton::No | PromptButton::NoToAll | PromptButton::YesToAll;
    // "n" and "N" are different answers, and the spaces around the second line do not stop it from
    // matching.
    QString input = u"y\n n \na\nN\nmaybe\nc\nn\n"_s;
    QString output;
    QTextStream in(&input);
    StreamPrompt prompt(in, [&output](const QString &text) { output += text; });
    EXPECT_EQ(prompt.Ask(u"Q1"_s, four, PromptIcon::Question), mrYes);
    EXPECT_EQ(prompt.Ask(u"Q2"_s, four, PromptIcon::Question), mrNo);
    EXPECT_EQ(prompt.Ask(u"Q3"_s, four, PromptIcon::Question), mrYesToAll);
    EXPECT_EQ(prompt.Ask(u"Q4"_s, four, PromptIcon::Question), mrNoToAll);
    // "maybe" and "c" are no answer to this question, so it is asked again.
    EXPECT_EQ(prompt.Ask(u"Q5"_s, PromptButton::Yes | PromptButton::No, PromptIcon::Question),
              mrNo);
    // The input is used up by now, so the prompt gives Cancel.
    EXPECT_EQ(prompt.Ask(u"Q6"_s, four, PromptIcon::Question), mrCancel);
    EXPECT_TRUE(output.startsWith(u"Q1 [y=yes, n=no, a=yes to all, N=no to all] "_s));
    // Q5 is printed once for each of "maybe", "c" and "n".
    EXPECT_EQ(output.count(u"Q5 [y=yes, n=no] "_s), 3);
}

TEST(StreamPrompt, OkOnlyNeedsNoAnswer)
{
    QString input;
    QString output;
    QTextStream in(&input);
    StreamPrompt prompt(in, [&output](const QString &text) { output += text; });
    EXPECT_EQ(prompt.Ask(u"Restore failed."_s, PromptButton::Ok, PromptIcon::Error), mrOk);
    // An Ok-only message is printed with a newline instead of a key list.
    EXPECT_EQ(output, u"Restore failed.\n"_s);
}
