#pragma once

#include "listview/resultrow.h"

#include <QAbstractItemModel>
#include <QVariant>
#include <functional>
#include <vector>

namespace quarrix {

/// The rows of a result list as a flat item model: column 0 shows the caption and the
/// check mark (Qt::CheckStateRole), columns 1 to 6 the sub-items. The rows are held as
/// plain ResultRows; filling the list hands over a whole vector at once, so a search
/// of many files costs one model reset, not one signal per row.
class ResultRowModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    /// Three-way comparison of two rows for a sort: negative, 0 or positive.
    using RowCompare = std::function<int(const ResultRow &, const ResultRow &)>;

    explicit ResultRowModel(QObject *parent = nullptr);

    /// Appends a column: the caption, then the caption (0) or sub-items (1 to 6) in it.
    void AppendColumn(const QString &caption,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    /// Any value for Qt::DecorationRole of a header (the sort arrow), or an empty one.
    void SetHeaderDecoration(int column, const QVariant &decoration);

    /// Replaces every row.
    void SetRows(std::vector<ResultRow> rows);
    void AppendRow(ResultRow row);
    /// Replaces one row's cells and check mark.
    void UpdateRow(int row, ResultRow value);
    void RemoveRowAt(int row);
    void Clear();
    const std::vector<ResultRow> &Rows() const { return m_rows; }
    const ResultRow &RowAt(int row) const { return m_rows[std::size_t(row)]; }
    int RowCount() const { return int(m_rows.size()); }

    void SetChecked(int row, bool checked);
    int CheckedCount() const;

    /// Reorders the rows by `compare` (stable: rows that compare equal keep their order).
    /// `compare` is given the rows in place, so a row's offset in Rows() names it for the
    /// whole sort. Persistent indexes (selection, current row) follow their rows.
    void SortRows(const RowCompare &compare);
    /// Reorders the rows with a sorter that moves them around in place. Persistent
    /// indexes follow rows of the same full path.
    void SortRowsInPlace(const std::function<void(std::vector<ResultRow> &)> &sorter);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Column
    {
        QString caption;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QVariant decoration;
    };

    bool IsValidColumn(int column) const { return column >= 0 && column < int(m_columns.size()); }
    void MovePersistentIndexes(const std::vector<int> &newRowOfOldRow);

    std::vector<Column> m_columns;
    std::vector<ResultRow> m_rows;
};

} // namespace quarrix
