/*
 * Builds and runs the main search window: four history fields, the result list, a progress bar and
 * a status line, with actions shared by the tool bar and the menus. A search runs the finder's
 * walk on its own thread; the walk only stores the folder it is in, and a timer on the window's
 * thread shows it. When the walk ends, OnWalkTerminated filters and lists the files found. Replace
 * and Delete run inside their click handler through RunFileCommand, handling events as they go so
 * that a click on the list can ask to stop. Fields, column widths and placement are saved on close
 * and on destruction.
 */
#include "app/form1.h"

#include "about/kelaboutdialog.h"
#include "about/releasenotesfile.h"
#include "about/widgets/desktopopener.h"
#include "about/widgets/kelaboutbox.h"
#include "about/widgets/releasenotesviewer.h"
#include "app/editingkeyguard.h"
#include "app/filedrophandler.h"
#include "app/form2.h"
#include "app/mainaboutdialog.h"
#include "app/resultlistpopup.h"
#include "app/searchreviewtools.h"
#include "app/shortcutresolver.h"
#include "app/updatechecksettings.h"
#include "commands/deletecommand.h"
#include "commands/mainwindowstate.h"
#include "commands/modelrowlist.h"
#include "commands/replacecommand.h"
#include "commands/resultrowfactory.h"
#include "commands/searchcommand.h"
#include "commands/undolastrun.h"
#include "core/exception.h"
#include "core/widgets/messageboxprompt.h"
#include "editor/widgets/form3.h"
#include "listview/resultcolumns.h"
#include "listview/sizecolumnorder.h"
#include "listview/widgets/kellistview.h"
#include "platform/fileops.h"
#include "search/kelfilefind.h"
#include "settings/kelregistryenhanced.h"
#include "settings/optionspersistence.h"
#include "settings/widgets/combohistory.h"
#include "settings/widgets/controlstateadapter.h"
#include "settings/widgets/placementadapter.h"
#include "shell/externaleditor.h"
#include "shell/kelappexec.h"
#include "shell/widgets/kelfiledrag.h"


#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMutexLocker>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The walked folder reaches the status line at most this often.
constexpr int kWalkStatusIntervalMs = 200;
// Inside the per-file loop the window handles its events at least this often.
constexpr int kYieldIntervalMs = 50;
// The designed client size; it also stands in for the screen size when there is no primary screen.
constexpr QSize kDesignedSize(800, 560);
} // namespace

// The window's own message-box prompt is the default prompt; SetPrompt can replace it later.
TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent), m_ownPrompt(std::make_unique<MessageBoxPrompt>(this)),
      m_prompt(m_ownPrompt.get()), m_store(std::make_unique<TKelRegistryEnhanced>()),
      m_finder(std::make_unique<TKelFileFind>()), m_about(std::make_unique<TKelAboutDialog>())
{
    setWindowTitle(u"Quarrix"_s);
    setWindowIcon(QIcon(u":/icons/quarrix.svg"_s));
    resize(kDesignedSize);
    m_store->SetRootKey(hkCurrentUser);
    // The store's root and key are set before MainWindowState reads from the store below.
    m_store->SetKey(ProgramStoreKey());
    m_store->SetRaiseExceptions(false);
    // The default folder chooser is the native directory dialog; SetFolderChooser can replace it.
    m_folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, u"Search Directory"_s, start,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    };
    // The default opener is the desktop's own; SetDocumentOpener can replace it.
    m_documentOpener = DesktopOpener();
    ConfigureMainAboutDialog(*m_about);
    // ConfigureMainAboutDialog has to run first, because the version read here depends on the
    // dialog's options and version information.
    m_state = std::make_unique<MainWindowState>(*m_store, m_about->ExtractVersion(true));
    // The runner reads m_documentOpener and m_prompt each time the box is shown, so later calls to
    // SetDocumentOpener or SetPrompt take effect.
    m_about->SetBoxRunner([this](const TAboutBoxContent &content) {
        return TKelAboutBox::Run(content, m_documentOpener, *m_prompt);
    });
    m_updateCommand = new TUpdateCommand(this);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(CreateFields(central));
    CreateList(central);
    layout->addWidget(m_list, 1);
    m_progress = new QProgressBar(central);
    m_progress->setTextVisible(false);
    // A range of 0..1 at value 0 shows an empty bar while nothing is running.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    setCentralWidget(central);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);
    // m_review is created in CreateMenus, so this call needs CreateMenus to have run.
    m_review->WatchStatusLine(m_status);

    TSearchCommand::DesignFinder(*m_finder);
    m_finder->SetThreadPriority(tpIdle);
    TSearchCommand::ApplyFinderOptions(*m_finder, m_options);
    m_finder->SetOnChangeDirectory([this](TKelFileFind *, const QString &directory) {
        // Runs on the walk's thread: only hand the path over.
        const QMutexLocker lock(&m_walkedDirectoryMutex);
        m_walkedDirectory = directory;
    });
    m_finder->SetOnTerminate([this](TKelFileFind *) { OnWalkTerminated(); });
    m_walkStatusTimer.setInterval(kWalkStatusIntervalMs);
    // The timer shows the walked folder from the window's thread; the walk's callback only stores
    // it.
    connect(&m_walkStatusTimer, &QTimer::timeout, this, &TForm1::ShowWalkedDirectory);

    m_fileDrag = new TKelFileDrag(this);
    // The drop coordinates are ignored; only the dropped list matters.
    m_fileDrag->SetOnDrop([this](TKelFileDrag *drag, int, int) {
        FileDropHandler::Drop(*drag, m_directory, *m_prompt);
    });
    ConnectSignals();
    // The filter is installed on the whole application, so the destructor has to remove it, which
    // it does.
    qApp->installEventFilter(this);
    FormCreate();
    // FormCreate restores the fields before the dialogs exist; LoadOptionsFromRegistry fills
    // m_form2, so it has to come after m_form2 is created.
    m_form2 = new TForm2(this);
    LoadOptionsFromRegistry();
    // The editor window shares the window's settings store.
    m_form3 = std::make_unique<TForm3>(*m_store, this);
    m_popup = new ResultListPopup(*this);
}

