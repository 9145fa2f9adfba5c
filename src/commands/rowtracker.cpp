/*
 * Tracks the rows a run started with by full path. IndexOf tries the expected index first, then a
 * cached path-to-index map. Only when both miss does it rebuild the map from the current list.
 */
#include "commands/rowtracker.h"

namespace quarrix {

RowTracker::RowTracker(const RowList &rows) : m_rows(rows)
{
    m_paths.reserve(rows.Count());
    for (int index = 0; index < rows.Count(); ++index)
        m_paths.append(rows.At(index).FullPath());
}

int RowTracker::IndexOf(int number, int expected)
{
    const QString &path = m_paths[number];
    if (IsAt(expected, path))
        return expected;
    int index = m_indexOfPath.value(path, -1);
    if (IsAt(index, path))
        return index;
    IndexPaths();
    index = m_indexOfPath.value(path, -1);
    return IsAt(index, path) ? index : -1;
}

bool RowTracker::IsAt(int index, const QString &path) const
{
    return index >= 0 && index < m_rows.Count() && m_rows.At(index).FullPath() == path;
}

void RowTracker::IndexPaths()
{
    m_indexOfPath.clear();
    // Walking backward lets the lowest index win when two rows share a path.
    for (int index = m_rows.Count() - 1; index >= 0; --index)
        m_indexOfPath.insert(m_rows.At(index).FullPath(), index);
}

} // namespace quarrix
