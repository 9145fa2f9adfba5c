#pragma once

#include "core/exception.h"
#include "editor/editorfile.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace quarrix {

class MessageBoxPrompt;
class Prompt;
class TKelMemoSearch;
class TKelRegistryEnhanced;

/// The internal editor: a plain-text memo under the open file's path, with Save, Find,
/// Find Search String, Clear, Copy To Clipboard and Close in its popup menu and
/// find-again on F3. It is made once and hidden between uses; its text, encoding and
/// last search live on until the next file is opened. Saving keeps each line's own break
/// and the file's encoding, and replaces the file whole or not at all.
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    /// Files above this size are opened only when the user agrees: the window does not
    /// answer while the text control takes the text (a 50 MB log of short lines takes
    /// about a second on a small machine, a file of mixed line breaks several times as
    /// long).
    static constexpr qint64 kLargeFileBytes = 20 * 1024 * 1024;

    /// Restores its placement and the editor font from the store, which must outlive it.
    explicit TForm3(TKelRegistryEnhanced &store, QWidget *parent = nullptr);
    /// Stores its placement.
    ~TForm3() override;

    /// Answers the window's questions and shows its errors; by default message boxes.
    /// Not owned; nullptr goes back to the message boxes.
    void SetPrompt(Prompt *prompt);

    /// Opens the file and shows the window modally; returns whether the file was saved.
    /// `searchString` and `caseSensitive` are the main window's search field and switch.
    /// A file that cannot be read shows the error and no window.
    bool EditFile(const QString &path, const QString &searchString, bool caseSensitive);
    /// Loads the file into the memo for editing (all of EditFile but the showing).
    Outcome OpenFile(const QString &path, const QString &searchString, bool caseSensitive);
    /// Gives the memo a font in its stored text form (the options dialog's choice).
    void ApplyFontText(const QString &fontText);

    QString StatusText() const;
    bool SavedMark() const { return m_savedMark; }
    QPlainTextEdit *InternalEditorMemo() const { return m_memo; }
    QMenu *InternalEditorPopupMenu() const { return m_popup; }
    TKelMemoSearch *InternalEditorKelMemoSearch() const { return m_search; }
    QAction *Save1() const { return m_save; }
    QAction *Find1() const { return m_find; }
    QAction *FindSearchString1() const { return m_findSearchString; }
    QAction *Clear1() const { return m_clear; }
    QAction *CopyToClipboard1() const { return m_copy; }
    QAction *Close1() const { return m_close; }

    /// Saves to the open path; false (with the error shown) when the save failed.
    bool Save1Click();
    void Find1Click();
    void FindSearchString1Click();
    void Clear1Click();
    void CopyToClipboard1Click();
    void Close1Click();
    void InternalEditorPopupMenuPopup();

    /// Every close request ends here: asks whether to save a changed text, then closes
    /// with Yes when the file was saved, No otherwise; Cancel or a failed save keeps it.
    void done(int result) override;

private:
    void FormCreate();
    void FormDestroy();
    void CreateActions();
    void LoadText(const EditorFile::EditorText &text);
    bool Save();
    void ShowError(const QString &text);

    TKelRegistryEnhanced &m_store;
    std::unique_ptr<MessageBoxPrompt> m_ownPrompt;
    Prompt *m_prompt;
    EditorFile m_file;
    QString m_path;
    QString m_searchString;
    bool m_savedMark = false;
    QPlainTextEdit *m_memo;
    QLabel *m_status;
    QMenu *m_popup;
    TKelMemoSearch *m_search;
    QAction *m_save = nullptr;
    QAction *m_find = nullptr;
    QAction *m_findSearchString = nullptr;
    QAction *m_clear = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_close = nullptr;
};

} // namespace quarrix
