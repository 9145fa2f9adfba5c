/*
 * Builds the results list's context menu and its Enter and Delete keys, with one item per
 * PopupCommand. Before the menu opens, PopupMenu1Popup enables items from the row count and the
 * selected rows and turns off row-changing commands while the form is processing; the Delete key
 * triggers the same item, so it follows that last state. Commands act on the first selected row,
 * the selected rows or all rows, through the form's options, prompt and list model. Properties and
 * Explore are emitted as signals that the constructor connects to the file manager, and the
 * save-file chooser defaults to the export dialog.
 */
#include "app/resultlistpopup.h"

#include "app/exportsavedialog.h"
#include "app/form1.h"
#include "commands/deletecommand.h"
#include "commands/filerestore.h"
#include "commands/listviewcsv.h"
#include "commands/locationclipboard.h"
#include "commands/modelrowlist.h"
#include "commands/resultrowfactory.h"
#include "core/exception.h"
#include "core/pathhelpers.h"
#include "listview/widgets/kellistview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// A long command walks the rows by their places while it yields to the window, so rows
// may not be removed or replaced under it.
constexpr PopupCommands kRowChangingCommands =
    PopupCommand::Restore | PopupCommand::Delete | PopupCommand::Clear;

} // namespace

// The custom menu policy makes a right-click emit customContextMenuRequested, and the event filter
// sends the list's key presses to KelListView1KeyDown.
ResultListPopup::ResultListPopup(TForm1 &form)
    : QObject(&form), m_form(form), m_list(*form.KelListView1()), m_menu(new QMenu(&form)),
      m_saveFileChooser([&form](const QString &initialFolder) {
          return ExportSaveDialog::Run(&form, initialFolder);
      }),
      m_fileManager(&form)
{
    m_menu->setObjectName(u"PopupMenu1"_s);
    CreateItems();
    connect(m_menu, &QMenu::aboutToShow, this, &ResultListPopup::PopupMenu1Popup);
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // The requested position is in viewport coordinates, so it is mapped from the viewport,
        // not the list.
        m_menu->popup(m_list.viewport()->mapToGlobal(position));
    });
    connect(&m_list, &QAbstractItemView::doubleClicked, this,
            &ResultListPopup::KelListView1DblClick);
    m_list.installEventFilter(this);
    connect(this, &ResultListPopup::propertiesRequested, this,
            [this](const QString &path) { m_fileManager.ShowItemProperties(path); });
    connect(this, &ResultListPopup::exploreRequested, this,
            [this](const QString &folder) { m_fileManager.ShowFolder(folder); });
}

// The order of calls is the menu's item order; each item is also registered by command for
// enabling and lookup.
void ResultListPopup::CreateItems()
{
    using P = ResultListPopup;
    AddItem(PopupCommand::Properties, u"Properties1"_s, u"Properties"_s, &P::Properties1Click);
    m_menu->addSeparator();
    AddItem(PopupCommand::Edit, u"Edit1"_s, u"Edit..."_s, &P::Edit1Click);
    AddItem(PopupCommand::Restore, u"Restore1"_s, u"Restore"_s, &P::Restore1Click);
    AddItem(PopupCommand::Delete, u"Delete1"_s, u"Delete"_s, &P::Delete1Click);
    AddItem(PopupCommand::Explore, u"Explore1"_s, u"Explore"_s, &P::Explore1Click);
    m_menu->addSeparator();
    AddItem(PopupCommand::Clear, u"Clear1"_s, u"Clear"_s, &P::Clear1Click);
    m_menu->addSeparator();
    AddItem(PopupCommand::CopyLocation, u"CopyLocationToClipboard1"_s,
            u"Copy Location to Clipboard"_s, &P::CopyLocationToClipboard1Click);
    AddItem(PopupCommand::CopyAllLocation, u"CopyAllLocationToClipboard1"_s,
            u"Copy All Location to Clipboard"_s, &P::CopyAllLocationToClipboard1Click);
    m_menu->addSeparator();
    AddItem(PopupCommand::Export, u"Export1"_s, u"Export..."_s, &P::Export1Click);
    m_menu->addSeparator();
    AddItem(PopupCommand::Check, u"Check1"_s, u"Check"_s, &P::Check1Click);
    AddItem(PopupCommand::Uncheck, u"Uncheck1"_s, u"Uncheck"_s, &P::Uncheck1Click);
    m_menu->addSeparator();
    AddItem(PopupCommand::CheckAll, u"CheckAll1"_s, u"Check All"_s, &P::CheckAll1Click);
    AddItem(PopupCommand::UncheckAll, u"UncheckAll1"_s, u"Uncheck All"_s, &P::UncheckAll1Click);
}

