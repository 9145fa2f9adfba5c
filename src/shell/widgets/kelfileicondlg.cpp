/*
 * Implements the Change Icon dialog, in which the file name edit drives the icon list. OK checks
 * the list's file and selection before copying them into the held TKelFileIcon. ShowDialogBox runs
 * a temporary dialog modally and, when it is accepted, writes the chosen file and index back to
 * the caller's icon along with image bytes from FileIcons. Texts come from TextOf, which reads a
 * language shared by every instance, so SetLangType on one dialog changes what any dialog gets at
 * its next ApplyTexts. Warnings go through a replaceable Prompt, and browsing goes through a
 * replaceable file chooser.
 */
#include "shell/widgets/kelfileicondlg.h"

#include "core/pathhelpers.h"
#include "core/widgets/messageboxprompt.h"
#include "shell/widgets/fileicons.h"
#include "shell/widgets/keliconlistbox.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The language of the dialog's texts, shared by every instance.
std::atomic<TLangType> g_langType{ltEnglish};

// Keys of the translatable texts; Filter is the pipe-separated file filter used by the browse
// dialog.
enum class DialogText
{
    Caption,
    FileMissing,
    NoIconFirst,
    NoIconLast,
    FileLabel,
    ListLabel,
    Cancel,
    Filter
};

QString TextOf(DialogText text)
{
    // Every language other than French gets English.
    const bool french = g_langType.load() == ltFrench;
    switch (text) {
    case DialogText::Caption:
        return french ? u"Changement d'Icône"_s : u"Change Icon"_s;
    case DialogText::FileMissing:
        return french ? u"Impossible de trouver le fichier"_s : u"Unable to find the file"_s;
    case DialogText::NoIconFirst:
        return french ? u"Le fichier"_s : u"The file"_s;
    case DialogText::NoIconLast:
        return french ? u"ne contient pas d'icône."_s : u"doesn't contain any icon."_s;
    case DialogText::FileLabel:
        return french ? u"Chercher les icônes dans ce fichier :"_s
                      : u"Look for icons in this file :"_s;
    case DialogText::ListLabel:
        return french ? u"Selectionner une icône dans la liste ci-dessous :"_s
                      : u"Select an icon from the list below :"_s;
    case DialogText::Cancel:
        return french ? u"Annuler"_s : u"Cancel"_s;
    case DialogText::Filter:
        // Filter leaves the switch and takes the final return, which also serves any value outside
        // the enumeration.
        break;
    }
    // Pairs of a display name and semicolon-separated patterns, all joined by pipes; the fourth
    // pair is All files.
    return french ? u"Fichiers icône (*.ico)|*.ico|Fichiers programme (*.exe)|*.exe|Fichiers "
                    "librairie (*.dll;*.icl)|*.dll;*.icl|Tous fichiers (*.*)|*.*"_s
                  : u"Icon files (*.ico)|*.ico|Program files (*.exe)|*.exe|Library files "
                    "(*.dll;*.icl)|*.dll;*.icl|All files (*.*)|*.*"_s;
}

// The filter text ("name|patterns|...") as the file dialog's list of "name (patterns)".
QStringList FileDialogFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Walks the parts two at a time and drops a trailing name without patterns; for example,
    // Library files (*.dll;*.icl)|*.dll;*.icl gives Library files (*.dll *.icl).
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const qsizetype open = name.indexOf(u'(');
        // The parenthesised part of the name is replaced by the pattern part with spaces instead
        // of semicolons; a name without a parenthesis is kept unchanged.
        if (open >= 0)
            name = name.left(open) + u'(' + parts[i + 1].split(u';').join(u' ') + u')';
        filters << name;
    }
    return filters;
}

// Index of All files (*.*) in the converted filter list; the browse dialog preselects it.
constexpr int kAllFilesFilter = 3;

} // namespace

TKelFileIconDlg::TKelFileIconDlg(QWidget *parent)
    : QDialog(parent), m_ownPrompt(std::make_unique<MessageBoxPrompt>(this)),
      m_prompt(m_ownPrompt.get())
{
    m_fileLabel = new QLabel(this);
    m_fileNameEdit = new QLineEdit(this);
    m_browse = new QToolButton(this);
    m_browse->setText(u"..."_s);
    m_listLabel = new QLabel(this);
    m_list = new TKelIconListBox(this);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_fileLabel, 0, 0, 1, 2);
    layout->addWidget(m_fileNameEdit, 1, 0);
    layout->addWidget(m_browse, 1, 1);
    layout->addWidget(m_listLabel, 2, 0, 1, 2);
    layout->addWidget(m_list, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);

    // Every edit of the file name reaches the list, which reloads only when the name differs from
    // its current one.
    connect(m_fileNameEdit, &QLineEdit::textChanged, m_list, &TKelIconListBox::SetFileName);
    connect(m_browse, &QToolButton::clicked, this, &TKelFileIconDlg::BrowseButtonClick);
    // A double-click on an icon acts like OK, warnings included.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TKelFileIconDlg::OkButtonClick);
    connect(m_ok, &QPushButton::clicked, this, &TKelFileIconDlg::OkButtonClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the shared language to English for every instance; ShowDialogBox sets the wanted
    // language afterwards.
    SetLangType(ltEnglish);
}