TForm1::~TForm1()
{
    // The placement is stored while the window still has its geometry, before the filter and the
    // finder go away.
    FormDestroy();
    qApp->removeEventFilter(this);
    // Ends a running walk before the window it reports to goes away.
    m_finder.reset();
}

void TForm1::FormCreate()
{
    ApplyFields(m_state->Restore());
    // The designed placement is the current one at the designed size; RestorePlacement gets it
    // along with the available screen size, and when it returns nothing the window stays as it is.
    TFormPlacement designed = PlacementAdapter::PlacementOf(this);
    designed.Width = kDesignedSize.width();
    designed.Height = kDesignedSize.height();
    // With no primary screen, the designed size stands in for the available size.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (const std::optional<TFormPlacement> placement =
            m_state->RestorePlacement(designed, screen ? screen->availableSize() : kDesignedSize))
        PlacementAdapter::ApplyPlacement(this, *placement);
    // The interface face of the platform, whatever font the application started with.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Sorts the list by column 0, ascending.
    m_list->Sort(0, true);
}

// Maps each history slot to its combo box; ApplyFields and FieldsShown both walk this array, so
// the four fields are saved and restored in the same order.
std::array<QComboBox *, mhCount> TForm1::HistoryFields() const
{
    std::array<QComboBox *, mhCount> fields{};
    fields[mhSearchDirectory] = m_directory;
    fields[mhSearchString] = m_searchString;
    fields[mhSearchMask] = m_mask;
    fields[mhReplaceString] = m_replaceString;
    return fields;
}

void TForm1::ApplyFields(const MainWindowFields &fields)
{
    const std::array<QComboBox *, mhCount> controls = HistoryFields();
    for (std::size_t field = 0; field < controls.size(); ++field)
        ControlStateAdapter::ApplyHistory(controls[field], fields.histories[field], true);
    m_caseSensitive->setChecked(fields.caseSensitive);
    m_recursive->setChecked(fields.recursive);
}

MainWindowFields TForm1::FieldsShown() const
{
    MainWindowFields fields;
    const std::array<QComboBox *, mhCount> controls = HistoryFields();
    for (std::size_t field = 0; field < controls.size(); ++field)
        fields.histories[field] = ControlStateAdapter::HistoryOf(controls[field]);
    fields.caseSensitive = m_caseSensitive->isChecked();
    fields.recursive = m_recursive->isChecked();
    return fields;
}

