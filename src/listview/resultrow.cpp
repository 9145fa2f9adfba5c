#include "listview/resultrow.h"

#include "core/pathhelpers.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

const QStringList &ResultRow::ColumnCaptions()
{
    static const QStringList captions = {u"Name"_s,          u"Details"_s,  u"Size"_s,
                                         u"Date Modified"_s, u"Location"_s, u"Hits Count"_s,
                                         u"Hash"_s};
    return captions;
}

QString ResultRow::FullPath() const
{
    return PathHelpers::JoinLocation(subItems[siLocation], caption);
}

const QString &ResultRow::ColumnText(int column) const
{
    return column == 0 ? caption : subItems[std::size_t(column - 1)];
}

} // namespace quarrix
