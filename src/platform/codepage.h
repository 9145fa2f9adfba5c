#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quarrix::platform {

/// The system's "ANSI" code page of this build: UTF-8 without loss. A byte that is not
/// part of a valid UTF-8 sequence decodes to U+DC80 + byte and encodes back to the same
/// byte, so any bytes decoded and encoded again come back identical.
QString AnsiDecode(QByteArrayView bytes);

/// Encodes text in the ANSI code page. U+DC80..U+DCFF give back their byte; any other
/// unpaired surrogate has no form and becomes '?', the system's default character.
QByteArray AnsiEncode(QStringView text);

/// The bytes of a path as the file system holds them. Names are decoded with
/// AnsiDecode when listed, so this gives back the exact bytes of any name, also one that
/// is not valid UTF-8 (which QFile::encodeName would change).
inline QByteArray EncodePath(QStringView path)
{
    return AnsiEncode(path);
}

/// Appends the decoded bytes to `out`, reusing its capacity (for hot loops).
void AnsiDecodeAppend(QByteArrayView bytes, QString &out);

} // namespace quarrix::platform
