#include "core/textlinereader.h"

#include "platform/regularfile.h"

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

TextLineReader::TextLineReader(qsizetype pieceSize) : m_pieceSize(std::max<qsizetype>(1, pieceSize))
{}

bool TextLineReader::Open(const QString &path, QString *error)
{
    m_file.setFileName(path);
    if (!platform::OpenRegularFileForReading(m_file, error))
        return false;
    while (!m_atEnd && m_buffer.size() < 3) {
        if (!ReadPiece(error))
            return false;
    }
    m_encoding = TextCodec::DetectEncoding(m_buffer);
    m_start = TextCodec::BomLength(m_encoding);
    return true;
}

char16_t TextLineReader::UnitAt(qsizetype at) const
{
    const auto byte = [this](qsizetype i) {
        return char16_t(static_cast<unsigned char>(m_buffer[i]));
    };
    switch (m_encoding) {
    case TextEncoding::Utf16LE:
        return char16_t(byte(at) | (byte(at + 1) << 8));
    case TextEncoding::Utf16BE:
        return char16_t((byte(at) << 8) | byte(at + 1));
    case TextEncoding::Ansi:
    case TextEncoding::Utf8:
        break;
    }
    return byte(at);
}

// The offset of the first CR or LF unit in [from, end), else `end`.
qsizetype TextLineReader::FindBreak(qsizetype from, qsizetype end) const
{
    const qsizetype unit = UnitSize();
    if (unit == 1) {
        // LF first, then CR only before it, so that no byte is looked at twice.
        const char *data = m_buffer.constData();
        const void *lf = std::memchr(data + from, '\n', size_t(end - from));
        const qsizetype lfAt = lf ? static_cast<const char *>(lf) - data : end;
        const void *cr = std::memchr(data + from, '\r', size_t(lfAt - from));
        return cr ? static_cast<const char *>(cr) - data : lfAt;
    }
    for (qsizetype at = from; at < end; at += unit) {
        const char16_t c = UnitAt(at);
        if (c == u'\n' || c == u'\r')
            return at;
    }
    return end;
}

// Appends the next piece of the file, dropping the lines already given first.
bool TextLineReader::ReadPiece(QString *error)
{
    m_buffer.remove(0, m_start);
    m_start = 0;
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + m_pieceSize);
    const qint64 got = m_file.read(m_buffer.data() + had, m_pieceSize);
    if (got < 0) {
        if (error)
            *error = u"read "_s + m_file.fileName() + u": "_s + m_file.errorString();
        return false;
    }
    m_buffer.resize(had + got);
    m_atEnd = got == 0;
    return true;
}

bool TextLineReader::Next(RawLine &line, QString *error)
{
    const qsizetype unit = UnitSize();
    qsizetype scanned = m_start;
    for (;;) {
        const qsizetype whole = m_start + (m_buffer.size() - m_start) / unit * unit;
        const qsizetype at = FindBreak(scanned, whole);
        // A CR at the end of what was read may be the first half of a CR LF.
        const bool crMayContinue = at + unit == whole && !m_atEnd && UnitAt(at) == u'\r';
        if (at < whole && !crMayContinue) {
            qsizetype length = unit;
            if (UnitAt(at) == u'\r' && at + unit < whole && UnitAt(at + unit) == u'\n')
                length += unit;
            line.text = QByteArrayView(m_buffer).sliced(m_start, at - m_start);
            line.lineBreak = QByteArrayView(m_buffer).sliced(at, length);
            m_start = at + length;
            return true;
        }
        if (m_atEnd)
            return TakeLastLine(line);
        scanned = at - m_start; // kept relative: reading moves the unread bytes forward
        if (!ReadPiece(error))
            return false;
        scanned += m_start;
    }
}

// At the end of the file: what follows the last break is a line without one, but for
// the odd last byte of UTF-16 text.
bool TextLineReader::TakeLastLine(RawLine &line)
{
    const qsizetype rest = m_buffer.size() - m_start;
    if (rest == 0)
        return false;
    const qsizetype text = rest / UnitSize() * UnitSize();
    m_tail = m_buffer.sliced(m_start + text);
    line.text = QByteArrayView(m_buffer).sliced(m_start, text);
    line.lineBreak = {};
    m_start = m_buffer.size();
    return text > 0;
}

} // namespace quarrix
