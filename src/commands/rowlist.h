#pragma once

#include "listview/resultrow.h"

namespace quarrix {

/// The rows a file command walks, in list order. The window's list model and a plain
/// array (command line, tests) both offer this, so the commands edit either the same way.
class RowList
{
public:
    virtual ~RowList() = default;

    virtual int Count() const = 0;
    virtual const ResultRow &At(int index) const = 0;
    /// Replaces the row at the index (its Hash or check mark changed).
    virtual void Update(int index, const ResultRow &row) = 0;
    /// Removes the row; the rows after it move up by one.
    virtual void Remove(int index) = 0;
};

} // namespace quarrix
