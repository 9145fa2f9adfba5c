#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <memory>

namespace quarrix {

/// What Copy Location puts on the clipboard: the full paths as text, one a line, and the
/// same paths as a URI list, so pasting into a file manager pastes the files themselves.
class LocationClipboard
{
public:
    /// The paths joined with CR LF, without a break after the last one.
    static QString Text(const QStringList &paths);
    /// `text/uri-list`: a `file://` URI a line, each ending in CR LF, built from the
    /// exact bytes of the name (a name that is not UTF-8 keeps its bytes).
    static QByteArray UriList(const QStringList &paths);
    /// Both forms in one clipboard item.
    static std::unique_ptr<QMimeData> MimeData(const QStringList &paths);
};

} // namespace quarrix
