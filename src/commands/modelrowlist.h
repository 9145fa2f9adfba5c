#pragma once

#include "commands/rowlist.h"

namespace quarrix {

class ResultRowModel;

/// The rows of the window's result list as the file commands see them; changes go
/// through the model, so the list shows them at once.
class ModelRowList : public RowList
{
public:
    explicit ModelRowList(ResultRowModel &model) : m_model(model) {}

    int Count() const override;
    const ResultRow &At(int index) const override;
    void Update(int index, const ResultRow &row) override;
    void Remove(int index) override;

private:
    ResultRowModel &m_model;
};

} // namespace quarrix
