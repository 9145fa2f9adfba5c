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

/// Whether the bytes may be cut before the byte at `at` so that decoding the two sides
/// one after the other gives the text that decoding them together gives: no valid
/// sequence spans the cut. A sequence that the bytes after the end of `bytes`, not known
/// yet, could complete across the cut counts as spanning it.
bool IsAnsiCharacterBoundary(QByteArrayView bytes, qsizetype at);

} // namespace quarrix::platform
