#pragma once

#include "core/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace quarrix {

/// One line of a text file as its bytes, its text and its break apart (the break is
/// empty for a last line that ends without one).
struct RawLine
{
    QByteArrayView text;
    QByteArrayView lineBreak;
};

/// Reads a text file line by line in pieces, so that memory stays of the order of the
/// longest line plus one piece, whatever the file's size. Lines are cut as
/// TextFile::SplitLines cuts them (CR LF, lone CR, lone LF), on the bytes of the file's
/// encoding: no byte of a line break can be part of a character, so each line decodes
/// on its own as the whole text would.
class TextLineReader
{
public:
    static constexpr qsizetype kDefaultPieceSize = 128 * 1024;

    explicit TextLineReader(qsizetype pieceSize = kDefaultPieceSize);
    TextLineReader(const TextLineReader &) = delete;
    TextLineReader &operator=(const TextLineReader &) = delete;

    /// Opens a regular file and reads its byte-order mark; false with `error` set.
    bool Open(const QString &path, QString *error = nullptr);
    TextEncoding Encoding() const { return m_encoding; }
    /// The byte-order mark as it stands in the file.
    QByteArray Bom() const { return TextCodec::Bom(m_encoding); }
    /// The next line, valid until the following call. False at the end of the file or
    /// on a read error (then `error` is set).
    bool Next(RawLine &line, QString *error = nullptr);
    /// After the last line: the odd last byte of a UTF-16 file, which is no character.
    QByteArrayView Tail() const { return m_tail; }

private:
    qsizetype UnitSize() const { return TextCodec::IsUtf16(m_encoding) ? 2 : 1; }
    char16_t UnitAt(qsizetype at) const;
    qsizetype FindBreak(qsizetype from, qsizetype end) const;
    bool ReadPiece(QString *error);
    bool TakeLastLine(RawLine &line);

    QFile m_file;
    qsizetype m_pieceSize;
    TextEncoding m_encoding = TextEncoding::Ansi;
    QByteArray m_buffer;
    qsizetype m_start = 0; ///< where the next line starts in `m_buffer`
    bool m_atEnd = false;
    QByteArray m_tail;
};

} // namespace quarrix
