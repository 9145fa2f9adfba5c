#include "core/textlinereader.h"

#include "platform/regularfile.h"

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

TextLineReader::TextLineReader(qsizetype pieceSize, qsizetype longLineSize)
    : m_pieceSize(std::max<qsizetype>(1, pieceSize)),
      m_longLineSize(std::max<qsizetype>(1, longLineSize))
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
    return TextCodec::UnitAt(m_buffer, at, m_encoding);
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
        const bool broken = at < whole && !crMayContinue;
        if (broken && at - m_start <= m_longLineSize) {
            qsizetype length = unit;
            if (UnitAt(at) == u'\r' && at + unit < whole && UnitAt(at + unit) == u'\n')
                length += unit;
            line.text = QByteArrayView(m_buffer).sliced(m_start, at - m_start);
            line.lineBreak = QByteArrayView(m_buffer).sliced(at, length);
            line.continues = false;
            m_start = at + length;
            return true;
        }
        // A part of a long line leaves at least its last unit to the line's next
        // RawLine, unless the break follows.
        if (at - m_start > m_longLineSize && TakePart(line, whole, broken ? at : at - unit))
            return true;
        if (m_atEnd)
            return TakeLastLine(line);
        scanned = at - m_start; // kept relative: reading moves the unread bytes forward
        if (!ReadPiece(error))
            return false;
        scanned += m_start;
    }
}

// Gives the next part of a long line: about the long-line size, ending at the last
// character boundary before that, or after the first character when that alone is
// longer; the cut is at `lastCut` at the latest. False when no boundary is known yet.
bool TextLineReader::TakePart(RawLine &line, qsizetype textEnd, qsizetype lastCut)
{
    const qsizetype unit = UnitSize();
    const QByteArrayView bytes = QByteArrayView(m_buffer).sliced(m_start, textEnd - m_start);
    const qsizetype last = lastCut - m_start;
    const qsizetype wanted = std::min(last, std::max(unit, m_longLineSize / unit * unit));
    qsizetype cut = wanted;
    while (cut > 0 && !TextCodec::IsCharacterBoundary(bytes, cut, m_encoding))
        cut -= unit;
    if (cut <= 0) {
        cut = std::max(wanted, qsizetype(0)) + unit;
        while (cut <= last && !TextCodec::IsCharacterBoundary(bytes, cut, m_encoding))
            cut += unit;
        if (cut > last)
            return false;
    }
    line.text = bytes.first(cut);
    line.lineBreak = {};
    line.continues = true;
    m_start += cut;
    return true;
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
    line.continues = false;
    m_start = m_buffer.size();
    return text > 0;
}

} // namespace quarrix