void ResultListPopup::AddItem(PopupCommand command, const QString &name, const QString &caption,
                              void (ResultListPopup::*handler)())
{
    QAction *item = m_menu->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, handler);
    m_items.emplace(command, item);
}

void ResultListPopup::SetSaveFileChooser(SaveFileChooser chooser)
{
    m_saveFileChooser = std::move(chooser);
}

// The default action is the item a double-click runs, chosen by the same option as
// KelListView1DblClick.
void ResultListPopup::PopupMenu1Popup()
{
    m_menu->setDefaultAction(m_form.Options().HandleDoubleClicksAsPropertiesDisplay
                                 ? Item(PopupCommand::Properties)
                                 : Item(PopupCommand::Edit));
    QList<ResultRow> selected;
    for (const int row : m_list.SelectedRows())
        selected.append(m_list.Items().RowAt(row));
    PopupCommands enabled = PopupMenuRule::EnabledCommands(m_list.Items().RowCount(), selected);
    // Removes Restore, Delete and Clear during processing, whatever the rule allowed.
    if (m_form.Processing())
        enabled &= ~kRowChangingCommands;
    for (const auto &[command, item] : m_items)
        item->setEnabled(enabled.testFlag(command));
}

// The first of the selected rows in the order SelectedRows gives them, or -1 when none is
// selected.
int ResultListPopup::SelectedRow() const
{
    const std::vector<int> rows = m_list.SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

QString ResultListPopup::SelectedPath() const
{
    const int row = SelectedRow();
    return row < 0 ? QString() : m_list.Items().RowAt(row).FullPath();
}

void ResultListPopup::Properties1Click()
{
    if (const QString path = SelectedPath(); !path.isEmpty())
        emit propertiesRequested(path);
}

void ResultListPopup::Edit1Click()
{
    // A saved file's Hash is refreshed by EditFile itself, in every row showing it.
    if (const QString path = SelectedPath(); !path.isEmpty())
        m_form.EditFile(path);
}

// Checks processing again at click time, since the menu's enabled state was set when it opened.
void ResultListPopup::Restore1Click()
{
    const int row = SelectedRow();
    if (row < 0 || m_form.Processing())
        return;
    ModelRowList rows(m_list.Items());
    IgnoreResult(FileRestore::RestoreRow(rows, row, m_form.WindowPrompt(),
                                         [this](ResultRow &restored) { RefreshCells(restored); }),
                 "a failed restore has been shown by RestoreRow");
}

// The restored file is another file: its details, size, date and hash are taken again;
// the hit count and the check mark stay.
void ResultListPopup::RefreshCells(ResultRow &row) const
{
    // A fresh row is made with the current options, passing the old hit count, and only the four
    // file-dependent cells are copied back.
    ResultRowFactory factory(m_form.Options());
    const ResultRow fresh = factory.MakeRow(row.FullPath(), row.subItems[siHitsCount]);
    for (const ResultSubItem cell : {siDetails, siSize, siDateModified, siHash})
        row.subItems[cell] = fresh.subItems[cell];
}

// The prompt and recycle-bin settings come from the form's options, read at each click.
void ResultListPopup::Delete1Click()
{
    const int row = SelectedRow();
    if (row < 0 || m_form.Processing())
        return;
    ModelRowList rows(m_list.Items());
    DeleteSettings settings;
    settings.promptBeforeDeletingFiles = m_form.Options().PromptBeforeDeletingFiles;
    settings.useRecycleBinWhenDeletingFiles = m_form.Options().UseRecycleBinWhenDeletingFiles;
    IgnoreResult(DeleteCommand::DeleteRow(rows, row, m_form.WindowPrompt(), settings,
                                          m_form.SearchDirectoryComboBox()->currentText()),
                 "a file that could not be deleted keeps its row, which says enough");
}

void ResultListPopup::Explore1Click()
{
    if (const int row = SelectedRow(); row >= 0)
        emit exploreRequested(PopupMenuRule::FolderOf(m_list.Items().RowAt(row)));
}

// With no rows left, the Replace and Delete tool buttons are disabled too.
void ResultListPopup::Clear1Click()
{
    if (m_form.Processing())
        return;
    m_list.Items().Clear();
    m_form.ReplaceToolButton()->setEnabled(false);
    m_form.DeleteToolButton()->setEnabled(false);
}

void ResultListPopup::CopyPaths(const QStringList &paths)
{
    // An empty list leaves the clipboard untouched; release hands the mime data to the clipboard.
    if (!paths.isEmpty())
        QApplication::clipboard()->setMimeData(LocationClipboard::MimeData(paths).release());
}

void ResultListPopup::CopyLocationToClipboard1Click()
{
    QStringList paths;
    for (const int row : m_list.SelectedRows())
        paths.append(m_list.Items().RowAt(row).FullPath());
    CopyPaths(paths);
}

void ResultListPopup::CopyAllLocationToClipboard1Click()
{
    QStringList paths;
    for (const ResultRow &row : m_list.Items().Rows())
        paths.append(row.FullPath());
    CopyPaths(paths);
}

void ResultListPopup::Export1Click()
{
    ExportKelListView();
}

void ResultListPopup::ExportKelListView()
{
    // Without a chooser the name is empty and nothing is written.
    const QString fileName =
        m_saveFileChooser ? m_saveFileChooser(m_form.SearchDirectoryComboBox()->currentText())
                          : QString();
    // Only a name ending exactly in ".csv" is written; "All files" lets others be typed.
    if (fileName.isEmpty() || PathHelpers::ExtractFileExt(fileName) != u".csv"_s)
        return;
    const std::vector<ResultRow> &rows = m_list.Items().Rows();
    QString error;
    if (!ListViewCsv::WriteListViewCsv(QList<ResultRow>(rows.begin(), rows.end()), fileName, true,
                                       &error))
        m_form.WindowPrompt().Ask(error, PromptButton::Ok, PromptIcon::Error);
}

std::vector<int> ResultListPopup::AllRows() const
{
    // One index per row, filled in order: three rows give {0, 1, 2}.
    std::vector<int> rows(std::size_t(m_list.Items().RowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

// After setting the marks, the form's list-click handler runs as a click on the list would.
void ResultListPopup::SetCheckMarks(const std::vector<int> &rows, bool checked)
{
    for (const int row : rows)
        m_list.Items().SetChecked(row, checked);
    m_form.KelListView1Click();
}

void ResultListPopup::Check1Click()
{
    SetCheckMarks(m_list.SelectedRows(), true);
}

void ResultListPopup::Uncheck1Click()
{
    SetCheckMarks(m_list.SelectedRows(), false);
}

void ResultListPopup::CheckAll1Click()
{
    SetCheckMarks(AllRows(), true);
}

void ResultListPopup::UncheckAll1Click()
{
    SetCheckMarks(AllRows(), false);
}

void ResultListPopup::KelListView1DblClick()
{
    if (m_form.Options().HandleDoubleClicksAsPropertiesDisplay)
        Properties1Click();
    else
        Edit1Click();
}

// Returns true when the key is handled, so the filter stops the list from seeing it.
bool ResultListPopup::KelListView1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An Enter that started the search in the window never reaches the list, so one
        // press searches at most once.
        if (m_list.Items().RowCount() == 0)
            m_form.SearchToolButtonClick();
        else
            KelListView1DblClick();
        return true;
    case Qt::Key_Delete:
        // As the menu item: only while the last opening of the menu left it enabled.
        if (QAction *item = Item(PopupCommand::Delete); item->isEnabled())
            item->trigger();
        return true;
    default:
        return false;
    }
}

// Only keys pressed without modifiers, or from the keypad, are handled here; Shift+Delete, for
// example, goes on to the list's own handling.
bool ResultListPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return KelListView1KeyDown(key->key());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quarrix
