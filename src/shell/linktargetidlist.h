#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace quarrix {

/// The path a shortcut's item list (LinkTargetIDList) names, when it is made of
/// file-system items: a drive item ("C:\") followed by folder and file items, each
/// taken by its long name where its extension block holds one. Items of other kinds
/// (the computer, special folders) add nothing. Every read is bounded by the list.
class LinkTargetIdList
{
public:
    /// The path, or nothing when the list is damaged or names no file-system path.
    static std::optional<QString> Path(QByteArrayView idList);
};

} // namespace quarrix
