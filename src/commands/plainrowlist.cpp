/*
 * Answers each RowList call straight from the held QList, with no checks of its own.
 */
#include "commands/plainrowlist.h"

namespace quarrix {

int PlainRowList::Count() const
{
    return int(m_rows.size());
}

const ResultRow &PlainRowList::At(int index) const
{
    return m_rows.at(index);
}

void PlainRowList::Update(int index, const ResultRow &row)
{
    m_rows[index] = row;
}

void PlainRowList::Remove(int index)
{
    m_rows.removeAt(index);
}

} // namespace quarrix
