/*
 * Runs the result list over ResultRowModel: columns, selection queries, sorting with header
 * arrows, and a forward find from a remembered start row. Sort, SortAsIs and a header click record
 * the column and direction through RecordSortAndShowArrow, and SortRows then reads that recorded
 * state, so recording must come first. Find and FindText recreate the dialog, and its Find Next
 * button and FindNext both go through RunFind, which moves m_findStartPos past each hit. Find
 * messages go through m_prompt.
 */
#include "listview/widgets/kellistview.h"

#include "core/exception.h"
#include "core/widgets/messageboxprompt.h"
#include "listview/resultrowsorter.h"
#include "listview/valuecompare.h"
#include "listview/widgets/kelfinddialog.h"
#include "listview/widgets/sortarrows.h"

#include <QHeaderView>
#include <QMouseEvent>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

TKelListView::TKelListView(QWidget *parent)
    : QTreeView(parent), m_arrowUp(SortArrows::Image(SortArrows::Up)),
      m_arrowDown(SortArrows::Image(SortArrows::Down)),
      m_ownPrompt(std::make_unique<MessageBoxPrompt>(this)), m_prompt(m_ownPrompt.get())
{
    setModel(&m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setSortIndicatorShown(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    // A click sorts through HeaderClick by default; SetOnColumnClick may replace this, and the
    // empty check below makes a cleared handler do nothing.
    m_onColumnClick = [](TKelListView *sender, int column) {
        sender->HeaderClick(column);
    };
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_onColumnClick)
            m_onColumnClick(this, column);
    });
}

TKelListView::~TKelListView()
{
    // The find dialog is a child window; it goes before the rows it searches.
    delete m_findDialog;
}

void TKelListView::SetPrompt(Prompt *prompt)
{
    // Null falls back to the owned prompt, so m_prompt is never null and ShowFindMessage calls it
    // without a check.
    m_prompt = prompt ? prompt : m_ownPrompt.get();
}

void TKelListView::AddColumn(const QString &caption, int width, Qt::Alignment alignment)
{
    m_model.AppendColumn(caption, alignment);
    // Keeps one arrow state per column so that SetSortArrow can index m_arrows by any valid
    // column; a new column starts with no arrow (0).
    m_arrows.resize(std::size_t(ColumnCount()), 0);
    setColumnWidth(ColumnCount() - 1, width);
}

std::vector<int> TKelListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows need not come in row order, so the sort gives the row order SelectedRows
    // promises.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TKelListView::SelectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

int TKelListView::SortArrowOf(int column) const
{
    return IsValidColumn(column) ? m_arrows[std::size_t(column)] : 0;
}

void TKelListView::SetSortArrow(int column, int arrow)
{
    m_arrows[std::size_t(column)] = arrow;
    m_model.SetHeaderDecoration(column, arrow == 0  ? QVariant()
                                        : arrow > 0 ? QVariant(m_arrowUp)
                                                    : QVariant(m_arrowDown));
}

void TKelListView::RecordSortAndShowArrow(int column, bool ascending)
{
    // Clears the previous column's arrow unless it is the same column, which is redrawn next, or
    // is no longer a valid column.
    if (m_lastSortIndex != -1 && m_lastSortIndex != column && IsValidColumn(m_lastSortIndex))
        SetSortArrow(m_lastSortIndex, 0);
    m_lastSortAscending = ascending;
    m_lastSortIndex = column;
    SetSortArrow(column, ascending ? 1 : -1);
}

void TKelListView::Sort(int columnIndex, bool sortAscending)
{
    if (ColumnCount() == 0 || !IsValidColumn(columnIndex))
        return;
    RecordSortAndShowArrow(columnIndex, sortAscending);
    SortRows();
}

void TKelListView::RecordSort(int columnIndex, bool sortAscending)
{
    if (IsValidColumn(columnIndex))
        RecordSortAndShowArrow(columnIndex, sortAscending);
}

void TKelListView::SortAsIs()
{
    if (m_lastSortIndex < 0 || !IsValidColumn(m_lastSortIndex))
        return;
    Sort(m_lastSortIndex, m_lastSortAscending);
}

void TKelListView::HeaderClick(int column)
{
    if (!IsValidColumn(column))
        return;
    // Example: with column 1 sorted, a click on column 2 sorts ascending; a second click on column
    // 2 sorts descending, and a third sorts ascending again.
    const bool ascending = column != m_lastSortIndex || !m_lastSortAscending;
    RecordSortAndShowArrow(column, ascending);
    SortRows();
}