void TForm1::LoadOptionsFromRegistry()
{
    ::quarrix::LoadOptionsFromRegistry(*m_store, m_options);
    // The options dialog is filled from the loaded options before those options are applied.
    m_form2->ShowOptions(m_options);
    ActivateOptions();
}

void TForm1::OptionsToolButtonClick()
{
    // The dialog always opens on its first page.
    m_form2->PageControl1()->setCurrentIndex(0);
    if (m_form2->exec() == QDialog::Accepted) {
        // Accepted options are read back, applied and then stored, in that order.
        m_form2->ReadOptions(m_options);
        ActivateOptions();
        SaveOptionsToRegistry(*m_store, m_options);
        // An empty font text leaves the editor's font as it is.
        if (!m_options.Font.isEmpty())
            m_form3->ApplyFontText(m_options.Font);
    } else {
        // On cancel the stored options are loaded again, which refills the dialog and applies
        // them, so edits made in the dialog are dropped.
        LoadOptionsFromRegistry();
    }
}

void TForm1::ActivateOptions()
{
    const int historyLength = m_options.RecentlyUsedFileList;
    // std::max keeps the number of visible items at 1 or more, even when the history length is 0
    // or negative.
    m_directory->setMaxVisibleItems(std::max(1, historyLength));
    ComboHistory::KeepFirst(m_directory, historyLength);
    RestoreColumnWidths();
    TSearchCommand::ApplyFinderOptions(*m_finder, m_options);
}

