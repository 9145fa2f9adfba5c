#pragma once

#include "about/documentopener.h"
#include "commands/fileloop.h"
#include "commands/mainwindowstate.h"
#include "core/prompt.h"
#include "settings/optionsrecord.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMutex>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace quarrix {

class TForm2;
class TKelAboutDialog;
class TForm3;
class TKelFileDrag;
class TKelFileFind;
class TKelRegistryEnhanced;
class TKelListView;
class SearchReviewTools;
class TSearchCommand;
class ResultListPopup;
class TUpdateCommand;

/// The main window: the tool bar, the four input fields with their histories, the two
/// switches, the result list, the progress bar and the status line, and the search
/// command. The walk runs on the finder's worker thread, so the window repaints and
/// answers while it runs; a click on the list then offers to stop it.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    /// The options every command reads at the moment it needs them.
    TOptionsRecord &Options() { return m_options; }
    /// Answers the window's questions, the result list's find messages included; by
    /// default message boxes. Not owned.
    void SetPrompt(Prompt *prompt);
    /// The prompt the window asks its questions through.
    Prompt &WindowPrompt() const { return *m_prompt; }
    /// Chooses a folder for the browse button, starting from the given one; an empty
    /// result means the user cancelled. By default the platform's folder dialog.
    void SetFolderChooser(std::function<QString(const QString &start)> chooser);
    /// Opens the release notes and the About box's addresses; by default the desktop's
    /// handler.
    void SetDocumentOpener(DocumentOpener opener);

    // Controls, named as in the window's design.
    QAction *SearchToolButton() const { return m_search; }
    QAction *ReplaceToolButton() const { return m_replace; }
    QAction *DeleteToolButton() const { return m_delete; }
    QAction *UndoLastRun1() const { return m_undoLastRun; }
    QComboBox *SearchDirectoryComboBox() const { return m_directory; }
    QComboBox *SearchMaskComboBox() const { return m_mask; }
    QComboBox *SearchStringComboBox() const { return m_searchString; }
    QComboBox *ReplaceStringComboBox() const { return m_replaceString; }
    QToolButton *SearchDirectorySpeedButton() const { return m_browse; }
    QMenu *SearchDirectoryPopupMenu() const { return m_directoryMenu; }
    QAction *Removedirectoryfromlist1() const { return m_removeDirectory; }
    QCheckBox *CaseSensitiveCheckBox() const { return m_caseSensitive; }
    QCheckBox *RecursiveCheckBox() const { return m_recursive; }
    TKelListView *KelListView1() const { return m_list; }
    /// The result list's popup menu and its commands.
    ResultListPopup *PopupMenu1() const { return m_popup; }
    QProgressBar *ProgressBar1() const { return m_progress; }
    QString StatusText() const;
    TKelFileFind &KelFileFind1() { return *m_finder; }
    TKelRegistryEnhanced &KelRegistryEnhanced1() { return *m_store; }
    TForm2 *Form2() const { return m_form2; }
    TKelAboutDialog &KelAboutDialog1() { return *m_about; }
    TForm3 *Form3() const { return m_form3.get(); }
    TKelFileDrag *KelFileDrag1() const { return m_fileDrag; }

    /// Reads the options from the store and applies them (at start and after Cancel).
    void LoadOptionsFromRegistry();
    /// Applies the options that configure other parts: the directory history's length,
    /// the column widths and the finder's attribute sets and binary-file switch.
    void ActivateOptions();

    bool Processing() const { return m_processing; }
    bool StopRequest() const { return m_stopRequest; }

    /// The search command (Search button, menu item, Enter key, command line). It returns
    /// once the walk has started; SearchFinished is emitted when the list is filled.
    void SearchToolButtonClick();
    /// Replaces the search string by the replace string in every checked file.
    void ReplaceToolButtonClick();
    /// Deletes every checked file (to the trash, by the options).
    void DeleteToolButtonClick();
    void UndoLastRun1Click();
    /// Asks "Do you want to stop processing?"; Yes also ends a running walk.
    void AskStopPrompt();
    void RestoreColumnWidths();
    Qt::CaseSensitivity EntryCaseOf(const QComboBox *field) const;
    /// Enables Replace (with a search string) and Delete when at least one row is checked.
    void UpdateCommandAvailability();
    void SearchDirectorySpeedButtonClick();
    void SearchDirectoryPopupMenuPopup();
    void Removedirectoryfromlist1Click();
    void KelListView1Click();
    /// Opens the program's release notes, when they exist.
    void ReleaseNotes1Click();
    /// Shows the About box.
    void AboutToolButtonClick();
    /// Checks for a newer version at the configured addresses; the window stays
    /// responsive meanwhile, and a second check while one runs is refused.
    void CheckforUpdates1Click();
    TUpdateCommand &UpdateCommand() { return *m_updateCommand; }
    /// Shows the Options dialog; OK applies and stores its options, Cancel reloads the
    /// stored ones and applies them again.
    void OptionsToolButtonClick();
    /// The command line: its parameters joined at blanks (a path with blanks may arrive
    /// split); when that names a directory, it is searched with the mask "*.*". Returns
    /// whether a search was started.
    bool SearchCommandLine(const QStringList &parameters);
    /// Opens a file in the internal editor when option UseInternalEditor is on, and when
    /// the editor reports it saved refreshes the Hash of the rows showing it. Otherwise
    /// starts the EditorPath program on it (the path as one argument) and refreshes the
    /// Hash at once; a failed start is shown. Returns whether the file was saved, or the
    /// editor started.
    bool EditFile(const QString &path);

