#pragma once

#include <QFlags>
#include <QString>

namespace quarrix {

/// Modal results of a question, with the numbers the window's message boxes return.
enum ModalResult : int
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

/// The buttons a question offers.
enum class PromptButton : unsigned
{
    Ok = 0x01,
    Cancel = 0x02,
    Yes = 0x04,
    No = 0x08,
    NoToAll = 0x10,
    YesToAll = 0x20,
};
Q_DECLARE_FLAGS(PromptButtons, PromptButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PromptButtons)

/// The icon beside a question's text.
enum class PromptIcon
{
    Question,
    Information,
    Warning,
    Error
};

/// Every modal question of the program goes through this interface: the window shows a
/// message box, the command line asks on the terminal, tests answer from a script.
class Prompt
{
public:
    virtual ~Prompt() = default;

    /// Shows the text with the buttons and returns the modal result of the answer
    /// (`mrCancel` or another code when the question was closed without a button).
    virtual int Ask(const QString &text, PromptButtons buttons,
                    PromptIcon icon = PromptIcon::Question) = 0;
    /// The same under a caption of its own (the find's "Search Results") where the
    /// question has a title; a prompt without titles (a terminal) asks as Ask does.
    virtual int AskWithCaption([[maybe_unused]] const QString &caption, const QString &text,
                               PromptButtons buttons, PromptIcon icon)
    {
        return Ask(text, buttons, icon);
    }
};

} // namespace quarrix