void TForm1::RestoreColumnWidths()
{
    // Widths are applied only when the state returns some; otherwise the current widths stay.
    if (const std::optional<QList<int>> widths = m_state->RestoreColumnWidths(
            m_options.RememberColumnsSize, ControlStateAdapter::ColumnWidthsOf(m_list)))
        ControlStateAdapter::ApplyColumnWidths(m_list, *widths);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A window closed during a search first ends it, so the program ends promptly.
    if (m_processing) {
        // The stop flag also ends a running replace or delete loop, whose stop hook reads it.
        m_stopRequest = true;
        m_finder->ThreadTerminate();
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TForm1::FormClose()
{
    // Histories, check states and column widths are saved on close; the placement is saved at
    // destruction.
    m_state->Store(FieldsShown(), m_options.RememberColumnsSize,
                   ControlStateAdapter::ColumnWidthsOf(m_list));
}

void TForm1::FormDestroy()
{
    m_state->StorePlacement(PlacementAdapter::PlacementOf(this));
}

void TForm1::CreateActions()
{
    const auto action = [this](const QString &text, const QKeySequence &shortcut = {}) {
        auto *result = new QAction(text, this);
        result->setToolTip(text);
        result->setShortcut(shortcut);
        return result;
    };
    // The three commands share one action between tool bar and Tools menu, so the two
    // always have the same enabled state.
    m_search = action(u"Search"_s, QKeySequence(Qt::CTRL | Qt::Key_F));
    m_replace = action(u"Replace"_s, QKeySequence(Qt::CTRL | Qt::Key_R));
    m_delete = action(u"Delete"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Replace and Delete start disabled until a row is checked.
    m_replace->setEnabled(false);
    m_delete->setEnabled(false);
    m_optionsTool = action(u"Options"_s);
    m_optionsMenu = action(u"Options..."_s);
    m_aboutTool = action(u"About"_s);
    m_aboutMenu = action(u"About..."_s);
    m_exitTool = action(u"Exit"_s);
    m_exitMenu = action(u"Exit"_s);
    m_releaseNotes = action(u"Release Notes"_s, QKeySequence(Qt::Key_F1));
    m_checkForUpdates = action(u"Check for Updates..."_s, QKeySequence(Qt::Key_F9));
    m_removeDirectory = action(u"Remove Directory from List"_s);
    m_undoLastRun = action(u"Undo Last Run..."_s);
}

void TForm1::CreateMenus()
{
    QMenu *file = menuBar()->addMenu(u"&File"_s);
    file->addAction(m_exitMenu);
    QMenu *tools = menuBar()->addMenu(u"&Tools"_s);
    tools->addAction(m_search);
    tools->addAction(m_replace);
    tools->addAction(m_delete);
    tools->addAction(m_undoLastRun);
    // The review tools get the Tools menu and a callback that reads the checked paths and the
    // current field texts each time it is called.
    m_review = new SearchReviewTools(this, tools, [this] {
        return SearchReviewTools::ReplaceRequest{
            SearchReviewTools::CheckedPaths(m_list->Items()), m_searchString->currentText(),
            m_replaceString->currentText(), m_caseSensitive->isChecked()};
    });
    tools->addSeparator();
    tools->addAction(m_optionsMenu);
    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    help->addAction(m_releaseNotes);
    help->addAction(m_checkForUpdates);
    help->addSeparator();
    help->addAction(m_aboutMenu);
}

void TForm1::CreateToolBar()
{
    m_toolBar = addToolBar(u"Tools"_s);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setMovable(false);
    // The actions have no icons, so the buttons show their text.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->addAction(m_search);
    m_toolBar->addAction(m_replace);
    m_toolBar->addAction(m_delete);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_optionsTool);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_aboutTool);
    m_toolBar->addAction(m_exitTool);
}

QComboBox *TForm1::NewHistoryField(QWidget *parent)
{
    auto *field = new QComboBox(parent);
    field->setEditable(true);
    // The history is kept by the search command, not by the combo box on Enter.
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without a completer, typing neither pops up nor fills in history entries.
    field->setCompleter(nullptr);
    return field;
}

QGridLayout *TForm1::CreateFields(QWidget *parent)
{
    auto *grid = new QGridLayout;
    m_directory = NewHistoryField(parent);
    m_mask = NewHistoryField(parent);
    m_searchString = NewHistoryField(parent);
    m_replaceString = NewHistoryField(parent);
    const std::pair<QString, QComboBox *> fields[] = {
        {u"Search Directory :"_s, m_directory},
        {u"Search Mask :"_s, m_mask},
        {u"Search String :"_s, m_searchString},
        {u"Replace String :"_s, m_replaceString},
    };
    int row = 0;
    for (const auto &[caption, field] : fields) {
        auto *label = new QLabel(caption, parent);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    m_browse = new QToolButton(parent);
    m_browse->setText(u"..."_s);
    m_browse->setToolTip(u"Browse"_s);
    grid->addWidget(m_browse, 0, 2);
    // The browse button belongs to the directory field, so Tab reaches it next.
    setTabOrder(m_directory, m_browse);
    setTabOrder(m_browse, m_mask);

    m_directoryMenu = new QMenu(this);
    m_directoryMenu->addAction(m_removeDirectory);
    m_directory->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both the combo box and its line edit ask for a custom menu, because a right click on the
    // text goes to the line edit.
    m_directory->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);

    m_caseSensitive = new QCheckBox(u"Case sensitive search"_s, parent);
    m_recursive = new QCheckBox(u"Recursive search"_s, parent);
    // Recursive search starts checked; a stored state replaces this in FormCreate.
    m_recursive->setChecked(true);
    auto *switches = new QHBoxLayout;
    switches->addWidget(m_caseSensitive);
    switches->addWidget(m_recursive);
    switches->addStretch(1);
    // The switches take the row after the four fields, under the field column.
    grid->addLayout(switches, row, 1);
    return grid;
}

void TForm1::CreateList(QWidget *parent)
{
    m_list = new TKelListView(parent);
    // The columns come from the shared result-column table, in its order.
    for (const ResultColumn &column : kResultColumns)
        m_list->AddColumn(column.caption.toString(), column.width, column.alignment);
    // The comparer is captured by value, so the lambda owns its own copy for as long as the list
    // keeps the callback.
    m_list->SetOnCustomSort([order = SizeColumnOrder()](TKelListView *, int column,
                                                        const QString &a, const QString &b,
                                                        int &res, bool &handled) {
        order.CustomSort(column, a, b, res, handled);
    });
}

void TForm1::ConnectSignals()
{
    connect(m_search, &QAction::triggered, this, &TForm1::SearchToolButtonClick);
    connect(m_replace, &QAction::triggered, this, &TForm1::ReplaceToolButtonClick);
    connect(m_undoLastRun, &QAction::triggered, this, &TForm1::UndoLastRun1Click);
    connect(m_delete, &QAction::triggered, this, &TForm1::DeleteToolButtonClick);
    // Both Exit actions close the window, which runs closeEvent and so saves the fields.
    for (QAction *exit : {m_exitTool, m_exitMenu})
        connect(exit, &QAction::triggered, this, &QWidget::close);
    for (QAction *options : {m_optionsTool, m_optionsMenu})
        connect(options, &QAction::triggered, this, &TForm1::OptionsToolButtonClick);
    for (QAction *about : {m_aboutTool, m_aboutMenu})
        connect(about, &QAction::triggered, this, &TForm1::AboutToolButtonClick);
    connect(m_checkForUpdates, &QAction::triggered, this, &TForm1::CheckforUpdates1Click);
    connect(m_releaseNotes, &QAction::triggered, this, &TForm1::ReleaseNotes1Click);
    connect(m_browse, &QToolButton::clicked, this, &TForm1::SearchDirectorySpeedButtonClick);
    connect(m_removeDirectory, &QAction::triggered, this, &TForm1::Removedirectoryfromlist1Click);
    const auto popup = [this](QWidget *source, const QPoint &position) {
        // The Remove entry's enabled state is set just before the menu opens.
        SearchDirectoryPopupMenuPopup();
        // The menu opens at the click, mapped to screen coordinates from the widget that received
        // it.
        m_directoryMenu->exec(source->mapToGlobal(position));
    };
    connect(m_directory, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &position) { popup(m_directory, position); });
    connect(m_directory->lineEdit(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &position) { popup(m_directory->lineEdit(), position); });
    connect(m_list, &TKelListView::Click, this, &TForm1::KelListView1Click);
    // A check mark set with the keyboard changes the availability as a click does.
    connect(&m_list->Items(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // Changes made by a running command do not update availability; the command's end
                // does that.
                if (!m_processing && roles.contains(Qt::CheckStateRole))
                    UpdateCommandAvailability();
            });
}