void TKelListView::SortRows()
{
    const int column = m_lastSortIndex;
    const bool ascending = m_lastSortAscending;
    // Without a custom hook, ResultRowSorter sorts the rows in place on the recorded column and
    // direction.
    if (!m_onCustomSort) {
        m_model.SortRowsInPlace([column, ascending](std::vector<ResultRow> &rows) {
            ResultRowSorter().Sort(rows, column, ascending);
        });
        return;
    }
    // The hook sees every pair; a text it leaves to the value comparison is parsed once,
    // when first needed, instead of at each of its comparisons.
    const ValueCompare valueCompare;
    // One lazily filled key per row, indexed by the row's offset from the first element of
    // m_model.Rows(); keyOf assumes that the comparator receives references to those elements and
    // not to copies.
    std::vector<std::optional<ValueCompare::Key>> keys(std::size_t(m_model.RowCount()));
    const ResultRow *firstRow = m_model.Rows().data();
    const auto keyOf = [&](const ResultRow &row) -> const ValueCompare::Key & {
        std::optional<ValueCompare::Key> &key = keys[std::size_t(&row - firstRow)];
        if (!key)
            key = valueCompare.MakeKey(row.ColumnText(column));
        return *key;
    };
    m_model.SortRows([&](const ResultRow &a, const ResultRow &b) {
        int res = 0;
        bool handled = false;
        m_onCustomSort(this, column, a.ColumnText(column), b.ColumnText(column), res, handled);
        if (!handled)
            res = ValueCompare::CompareKeys(keyOf(a), keyOf(b));
        // Negating the three-way result reverses the order for descending, so res = -1 (a before
        // b) becomes 1.
        return ascending ? res : -res;
    });
}

void TKelListView::NewFindDialog()
{
    // A new dialog restarts the search at row 0, and m_findOldStartPos = -1 marks that it has
    // found nothing yet.
    delete m_findDialog;
    m_findDialog = new TKelFindDialog(this);
    m_findStartPos = 0;
    m_findOldStartPos = -1;
    connect(m_findDialog, &TKelFindDialog::FindNextRequested, this, &TKelListView::RunFind);
}

void TKelListView::Find()
{
    NewFindDialog();
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void TKelListView::FindNext()
{
    // m_findDialog is a QPointer, so it reads null once the dialog is destroyed; with no dialog or
    // an empty text nothing happens.
    if (m_findDialog && !m_findDialog->FindText().isEmpty())
        RunFind();
}

void TKelListView::FindText(const QString &text)
{
    NewFindDialog();
    m_findDialog->SetFindText(text);
    RunFind();
}

void TKelListView::FindRefresh()
{
    const std::vector<int> selected = SelectedRows();
    // SelectedRows is sorted, so front() is the topmost selected row, and the next find starts
    // there, so that row can match again.
    m_findStartPos = selected.empty() ? 0 : selected.front();
}

bool TKelListView::RowMatches(const ResultRow &row, const QString &findText,
                              const QString &normalizedText)
{
    if (m_onCustomFind) {
        bool res = false;
        bool handled = false;
        m_onCustomFind(this, row, findText, res, handled);
        if (handled)
            return res;
    }
    // The bound is inclusive, so kSubItemCount + 1 column texts are tested, each normalized with
    // the same options as the find text.
    for (int column = 0; column <= ResultRow::kSubItemCount; ++column) {
        if (FindNormalizer::Normalize(row.ColumnText(column), m_findOptions)
                .contains(normalizedText))
            return true;
    }
    return false;
}

void TKelListView::RunFind()
{
    const QString findText = m_findDialog->FindText();
    const QString normalizedText = FindNormalizer::Normalize(findText, m_findOptions);
    int found = -1;
    // std::max guards against a negative start; the search runs forward only and never wraps back
    // to the top.
    for (int row = std::max(m_findStartPos, 0); row < m_model.RowCount(); ++row) {
        if (RowMatches(m_model.RowAt(row), findText, normalizedText)) {
            found = row;
            break;
        }
    }
    m_findDialog->close();
    if (found >= 0) {
        SelectFoundRow(found);
        m_findStartPos = found + 1;
        m_findOldStartPos = found + 1;
    } else if (m_findOldStartPos == -1) {
        m_findStartPos = 0;
        ShowFindMessage(u"Search string \"%1\" not found."_s.arg(findText));
    } else {
        ShowFindMessage(u"No more instances of \"%1\" found."_s.arg(findText));
    }
    setFocus();
}

void TKelListView::SelectFoundRow(int row)
{
    const QModelIndex index = m_model.index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    // A find hit emits Click as a mouse click does, so listeners react to the newly selected row.
    emit Click();
}

void TKelListView::ShowFindMessage(const QString &text)
{
    IgnoreResult(m_prompt->AskWithCaption(u"Search Results"_s, text, PromptButton::Ok,
                                          PromptIcon::Information),
                 "a message with one button: there is no answer to act on");
}

void TKelListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handling runs first, so the release has been processed before Click is emitted, and
    // only the left button emits it.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

} // namespace quarrix
