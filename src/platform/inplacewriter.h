#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace quarrix::platform {

/// Writes new content into an existing file itself (same inode, so every name of it, its
/// owner, mode and extended attributes stay). This alone is not safe against a crash:
/// callers keep a recovery copy first (see FileJournal).
class InPlaceWriter
{
public:
    /// Gives the file the bytes: room is reserved first where the file system can (so
    /// a full disk fails before anything is written), the bytes are written, the rest
    /// cut off and the file flushed. The error names the path and the failed operation.
    static bool Write(const QString &path, QByteArrayView bytes, QString *error = nullptr);
    /// The same with bytes given in pieces by `next` (an empty piece ends them; false
    /// fails, its error set by `next`); `size` is the room to reserve.
    static bool WritePieces(const QString &path, qint64 size,
                            const std::function<bool(QByteArrayView &piece)> &next,
                            QString *error = nullptr);
    /// The same with the bytes of another file, read in pieces.
    static bool WriteFrom(const QString &path, const QString &source, QString *error = nullptr);
};

} // namespace quarrix::platform
