#pragma once

#include "core/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace quarrix {

/// One line of a text file as its bytes, its text and its break apart (the break is
/// empty for a last line that ends without one), or a part of a long line.
struct RawLine
{
    QByteArrayView text;
    QByteArrayView lineBreak;
    /// The line goes on in the next RawLine: `text` is a part of a line longer than the
    /// reader's long-line size, without a break, cut where a character ends.
    bool continues = false;
};

/// Reads a text file line by line in pieces, so that memory stays of the order of the
/// longest line plus one piece, whatever the file's size. Lines are cut as
/// TextFile::SplitLines cuts them (CR LF, lone CR, lone LF), on the bytes of the file's
/// encoding: no byte of a line break can be part of a character, so each line decodes
/// on its own as the whole text would. A line longer than the long-line size is given
/// in parts of at most about that size, each cut at a character boundary of the
/// encoding (TextCodec::IsCharacterBoundary), so that memory stays of the order of a
/// long-line size plus a piece however long a line is, and each part decodes on its own
/// to its share of the line's text.
class TextLineReader
{
public:
    static constexpr qsizetype kDefaultPieceSize = 128 * 1024;
    static constexpr qsizetype kDefaultLongLineSize = 1024 * 1024;

    explicit TextLineReader(qsizetype pieceSize = kDefaultPieceSize,
                            qsizetype longLineSize = kDefaultLongLineSize);
    TextLineReader(const TextLineReader &) = delete;
    TextLineReader &operator=(const TextLineReader &) = delete;

    /// Opens a regular file and reads its byte-order mark; false with `error` set.
    bool Open(const QString &path, QString *error = nullptr);
    TextEncoding Encoding() const { return m_encoding; }
    /// The byte-order mark as it stands in the file.
    QByteArray Bom() const { return TextCodec::Bom(m_encoding); }
    /// The next line, or part of a long line, valid until the following call. False at
    /// the end of the file or on a read error (then `error` is set). After a part that
    /// `continues`, a further RawLine always comes: the line's last part with its break.
    bool Next(RawLine &line, QString *error = nullptr);
    /// After the last line: the odd last byte of a UTF-16 file, which is no character.
    QByteArrayView Tail() const { return m_tail; }

private:
    qsizetype UnitSize() const { return TextCodec::IsUtf16(m_encoding) ? 2 : 1; }
    char16_t UnitAt(qsizetype at) const;
    qsizetype FindBreak(qsizetype from, qsizetype end) const;
    bool ReadPiece(QString *error);
    bool TakePart(RawLine &line, qsizetype textEnd, qsizetype lastCut);
    bool TakeLastLine(RawLine &line);

    QFile m_file;
    qsizetype m_pieceSize;
    qsizetype m_longLineSize;
    TextEncoding m_encoding = TextEncoding::Ansi;
    QByteArray m_buffer;
    qsizetype m_start = 0; ///< where the next line starts in `m_buffer`
    bool m_atEnd = false;
    QByteArray m_tail;
};

} // namespace quarrix
