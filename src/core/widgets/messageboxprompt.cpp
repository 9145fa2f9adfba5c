#include "core/widgets/messageboxprompt.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <iterator>

namespace quarrix {

namespace {
struct ButtonResult
{
    PromptButton button;
    QMessageBox::StandardButton standard;
    ModalResult result;
};
constexpr ButtonResult kButtons[] = {
    {PromptButton::Yes, QMessageBox::Yes, mrYes},
    {PromptButton::YesToAll, QMessageBox::YesToAll, mrYesToAll},
    {PromptButton::No, QMessageBox::No, mrNo},
    {PromptButton::NoToAll, QMessageBox::NoToAll, mrNoToAll},
    {PromptButton::Ok, QMessageBox::Ok, mrOk},
    {PromptButton::Cancel, QMessageBox::Cancel, mrCancel},
};

QMessageBox::Icon BoxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        break;
    }
    return QMessageBox::Question;
}
} // namespace

int MessageBoxPrompt::Ask(const QString &text, PromptButtons buttons, PromptIcon icon)
{
    return AskWithCaption(QCoreApplication::applicationName(), text, buttons, icon);
}

int MessageBoxPrompt::AskWithCaption(const QString &caption, const QString &text,
                                     PromptButtons buttons, PromptIcon icon)
{
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::NoButton, m_parent);
    for (const ButtonResult &entry : kButtons) {
        if (buttons.testFlag(entry.button))
            box.addButton(entry.standard);
    }
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const ButtonResult &entry : kButtons) {
        if (entry.standard == clicked)
            return entry.result;
    }
    // Closed without a button (the window's close box): that counts as a refusal.
    return mrCancel;
}

} // namespace quarrix
