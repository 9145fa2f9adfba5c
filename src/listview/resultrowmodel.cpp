/*
 * Holds result rows and column descriptors as a flat table model. Each edit of the rows sends the
 * matching begin/end pair or dataChanged. data() reads a cell through ResultRow::ColumnText, so
 * column k shows the row's column k text. Columns exist only after AppendColumn has added them.
 * Both sorts reorder m_rows between layoutAboutToBeChanged and layoutChanged and move the
 * persistent indexes: SortRows by old row offset, SortRowsInPlace by full path.
 */
#include "listview/resultrowmodel.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace quarrix {

ResultRowModel::ResultRowModel(QObject *parent) : QAbstractItemModel(parent) {}

void ResultRowModel::AppendColumn(const QString &caption, Qt::Alignment alignment)
{
    // At most kSubItemCount + 1 columns, the caption and six sub-items; further calls do nothing.
    if (m_columns.size() > std::size_t(ResultRow::kSubItemCount))
        return;
    beginInsertColumns({}, columnCount(), columnCount());
    m_columns.push_back(Column{caption, alignment, {}});
    endInsertColumns();
}

void ResultRowModel::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    if (!IsValidColumn(column))
        return;
    m_columns[std::size_t(column)].alignment = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // No dataChanged is sent on an empty list, where index(0, column) would be invalid.
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(RowCount() - 1, column), {Qt::TextAlignmentRole});
}

void ResultRowModel::SetHeaderDecoration(int column, const QVariant &decoration)
{
    if (!IsValidColumn(column))
        return;
    m_columns[std::size_t(column)].decoration = decoration;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ResultRowModel::SetRows(std::vector<ResultRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ResultRowModel::AppendRow(ResultRow row)
{
    beginInsertRows({}, RowCount(), RowCount());
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void ResultRowModel::UpdateRow(int row, ResultRow value)
{
    if (row < 0 || row >= RowCount())
        return;
    m_rows[std::size_t(row)] = std::move(value);
    // Every cell of the row may differ, so the whole row is reported.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultRowModel::RemoveRowAt(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void ResultRowModel::Clear()
{
    SetRows({});
}

void ResultRowModel::SetChecked(int row, bool checked)
{
    // An unchanged mark sends no signal.
    if (row < 0 || row >= RowCount() || m_rows[std::size_t(row)].checked == checked)
        return;
    m_rows[std::size_t(row)].checked = checked;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

int ResultRowModel::CheckedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const ResultRow &row) { return row.checked; }));
}

void ResultRowModel::SortRows(const RowCompare &compare)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(m_rows[std::size_t(a)], m_rows[std::size_t(b)]) < 0;
    });
    std::vector<ResultRow> sorted;
    sorted.reserve(m_rows.size());
    // The inverse of order, for the persistent indexes: order [2, 0, 1] gives newRowOfOldRow [1,
    // 2, 0], so an index on old row 0 moves to row 1.
    std::vector<int> newRowOfOldRow(m_rows.size());
    for (std::size_t newRow = 0; newRow < order.size(); ++newRow) {
        sorted.push_back(std::move(m_rows[std::size_t(order[newRow])]));
        newRowOfOldRow[std::size_t(order[newRow])] = int(newRow);
    }
    m_rows = std::move(sorted);
    // Runs with the row count unchanged, so every old row offset still yields a valid index.
    MovePersistentIndexes(newRowOfOldRow);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultRowModel::SortRowsInPlace(const std::function<void(std::vector<ResultRow> &)> &sorter)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The sorter moves rows without telling where; the few rows that persistent indexes
    // point at (selection, current row) are found again by their full path afterwards.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<QString> paths;
    QHash<QString, int> newRowOfPath;
    for (const QModelIndex &cell : persistent) {
        paths.push_back(m_rows[std::size_t(cell.row())].FullPath());
        // -1 marks a path not yet found after the sort.
        newRowOfPath.insert(paths.back(), -1);
    }
    sorter(m_rows);
    // Without persistent indexes there is nothing to move.
    if (!persistent.isEmpty()) {
        for (int row = 0; row < RowCount(); ++row) {
            const auto found = newRowOfPath.find(m_rows[std::size_t(row)].FullPath());
            // Only the first row with a path is kept, so indexes of rows with the same full path
            // all land on that first row.
            if (found != newRowOfPath.end() && found.value() < 0)
                found.value() = row;
        }
        QModelIndexList to;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const int newRow = newRowOfPath.value(paths[i], -1);
            // An index whose path no longer appears becomes invalid; every other index keeps its
            // column.
            to.append(newRow < 0 ? QModelIndex()
                                 : index(newRow, persistent[qsizetype(i)].column()));
        }
        changePersistentIndexList(persistent, to);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultRowModel::MovePersistentIndexes(const std::vector<int> &newRowOfOldRow)
{
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &cell : from)
        to.append(index(newRowOfOldRow[std::size_t(cell.row())], cell.column()));
    changePersistentIndexList(from, to);
}

QModelIndex ResultRowModel::index(int row, int column, const QModelIndex &parent) const
{
    // A flat list: a valid parent or an out-of-range cell gives an invalid index.
    if (parent.isValid() || row < 0 || row >= RowCount() || !IsValidColumn(column))
        return {};
    return createIndex(row, column);
}

QModelIndex ResultRowModel::parent(const QModelIndex &) const
{
    return {};
}

int ResultRowModel::rowCount(const QModelIndex &parent) const
{
    // No row has children.
    return parent.isValid() ? 0 : RowCount();
}

int ResultRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ResultRow &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip shows the same text as the cell.
        return row.ColumnText(index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[std::size_t(index.column())].alignment);
    default:
        return {};
    }
}

bool ResultRowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0 ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any state other than Checked clears the mark, so a partial check reads as unchecked; true is
    // returned even when the mark was already so.
    SetChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags ResultRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Cells are never editable; only column 0 can be checked.
    if (index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant ResultRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers carry data.
    if (orientation != Qt::Horizontal || !IsValidColumn(section))
        return {};
    const Column &column = m_columns[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.caption;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    case Qt::DecorationRole:
        return column.decoration;
    default:
        return {};
    }
}

} // namespace quarrix