TKelFileIconDlg::~TKelFileIconDlg() = default;

int TKelFileIconDlg::ShowDialogBox(TKelFileIcon &icon, TLangType language, QWidget *parent)
{
    TKelFileIconDlg dialog(parent);
    dialog.SetLangType(language);
    dialog.SetFileIcon(icon);
    dialog.BrowseButton()->setEnabled(!icon.IconFileName().toLower().contains(u"http://"_s));
    if (dialog.exec() != QDialog::Accepted)
        return mrCancel;
    // Assign copies the chosen file name and index, and the image bytes are then loaded afresh
    // from that file; they are empty when it yields none.
    icon.Assign(dialog.FileIcon());
    icon.SetIcon(FileIcons::ImageBytes(icon.IconFileName(), icon.IconIndex()));
    return mrOk;
}

void TKelFileIconDlg::SetFileIcon(const TKelFileIcon &value)
{
    m_fileIcon.Assign(value);
    m_fileNameEdit->setText(value.IconFileName());
    // Must follow setText, because the text change reloads the list and resets its selection to
    // row 0.
    m_list->setCurrentRow(value.IconIndex());
}

void TKelFileIconDlg::SetLangType(TLangType value)
{
    m_langType = value;
    // The language is kept both per instance, for LangType, and in the shared value that TextOf
    // reads.
    g_langType.store(value);
    ApplyTexts();
}

void TKelFileIconDlg::ApplyTexts()
{
    setWindowTitle(TextOf(DialogText::Caption));
    m_fileLabel->setText(TextOf(DialogText::FileLabel));
    m_listLabel->setText(TextOf(DialogText::ListLabel));
    m_cancel->setText(TextOf(DialogText::Cancel));
}

void TKelFileIconDlg::OkButtonClick()
{
    const QString text = m_fileNameEdit->text();
    const QString quoted = u'"' + text + u'"';
    // The check uses the list's file name, which the edit keeps in step with the text; the message
    // quotes the text as typed.
    if (!QFileInfo(m_list->FileName()).isFile()) {
        Warn(TextOf(DialogText::FileMissing) + u' ' + quoted + u'.');
        return;
    }
    // No current row means the file has no icons or none is selected.
    if (m_list->currentRow() < 0) {
        Warn(TextOf(DialogText::NoIconFirst) + u' ' + quoted + u' ' +
             TextOf(DialogText::NoIconLast));
        return;
    }
    // The dialog's copy changes only on success; a warning leaves it as it was.
    m_fileIcon.SetIconFileName(text);
    m_fileIcon.SetIconIndex(m_list->currentRow());
    accept();
}

void TKelFileIconDlg::BrowseButtonClick()
{
    const QString text = m_fileNameEdit->text();
    // With an empty edit the chooser starts at the root folder with no name; otherwise it starts
    // in the text's folder with its file name preselected.
    const QString folder = text.isEmpty() ? u"/"_s : PathHelpers::ExtractFilePath(text);
    const QString name = text.isEmpty() ? QString() : PathHelpers::ExtractFileName(text);
    const QString chosen = ChooseFile(folder, name);
    if (chosen.isEmpty())
        return;
    m_fileNameEdit->setText(chosen);
    // Selects the first icon of the chosen file, even when the same file was chosen again.
    m_list->setCurrentRow(0);
}

QString TKelFileIconDlg::ChooseFile(const QString &folder, const QString &name)
{
    // A replacement chooser, when one is set, takes the place of the file dialog entirely.
    if (m_fileChooser)
        return m_fileChooser(folder, name);
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(folder);
    dialog.selectFile(name);
    const QStringList filters = FileDialogFilters(TextOf(DialogText::Filter));
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(kAllFilesFilter));
    // A cancelled dialog, or one with no selected file, gives an empty name, and BrowseButtonClick
    // then changes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TKelFileIconDlg::Warn(const QString &text)
{
    // The warning's caption is the window title, that is, the translated Change Icon caption.
    m_prompt->AskWithCaption(windowTitle(), text, PromptButton::Ok, PromptIcon::Warning);
}

} // namespace quarrix
