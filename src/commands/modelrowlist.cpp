/*
 * Adapts ResultRowModel to the RowList interface by passing each call, with its index unchanged,
 * to the model; no bounds are checked here.
 */
#include "commands/modelrowlist.h"

#include "listview/resultrowmodel.h"

namespace quarrix {

int ModelRowList::Count() const
{
    return m_model.RowCount();
}

const ResultRow &ModelRowList::At(int index) const
{
    return m_model.RowAt(index);
}

void ModelRowList::Update(int index, const ResultRow &row)
{
    m_model.UpdateRow(index, row);
}

void ModelRowList::Remove(int index)
{
    m_model.RemoveRowAt(index);
}

} // namespace quarrix
