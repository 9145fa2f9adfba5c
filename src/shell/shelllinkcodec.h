#pragma once

#include "core/exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quarrix {

/// The fields of a shortcut (.lnk) file this program reads and writes.
struct ShellLinkData
{
    quint32 fileAttributes = 0;
    quint64 creationTime = 0; ///< FILETIME of the target
    quint64 accessTime = 0;
    quint64 writeTime = 0;
    quint32 fileSize = 0;
    qint32 iconIndex = 0;
    quint32 showCommand = 0;
    quint16 hotKey = 0; ///< low byte: virtual key; high byte: HOTKEYF_* modifiers
    QString target;     ///< as the shortcut names it: a Windows or a POSIX path
    QString description;
    QString relativePath;
    QString workingDir;
    QString arguments;
    QString iconLocation;

    bool operator==(const ShellLinkData &) const = default;
};

/// Reader and writer of the Shell Link binary format: the header, the target's item
/// list (file-system items), the LinkInfo (local base path with common path suffix, or
/// a network share) and the string data, in Unicode or ANSI. Extra data blocks are
/// skipped. Every length and offset is checked against the buffer before use, so
/// damaged or hostile input gives an error, never a read outside the buffer; each text
/// keeps at most kMaxTextLength characters.
class ShellLinkCodec
{
public:
    static constexpr qsizetype kMaxTextLength = 260;

    static Result<ShellLinkData> Parse(QByteArrayView bytes);
    /// The shortcut in Unicode form with a LinkInfo holding the target as its local
    /// base path (when there is a target). Parse gives the same fields back.
    static QByteArray Serialize(const ShellLinkData &link);
};

} // namespace quarrix
