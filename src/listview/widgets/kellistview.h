#pragma once

#include "core/prompt.h"
#include "listview/findnormalizer.h"
#include "listview/resultrowmodel.h"
#include "listview/widgets/kelfinddialog.h"

#include <QIcon>
#include <QPointer>
#include <QTreeView>
#include <functional>
#include <memory>

namespace quarrix {

/// The result list: a report view of ResultRows with check boxes, several rows
/// selectable, whole-row selection and read-only cells. It sorts by any column
/// with the value comparison (dates, numbers, dotted four-part numbers, else
/// text), shows a grey arrow in the header of the sorted column and sorts on a
/// header click (again on the same header: the other way round). Its find
/// selects the next row holding a text.
class TKelListView : public QTreeView
{
    Q_OBJECT

public:
    /// Compares the texts of two rows in a column; leaving `handled` false falls
    /// back to the value comparison.
    using TKelOnCustomSort =
        std::function<void(TKelListView *sender, int columnIndex, const QString &str1,
                           const QString &str2, int &res, bool &handled)>;
    /// Decides whether a row matches the find text; leaving `handled` false falls
    /// back to the plain test.
    using TKelOnCustomFind = std::function<void(TKelListView *sender, const ResultRow &item,
                                                const QString &findText, bool &res, bool &handled)>;
    using TColumnClickEvent = std::function<void(TKelListView *sender, int column)>;

    explicit TKelListView(QWidget *parent = nullptr);
    ~TKelListView() override;

    ResultRowModel &Items() { return m_model; }
    const ResultRowModel &Items() const { return m_model; }
    /// Appends a column; columns are set up before rows are added.
    void AddColumn(const QString &caption, int width,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    int ColumnCount() const { return m_model.columnCount(); }
    /// The rows of the selection, in row order.
    std::vector<int> SelectedRows() const;
    int SelectedCount() const;

    TFindOptions FindOptions() const { return m_findOptions; }
    void SetFindOptions(TFindOptions options) { m_findOptions = options; }
    void SetOnCustomSort(TKelOnCustomSort handler) { m_onCustomSort = std::move(handler); }
    void SetOnCustomFind(TKelOnCustomFind handler) { m_onCustomFind = std::move(handler); }
    /// Replaces the header-click sorting by another handler (an empty one does
    /// nothing).
    void SetOnColumnClick(TColumnClickEvent handler) { m_onColumnClick = std::move(handler); }
    /// Shows the find's messages ("not found"); null gives back the list's own message
    /// boxes. Not owned.
    void SetPrompt(Prompt *prompt);

    bool LastSortAscending() const { return m_lastSortAscending; }
    int LastSortIndex() const { return m_lastSortIndex; }
    /// The arrow shown in a column's header: 1 up, -1 down, 0 none.
    int SortArrowOf(int column) const;

    void Sort(int columnIndex, bool sortAscending);
    /// Records a sort state and shows its arrow without reordering: for rows that
    /// were put into that order before they were handed to the list.
    void RecordSort(int columnIndex, bool sortAscending);
    void SortAsIs();
    void Find();
    void FindNext();
    void FindText(const QString &text);
    void FindRefresh();
    TKelFindDialog *FindDialog() const { return m_findDialog; }

signals:
    /// A click anywhere on the list, and a row selected by the find.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void HeaderClick(int column);
    bool IsValidColumn(int column) const { return column >= 0 && column < ColumnCount(); }
    void SetSortArrow(int column, int arrow);
    void RecordSortAndShowArrow(int column, bool ascending);
    void SortRows();
    void NewFindDialog();
    void RunFind();
    bool RowMatches(const ResultRow &row, const QString &findText, const QString &normalizedText);
    void SelectFoundRow(int row);
    void ShowFindMessage(const QString &text);

    ResultRowModel m_model;
    QIcon m_arrowUp;
    QIcon m_arrowDown;
    std::vector<int> m_arrows; ///< per column: 1 up, -1 down, 0 none
    QPointer<TKelFindDialog> m_findDialog;
    int m_findOldStartPos = -1;
    TFindOptions m_findOptions = foIgnoreAccentedChars;
    int m_findStartPos = 0;
    bool m_lastSortAscending = true;
    int m_lastSortIndex = -1;
    TKelOnCustomFind m_onCustomFind;
    TKelOnCustomSort m_onCustomSort;
    TColumnClickEvent m_onColumnClick;
    std::unique_ptr<Prompt> m_ownPrompt;
    Prompt *m_prompt = nullptr;
};

} // namespace quarrix
