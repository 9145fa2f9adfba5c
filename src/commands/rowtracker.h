#pragma once

#include "commands/rowlist.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace quarrix {

/// The rows of a run as they were when it started, found again by their full path
/// wherever the list has put them since: the window handles events between files, and a
/// header click re-sorts the list, the Clear command empties it. A row keeps its
/// identity for the whole run, so none is skipped or met twice.
class RowTracker
{
public:
    /// Takes the full path of every row of the list as it is now.
    explicit RowTracker(const RowList &rows);

    /// The number of rows at the start.
    int Count() const { return int(m_paths.size()); }
    /// The index the row `number` (its place at the start) has now, or -1 when it has
    /// left the list. `expected` is where it should be when nothing moved; looking there
    /// first keeps an undisturbed run at one comparison a row.
    int IndexOf(int number, int expected);

private:
    bool IsAt(int index, const QString &path) const;
    void IndexPaths();

    const RowList &m_rows;
    QStringList m_paths;
    /// Rows by full path, made when a row was not where it was expected; checked before
    /// each use, as the list may have moved again.
    QHash<QString, int> m_indexOfPath;
};

} // namespace quarrix
