/*
 * Builds the modeless find or replace dialog and keeps a TFindOptions value in step with its
 * widgets. SetOptions stores the flags and sets the check boxes, the direction radios and what is
 * hidden or disabled from them. Options reads the switches back and merges them with the stored
 * flags. Each button press goes through Press, which records that button in the stored flags and
 * then emits Find or Replace, so a listener reads Options to learn which button it was.
 */
#include "editor/widgets/findreplacedialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
// The options a button press says; only the last one pressed is kept.
constexpr TFindOptions kPressed = TFindOptions(frFindNext | frReplace | frReplaceAll);
} // namespace

// The replace field and the Replace and Replace All buttons exist only when `replace` is set.
// ReplaceText, UpdateButtons and the accessors rely on their pointers staying null otherwise.
TFindReplaceDialog::TFindReplaceDialog(bool replace, QWidget *parent)
    : QDialog(parent), m_replace(replace), m_find(new QLineEdit(this)),
      m_matchCase(new QCheckBox(u"Match &case"_s, this)),
      m_wholeWord(new QCheckBox(u"Match &whole word only"_s, this)),
      m_up(new QRadioButton(u"&Up"_s, this)), m_down(new QRadioButton(u"&Down"_s, this)),
      m_findNext(new QPushButton(u"&Find Next"_s, this))
{
    setWindowTitle(replace ? u"Replace"_s : u"Find"_s);
    setModal(false);
    auto *fields = new QFormLayout;
    fields->addRow(u"Fi&nd what:"_s, m_find);
    if (replace) {
        m_replaceText = new QLineEdit(this);
        fields->addRow(u"Re&place with:"_s, m_replaceText);
    }
    auto *switches = new QVBoxLayout;
    switches->addWidget(m_matchCase);
    switches->addWidget(m_wholeWord);
    auto *direction = new QGroupBox(u"Direction"_s, this);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(switches);
    left->addWidget(direction);
    left->addStretch(1);

    auto *buttons = new QVBoxLayout;
    m_findNext->setDefault(true);
    buttons->addWidget(m_findNext);
    connect(m_findNext, &QPushButton::clicked, this, [this] { Press(frFindNext); });
    if (replace) {
        m_replaceButton = new QPushButton(u"&Replace"_s, this);
        m_replaceAll = new QPushButton(u"Replace &All"_s, this);
        buttons->addWidget(m_replaceButton);
        buttons->addWidget(m_replaceAll);
        connect(m_replaceButton, &QPushButton::clicked, this, [this] { Press(frReplace); });
        connect(m_replaceAll, &QPushButton::clicked, this, [this] { Press(frReplaceAll); });
    }
    auto *cancel = new QPushButton(u"Cancel"_s, this);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_find, &QLineEdit::textChanged, this, &TFindReplaceDialog::UpdateButtons);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // Starts searching down with every switch shown, enabled and unchecked; this also sets the
    // radios and the buttons' enabled state.
    SetOptions(frDown);
}

QString TFindReplaceDialog::FindText() const
{
    return m_find->text();
}

void TFindReplaceDialog::SetFindText(const QString &text)
{
    m_find->setText(text);
    m_find->selectAll();
}

QString TFindReplaceDialog::ReplaceText() const
{
    return m_replaceText ? m_replaceText->text() : QString();
}

TFindOptions TFindReplaceDialog::Options() const
{
    // Keeps the hide, disable and last-pressed flags from SetOptions and Press, and takes only the
    // three switch flags from the widgets.
    TFindOptions options = m_options & ~TFindOptions(frMatchCase | frWholeWord | frDown);
    options.setFlag(frMatchCase, m_matchCase->isChecked());
    options.setFlag(frWholeWord, m_wholeWord->isChecked());
    // The replace dialog has no direction: it replaces downwards.
    options.setFlag(frDown, m_replace || m_down->isChecked());
    return options;
}

void TFindReplaceDialog::SetOptions(TFindOptions options)
{
    m_options = options;
    m_matchCase->setChecked(options.testFlag(frMatchCase));
    m_wholeWord->setChecked(options.testFlag(frWholeWord));
    m_down->setChecked(options.testFlag(frDown));
    m_up->setChecked(!options.testFlag(frDown));
    m_matchCase->setHidden(options.testFlag(frHideMatchCase));
    m_wholeWord->setHidden(options.testFlag(frHideWholeWord));
    // m_up's parent is the Direction group box, so this hides or disables both radios together.
    // The replace dialog never shows the group.
    m_up->parentWidget()->setHidden(m_replace || options.testFlag(frHideUpDown));
    m_matchCase->setEnabled(!options.testFlag(frDisableMatchCase));
    m_wholeWord->setEnabled(!options.testFlag(frDisableWholeWord));
    m_up->parentWidget()->setEnabled(!options.testFlag(frDisableUpDown));
    UpdateButtons();
}

void TFindReplaceDialog::Press(TFindOption button)
{
    // Clears any earlier button flag first: after Find Next and then Replace All, the options hold
    // frReplaceAll alone, never both.
    m_options = (m_options & ~kPressed) | button;
    if (button == frFindNext)
        emit Find();
    else
        emit Replace();
}

void TFindReplaceDialog::UpdateButtons()
{
    // With an empty find text no action button can be pressed, since each one follows whether the
    // field has text.
    const bool any = !m_find->text().isEmpty();
    // Null entries are the replace buttons, which a find dialog does not have.
    for (QPushButton *button : {m_findNext, m_replaceButton, m_replaceAll}) {
        if (button)
            button->setEnabled(any);
    }
}

} // namespace quarrix
