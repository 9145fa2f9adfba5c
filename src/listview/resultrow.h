#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace quarrix {

/// Sub-item positions of a result row, after its caption (the Name column).
enum ResultSubItem
{
    siDetails = 0,
    siSize,
    siDateModified,
    siLocation,
    siHitsCount,
    siHash
};

/// One line of the result list: the file name as caption, six sub-items and a check
/// mark. It keeps nothing else; a command rebuilds the full path from Location + name.
struct ResultRow
{
    static constexpr int kSubItemCount = 6;

    QString caption;
    std::array<QString, kSubItemCount> subItems;
    bool checked = false;

    /// The captions of the result list's seven columns (kResultColumns), in column order.
    static const QStringList &ColumnCaptions();

    /// Location with a trailing "/" ensured, followed by the caption.
    QString FullPath() const;
    /// The text of a column: the caption for 0, sub-item column-1 otherwise.
    const QString &ColumnText(int column) const;
};

} // namespace quarrix
