#pragma once

#include "core/langtype.h"
#include "core/prompt.h"
#include "shell/kelfileicon.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quarrix {

class TKelIconListBox;

/// The modal "Change Icon" dialog: a file name with a browse button, the file's icons,
/// OK and Cancel. OK keeps the dialog open with a warning while the file is missing or
/// no icon is chosen. Its texts have English and French forms; the language set last
/// on any instance applies to all.
class TKelFileIconDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TKelFileIconDlg(QWidget *parent = nullptr);
    ~TKelFileIconDlg() override;

    /// Shows the dialog in the language, preset with the icon's file and index; on OK
    /// copies the chosen file and index back, loads the image into the icon and
    /// returns 1 (OK); otherwise returns 2 (Cancel) and changes nothing.
    static int ShowDialogBox(TKelFileIcon &icon, TLangType language, QWidget *parent = nullptr);

    const TKelFileIcon &FileIcon() const { return m_fileIcon; }
    /// Takes the icon's file name and index and shows them.
    void SetFileIcon(const TKelFileIcon &value);
    TLangType LangType() const { return m_langType; }
    void SetLangType(TLangType value);
    /// Answers the dialog's warnings; by default message boxes. Not owned.
    void SetPrompt(Prompt *prompt) { m_prompt = prompt ? prompt : m_ownPrompt.get(); }
    /// Chooses a file for the browse button, from a start folder and name; empty when
    /// the user cancelled. By default the platform's file dialog.
    void SetFileChooser(std::function<QString(const QString &folder, const QString &name)> chooser)
    {
        m_fileChooser = std::move(chooser);
    }

    QLineEdit *IconFileNameButtonedEdit() const { return m_fileNameEdit; }
    QToolButton *BrowseButton() const { return m_browse; }
    TKelIconListBox *KelIconListBox() const { return m_list; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    /// OK: warns and stays open, or takes the choice and closes with the OK result.
    void OkButtonClick();
    void BrowseButtonClick();

private:
    void ApplyTexts();
    void Warn(const QString &text);
    QString ChooseFile(const QString &folder, const QString &name);

    TKelFileIcon m_fileIcon;
    TLangType m_langType = ltEnglish;
    std::unique_ptr<Prompt> m_ownPrompt;
    Prompt *m_prompt = nullptr;
    std::function<QString(const QString &, const QString &)> m_fileChooser;
    QLabel *m_fileLabel = nullptr;
    QLabel *m_listLabel = nullptr;
    QLineEdit *m_fileNameEdit = nullptr;
    QToolButton *m_browse = nullptr;
    TKelIconListBox *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace quarrix