void TForm1::SetPrompt(Prompt *prompt)
{
    // A null prompt brings back the window's own prompt.
    m_prompt = prompt ? prompt : m_ownPrompt.get();
    // The list's find messages are the window's questions too.
    m_list->SetPrompt(prompt);
    m_form3->SetPrompt(prompt);
}

void TForm1::SetFolderChooser(std::function<QString(const QString &)> chooser)
{
    m_folderChooser = std::move(chooser);
}

void TForm1::SetDocumentOpener(DocumentOpener opener)
{
    m_documentOpener = std::move(opener);
}

QString TForm1::StatusText() const
{
    return m_status->text();
}

void TForm1::SetStatusText(const QString &text)
{
    m_status->setText(text);
}

void TForm1::SetSearchCommandsEnabled(bool enabled)
{
    m_search->setEnabled(enabled);
    m_replace->setEnabled(enabled);
    m_delete->setEnabled(enabled);
}

// Folder names that differ only in case name different folders on this platform, so
// the directory history keeps them apart; the other histories ignore case.
Qt::CaseSensitivity TForm1::EntryCaseOf(const QComboBox *field) const
{
    return field == m_directory ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void TForm1::SearchToolButtonClick()
{
    // Search is ignored while a search or a file command runs, or while the walk's thread is still
    // alive.
    if (m_processing || m_finder->ThreadRunning())
        return;
    // The busy cursor is restored in OnWalkTerminated.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    SetSearchCommandsEnabled(false);
    SetStatusText(u"Searching files"_s);
    // Each field's text enters its history before the search, limited to the recently used length.
    for (QComboBox *field : {m_directory, m_searchString, m_mask, m_replaceString})
        ComboHistory::InsertRecentEntry(field, m_options.RecentlyUsedFileList, EntryCaseOf(field));
    m_searchTimer.start();
    // The options are applied again, since they may have changed after the last search.
    TSearchCommand::ApplyFinderOptions(*m_finder, m_options);
    m_searchCommand = std::make_unique<TSearchCommand>(*m_finder, m_options);
    // The request copies the fields as they are now, so later edits do not affect this search.
    TSearchRequest request;
    request.startDirectories = m_directory->currentText();
    request.masks = m_mask->currentText();
    request.searchString = m_searchString->currentText();
    request.caseSensitive = m_caseSensitive->isChecked();
    request.recursive = m_recursive->isChecked();
    m_searchCommand->ConfigureFinder(request);

    // The processing flag covers the walk too: a click on the list offers to stop it.
    m_processing = true;
    m_stopRequest = false;
    // A range of 0..0 makes the progress bar show a busy indicator while the length of the walk is
    // unknown.
    m_progress->setRange(0, 0);
    {
        const QMutexLocker lock(&m_walkedDirectoryMutex);
        // Clears any folder left over from the last walk, so the first tick shows only folders of
        // this walk.
        m_walkedDirectory.clear();
    }
    m_walkStatusTimer.start();
    // When the walk does not start, the end handling runs at once, so the window leaves its busy
    // state.
    if (!m_finder->ThreadExecute())
        OnWalkTerminated();
}

void TForm1::ShowWalkedDirectory()
{
    QString directory;
    {
        const QMutexLocker lock(&m_walkedDirectoryMutex);
        // The swap takes the path and empties the shared value in one locked step; an empty result
        // means no new folder since the last tick, and the status line keeps its text.
        directory.swap(m_walkedDirectory);
    }
    if (!directory.isEmpty())
        SetStatusText(directory);
}

bool TForm1::YieldAndTestStop()
{
    // Events are handled at most once every 50 ms, so handling them does not slow the per-file
    // loop on every file.
    if (m_sinceYield.elapsed() >= kYieldIntervalMs) {
        QCoreApplication::processEvents();
        m_sinceYield.restart();
    }
    return m_stopRequest;
}

void TForm1::OnWalkTerminated()
{
    // The timer is stopped first, so a late folder cannot overwrite the status texts set below.
    m_walkStatusTimer.stop();
    // A stop confirmed during the walk ended the walk; the files found so far are listed.
    m_stopRequest = false;
    TSearchHooks hooks;
    hooks.status = [this](const QString &text) {
        SetStatusText(text);
    };
    hooks.progress = [this](int position, int maximum) {
        m_progress->setRange(0, maximum);
        m_progress->setValue(position);
    };
    hooks.stopRequested = [this] {
        return YieldAndTestStop();
    };
    // Filtering and row building report through the same hooks, so the status line, the progress
    // bar and the stop question work in both phases.
    m_searchCommand->FilterFoundFiles(hooks);
    // The progress range is the number of files found, at least 1: for 250 files the bar runs from
    // 0 to 250.
    m_progress->setRange(0, std::max<int>(1, int(m_finder->FilesFound().size())));
    m_progress->setValue(0);
    // The old rows are cleared before building, so the list is empty while the new rows are built.
    m_list->Items().Clear();
    // The yield clock starts here, so the first events are handled 50 ms into row building.
    m_sinceYield.start();
    TSearchOutcome outcome = m_searchCommand->BuildRows(hooks, m_searchTimer);
    // The command is released before the rows are installed; the next search creates a new one.
    m_searchCommand.reset();
    m_list->Items().SetRows(std::move(outcome.rows));
    if (m_options.SortSearchResults)
        m_list->RecordSort(0, true);
    SetStatusText(outcome.statusText);
    // The skipped files are handed to the review tools.
    m_review->SetSkippedFiles(std::move(outcome.skippedFiles));
    // The flags are cleared before availability is updated, so check-state changes count again
    // from now on.
    m_processing = false;
    m_stopRequest = false;
    m_search->setEnabled(true);
    UpdateCommandAvailability();
    QApplication::restoreOverrideCursor();
    // The files found until the walk failed are listed; the message says they are not all.
    if (!outcome.failure.isEmpty())
        m_prompt->Ask(TSearchCommand::FailureText(outcome.failure), PromptButton::Ok,
                      PromptIcon::Error);
    // SearchFinished is emitted after any failure message, once the window is idle again.
    emit SearchFinished();
}

void TForm1::RunFileCommand(FileJob &job, RunJournal &journal, const QString &startText,
                            const std::function<QString(const FileLoopTotals &)> &statusText)
{
    // A second command while one runs is ignored; the check comes before any state is changed.
    if (m_processing)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    SetSearchCommandsEnabled(false);
    ModelRowList rows(m_list->Items());
    // The bar counts rows: for 40 rows it runs from 0 to 40, and for an empty list from 0 to 1.
    m_progress->setRange(0, std::max(1, rows.Count()));
    m_progress->setValue(0);
    SetStatusText(startText);
    m_processing = true;
    m_stopRequest = false;
    FileLoopHooks hooks;
    // Unlike the search, file commands handle events on every call of the yield hook.
    hooks.yield = [] {
        QCoreApplication::processEvents();
    };
    hooks.stopRequested = [this] {
        return m_stopRequest;
    };
    // The status line shows each path the loop reports.
    hooks.pathShown = [this](const QString &path) {
        SetStatusText(path);
    };
    hooks.progressed = [this](int step, int) {
        m_progress->setValue(step);
    };
    // The journal is passed by pointer; it is a local of the caller and outlives this call.
    hooks.journal = &journal;
    // FileLoop::Run returns the totals that statusText turns into the final status line.
    const FileLoopTotals totals = FileLoop::Run(rows, job, *m_prompt, hooks);
    SetStatusText(statusText(totals));
    m_processing = false;
    m_stopRequest = false;
    // Search is enabled again directly; Replace and Delete follow the checked rows.
    m_search->setEnabled(true);
    UpdateCommandAvailability();
    QApplication::restoreOverrideCursor();
}

void TForm1::ReplaceToolButtonClick()
{
    // The fields stay editable while the files are processed: every file gets what they
    // held when the run started.
    ReplaceSettings fields;
    fields.searchString = m_searchString->currentText();
    fields.replaceString = m_replaceString->currentText();
    fields.caseSensitive = m_caseSensitive->isChecked();
    ReplaceCommand command(
        [this, fields] {
            ReplaceSettings settings = fields;
            settings.backupBeforeOverwritingFiles = m_options.BackupBeforeOverwritingFiles;
            settings.promptBeforeOverwritingFiles = m_options.PromptBeforeOverwritingFiles;
            return settings;
        },
        [this](const QString &path) { return ResultRowFactory(m_options).HashText(path); });
    // The journal is named "replace" and records the directory field's text along with the
    // command's journal options.
    RunJournal journal(u"replace"_s, m_directory->currentText(), command.JournalOptions());
    RunFileCommand(
        command, journal, u"Replacing files"_s,
        [&command](const FileLoopTotals &totals) { return command.StatusAfterRun(totals); });
}

void TForm1::DeleteToolButtonClick()
{
    // The delete settings are read from the options on each call of the callback.
    DeleteCommand command([this] {
        DeleteSettings settings;
        settings.promptBeforeDeletingFiles = m_options.PromptBeforeDeletingFiles;
        settings.useRecycleBinWhenDeletingFiles = m_options.UseRecycleBinWhenDeletingFiles;
        return settings;
    });
    RunJournal journal(u"delete"_s, m_directory->currentText(), command.JournalOptions());
    RunFileCommand(command, journal, u"Deleting files"_s, &DeleteCommand::StatusText);
}

void TForm1::UndoLastRun1Click()
{
    // Undo is refused while a command runs; an empty status text leaves the status line as it was.
    if (m_processing)
        return;
    ModelRowList rows(m_list->Items());
    const QString status = UndoLastRun::Run(*m_prompt, rows, m_options);
    if (!status.isEmpty())
        SetStatusText(status);
}

void TForm1::AskStopPrompt()
{
    const bool yes = m_prompt->Ask(u"Do you want to stop processing?"_s,
                                   PromptButton::Yes | PromptButton::No) == mrYes;
    // The command may have ended while the question was open; then there is nothing to
    // stop and the flag stays clear.
    m_stopRequest = yes && m_processing;
    // During a walk, a yes also terminates the finder's thread; OnWalkTerminated then lists the
    // files found so far.
    if (m_stopRequest && m_finder->ThreadRunning())
        m_finder->ThreadTerminate();
}

void TForm1::UpdateCommandAvailability()
{
    // Replace needs a checked row and a non-empty search string; Delete needs only a checked row.
    const bool anyChecked = m_list->Items().CheckedCount() >= 1;
    m_replace->setEnabled(anyChecked && !m_searchString->currentText().isEmpty());
    m_delete->setEnabled(anyChecked);
}

void TForm1::KelListView1Click()
{
    // While a command or walk runs, a click on the list is a request to stop, not a change of
    // check marks.
    if (m_processing)
        AskStopPrompt();
    else
        UpdateCommandAvailability();
}

void TForm1::SearchDirectorySpeedButtonClick()
{
    // Without a chooser, the browse button does nothing.
    const QString folder =
        m_folderChooser ? m_folderChooser(m_directory->currentText()) : QString();
    if (!folder.isEmpty())
        IgnoreResult(ComboHistory::InsertRecentEntry(m_directory, folder,
                                                     m_options.RecentlyUsedFileList,
                                                     EntryCaseOf(m_directory)),
                     "a chosen folder is never empty, so it is always inserted");
}

void TForm1::SearchDirectoryPopupMenuPopup()
{
    // Remove is offered only when the directory field has text.
    m_removeDirectory->setEnabled(!m_directory->currentText().isEmpty());
}

void TForm1::Removedirectoryfromlist1Click()
{
    IgnoreResult(ComboHistory::RemoveEntry(m_directory, m_directory->currentText()),
                 "a text that is not in the history leaves nothing to remove");
    // The field is emptied even when its text was not in the history.
    m_directory->setEditText(QString());
}

void TForm1::ReleaseNotes1Click()
{
    // When no notes file is found, the command does nothing.
    const QString notes = ReleaseNotesFile(m_about->VersionFile());
    if (!notes.isEmpty())
        OpenReleaseNotes(notes, m_documentOpener, this);
}

void TForm1::CheckforUpdates1Click()
{
    // The update check gets the short version without the build number.
    m_updateCommand->Run(
        MainUpdateCheckSettings(*m_store, m_options, m_about->ExtractVersion(false)), *m_prompt,
        m_documentOpener);
}

void TForm1::AboutToolButtonClick()
{
    // The box's OK result is not used.
    m_about->Execute();
}

bool TForm1::SearchCommandLine(const QStringList &parameters)
{
    // Empty parameters leave the window without a search.
    if (parameters.isEmpty())
        return false;
    // A shortcut that cannot be read is reported, and the program starts without a search.
    const std::optional<QString> text = ShortcutResolver::Resolve(parameters.join(u' '), *m_prompt);
    // Only an existing folder starts a search; a file, or a shortcut that cannot be resolved,
    // gives false.
    if (!text || !platform::IsDirectory(*text))
        return false;
    m_directory->setEditText(*text);
    m_searchString->setEditText(QString());
    // A command-line search clears the search and replace strings and sets the mask "*.*" before
    // Search is triggered.
    m_mask->setEditText(u"*.*"_s);
    m_replaceString->setEditText(QString());
    m_search->trigger();
    return true;
}

bool TForm1::EditFile(const QString &path)
{
    // Without the internal editor, the file goes to the external editor whose path is in the
    // options.
    if (!m_options.UseInternalEditor)
        return EditFileExternally(path);
    const bool saved =
        m_form3->EditFile(path, m_searchString->currentText(), m_caseSensitive->isChecked());
    // Only a saved edit refreshes the Hash column.
    if (saved)
        RefreshHash(path);
    return saved;
}

// The editor runs on its own; the Hash is taken right after its start. A start that
// failed (no such editor) is said, since nothing else would show it.
bool TForm1::EditFileExternally(const QString &path)
{
    TKelAppExec launcher;
    // A failed start converts to false, and its error text is shown with an error icon.
    if (const Outcome started = ExternalEditor::Open(launcher, m_options.EditorPath, path);
        !started) {
        m_prompt->Ask(started.ErrorText(), PromptButton::Ok, PromptIcon::Error);
        return false;
    }
    RefreshHash(path);
    return true;
}

void TForm1::RefreshHash(const QString &path)
{
    ResultRowModel &rows = m_list->Items();
    // The hash is computed once and written to every matching row.
    const QString hash = ResultRowFactory(m_options).HashText(path);
    // Every row with this full path is updated, not only the first.
    for (int i = 0; i < rows.RowCount(); ++i) {
        if (rows.RowAt(i).FullPath() != path)
            continue;
        // The row is copied, changed and written back through UpdateRow.
        ResultRow row = rows.RowAt(i);
        row.subItems[siHash] = hash;
        rows.UpdateRow(i, std::move(row));
    }
}

bool TForm1::IsEnterKeyForSearch(QObject *watched, QEvent *event) const
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Both the main Return key and the keypad Enter count.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    // Enter starts a search only in this window, only when nothing is running and only when no
    // result row is selected, so Enter on a selected row is left to the list.
    return widget && widget->window() == this && !m_processing &&
           !m_list->selectionModel()->hasSelection();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Watching the whole application lets the window see a key before its controls; the
    // key is consumed, so one press starts one search however many controls it reaches.
    if (IsEnterKeyForSearch(watched, event)) {
        SearchToolButtonClick();
        return true;
    }
    // Editing keys in text fields are claimed before the window's shortcuts can take them.
    if (EditingKeyGuard::ClaimsKey(this, watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace quarrix
