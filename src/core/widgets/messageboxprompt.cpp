#include "core/widgets/messageboxprompt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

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

// The gap between the line of the anchor and the box.
constexpr int kGap = 5;
} // namespace

void MessageBoxPrompt::SetAnchor(std::optional<QPoint> point, int lineHeight)
{
    m_anchor = point;
    m_lineHeight = lineHeight;
}

QPoint MessageBoxPrompt::PositionAt(QPoint point, int lineHeight, QSize box, const QRect &screen)
{
    const int left = std::max(screen.left(), std::min(point.x(), screen.right() + 1 - box.width()));
    int top = point.y() + lineHeight + kGap;
    if (top + box.height() > screen.bottom() + 1)
        top = point.y() - kGap - box.height();
    return {left, top};
}

int MessageBoxPrompt::Ask(const QString &text, PromptButtons buttons, PromptIcon icon)
{
    return AskWithCaption(m_caption.isEmpty() ? QCoreApplication::applicationName() : m_caption,
                          text, buttons, icon);
}

int MessageBoxPrompt::AskWithCaption(const QString &caption, const QString &text,
                                     PromptButtons buttons, PromptIcon icon)
{
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::NoButton, m_parent);
    for (const ButtonResult &entry : kButtons) {
        if (buttons.testFlag(entry.button))
            box.addButton(entry.standard);
    }
    // Escape answers No where there is no Cancel. The box would not pick one itself when
    // it offers both No and No to All, and then could be neither escaped nor closed.
    if (!buttons.testFlag(PromptButton::Cancel) && buttons.testFlag(PromptButton::No))
        box.setEscapeButton(QMessageBox::No);
    if (m_anchor) {
        const QScreen *screen = QGuiApplication::screenAt(*m_anchor);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        box.adjustSize();
        box.move(PositionAt(*m_anchor, m_lineHeight, box.size(),
                            screen ? screen->availableGeometry() : QRect()));
    }
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const ButtonResult &entry : kButtons) {
        if (entry.standard == clicked)
            return entry.result;
    }
    // Closed without a button (Escape with a Cancel-less box that has no No): a refusal.
    return mrCancel;
}

} // namespace quarrix