signals:
    void SearchFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void FormDestroy();
    std::array<QComboBox *, mhCount> HistoryFields() const;
    void ApplyFields(const MainWindowFields &fields);
    MainWindowFields FieldsShown() const;
    void RefreshHash(const QString &path);
    bool EditFileExternally(const QString &path);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QGridLayout *CreateFields(QWidget *parent);
    void CreateList(QWidget *parent);
    void ConnectSignals();
    QComboBox *NewHistoryField(QWidget *parent);
    bool IsEnterKeyForSearch(QObject *watched, QEvent *event) const;

    void SetSearchCommandsEnabled(bool enabled);
    void SetStatusText(const QString &text);
    void OnWalkTerminated();
    void ShowWalkedDirectory();
    bool YieldAndTestStop();
    void RunFileCommand(FileJob &job, RunJournal &journal, const QString &startText,
                        const std::function<QString(const FileLoopTotals &)> &statusText);

    TOptionsRecord m_options;
    std::unique_ptr<Prompt> m_ownPrompt;
    Prompt *m_prompt = nullptr;
    std::function<QString(const QString &)> m_folderChooser;
    DocumentOpener m_documentOpener;

    QAction *m_search = nullptr;
    QAction *m_replace = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_optionsTool = nullptr;
    QAction *m_optionsMenu = nullptr;
    QAction *m_aboutTool = nullptr;
    QAction *m_aboutMenu = nullptr;
    QAction *m_exitTool = nullptr;
    QAction *m_exitMenu = nullptr;
    QAction *m_releaseNotes = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QAction *m_removeDirectory = nullptr;
    QAction *m_undoLastRun = nullptr;
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_directory = nullptr;
    QComboBox *m_mask = nullptr;
    QComboBox *m_searchString = nullptr;
    QComboBox *m_replaceString = nullptr;
    QToolButton *m_browse = nullptr;
    QMenu *m_directoryMenu = nullptr;
    QCheckBox *m_caseSensitive = nullptr;
    QCheckBox *m_recursive = nullptr;
    TKelListView *m_list = nullptr;
    ResultListPopup *m_popup = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    TKelFileDrag *m_fileDrag = nullptr;
    SearchReviewTools *m_review = nullptr; ///< Preview Replace, Files Not Searched

    TForm2 *m_form2 = nullptr;
    std::unique_ptr<TKelRegistryEnhanced> m_store;
    std::unique_ptr<MainWindowState> m_state;
    /// After the store, so the editor is gone before the store it keeps its state in.
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<TKelFileFind> m_finder;
    std::unique_ptr<TKelAboutDialog> m_about;
    std::unique_ptr<TSearchCommand> m_searchCommand;
    TUpdateCommand *m_updateCommand = nullptr; ///< a child of the window
    QElapsedTimer m_searchTimer;
    QElapsedTimer m_sinceYield;
    QTimer m_walkStatusTimer;
    /// The folder the worker thread entered last; written by the walk, read by the
    /// status timer on this thread.
    QMutex m_walkedDirectoryMutex;
    QString m_walkedDirectory;
    bool m_processing = false;
    bool m_stopRequest = false;
};

} // namespace quarrix
