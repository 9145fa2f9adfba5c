#pragma once

#include "core/textcodec.h"
#include "platform/filetransfer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quarrix {

/// How a line ended in its file. A line that ended the file without a break has None.
enum class LineBreak : quint8
{
    None,
    CrLf,
    Lf,
    Cr
};

/// A text file as lines: its encoding, each line's text and each line's own break.
struct TextFileContent
{
    TextEncoding encoding = TextEncoding::Ansi;
    QStringList lines;
    QList<LineBreak> breaks; ///< same length as `lines`
    /// The odd last byte of a UTF-16 file, which is no character: kept apart from the
    /// lines and written back as it was.
    QByteArray oddLastByte;

    /// Appends a line; a line added without a known break gets LF.
    void AppendLine(const QString &text, LineBreak lineBreak = LineBreak::Lf);
};

/// Reading and writing of whole text files, keeping encoding, byte-order mark and
/// line breaks, so a file read and written unchanged stays byte-identical.
class TextFile
{
public:
    /// Cuts text at CR LF, lone CR and lone LF. A break at the very end makes no empty
    /// last line; an empty text has no lines.
    static void SplitLines(QStringView text, TextFileContent &content);

    /// Text file bytes as lines: the encoding by the byte-order mark, else ANSI.
    static TextFileContent Parse(QByteArrayView bytes);

    /// The bytes of a whole regular file; on failure returns nothing and sets `error`.
    static std::optional<QByteArray> ReadBytes(const QString &path, QString *error = nullptr);

    /// Reads a whole file; on failure returns nothing and sets `error`.
    static std::optional<TextFileContent> Read(const QString &path, QString *error = nullptr);

    /// The bytes of the content: byte-order mark, then every line with its own break
    /// (a line without one that is not the last gets LF).
    static QByteArray Serialize(const TextFileContent &content);

    /// Replaces the file with the content atomically (temporary file, flush, rename).
    /// A symbolic link is followed and its target rewritten; a file with several hard
    /// links is rewritten in place; a file the user may not write is left alone and
    /// reported as an error. `copyOfOld` names a flushed copy of the old content (the
    /// backup copy just made), which then serves as the recovery copy of a rewrite in
    /// place.
    static bool Write(const QString &path, const TextFileContent &content, QString *error = nullptr,
                      const QString &copyOfOld = {});

    /// Whether Write would try to rewrite the file: false (with the reason in `error`)
    /// for an existing file, or link target, the user may not write.
    static bool MayRewrite(const QString &path, QString *error = nullptr);

    /// Writes bytes with the same rules as Write.
    static bool WriteBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                           const QString &copyOfOld = {});

    /// Writes `size` bytes made in pieces from the old content with the same rules as
    /// Write (see platform::WriteFileReplacingFrom).
    static bool WriteFrom(const QString &path, qint64 size, const platform::PiecesFromOld &pieces,
                          QString *error = nullptr, const QString &copyOfOld = {});
};

} // namespace quarrix
