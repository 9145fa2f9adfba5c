/*
 * Builds the modeless find dialog: a labelled line edit, a default "Find Next" button that is
 * enabled only while the edit holds text, and a "Cancel" button that rejects the dialog. Clicking
 * "Find Next" only emits FindNextRequested, and the searching is left to whatever is connected to
 * it.
 */
#include "listview/widgets/kelfinddialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

TKelFindDialog::TKelFindDialog(QWidget *parent)
    : QDialog(parent), m_text(new QLineEdit(this)),
      m_findNext(new QPushButton(u"&Find Next"_s, this)),
      m_cancel(new QPushButton(u"Cancel"_s, this))
{
    setWindowTitle(u"Find"_s);
    setModal(false);
    auto *label = new QLabel(u"Fi&nd what:"_s, this);
    label->setBuddy(m_text);
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_text, 0, 1);
    layout->addWidget(m_findNext, 0, 2);
    layout->addWidget(m_cancel, 1, 2);
    m_findNext->setDefault(true);
    // Starts disabled because the edit starts empty; the textChanged connection below keeps it in
    // step, also when SetFindText sets the text from code.
    m_findNext->setEnabled(false);
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, &TKelFindDialog::FindNextRequested);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TKelFindDialog::FindText() const
{
    return m_text->text();
}

void TKelFindDialog::SetFindText(const QString &text)
{
    m_text->setText(text);
}

} // namespace quarrix
