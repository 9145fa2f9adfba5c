#pragma once

#include "commands/rowlist.h"

#include <QList>

namespace quarrix {

/// Rows held in a plain array, for the command line and the tests.
class PlainRowList : public RowList
{
public:
    PlainRowList() = default;
    explicit PlainRowList(QList<ResultRow> rows) : m_rows(std::move(rows)) {}

    int Count() const override;
    const ResultRow &At(int index) const override;
    void Update(int index, const ResultRow &row) override;
    void Remove(int index) override;

    const QList<ResultRow> &Rows() const { return m_rows; }

private:
    QList<ResultRow> m_rows;
};

} // namespace quarrix
