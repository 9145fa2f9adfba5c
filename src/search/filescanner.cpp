#include "search/filescanner.h"

#include "core/textcodec.h"
#include "platform/regularfilereader.h"
#include "search/linetester.h"
#include "search/literalsearch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quarrix {

namespace {

using platform::RegularFileReader;

constexpr qsizetype kMinBufferBytes = 4096;

// Hands out the bytes of an ANSI or UTF-8 file as they are.
class ByteSource
{
public:
    explicit ByteSource(RegularFileReader &reader) : m_reader(reader) {}

    /// Reads up to `room` units; -1 on a read error. `atEnd` tells whether the file ended.
    qsizetype Read(char *dst, qsizetype room, bool &atEnd)
    {
        const qint64 got = m_reader.Read(dst, room);
        atEnd = got < room;
        return got;
    }

    /// Reads on from the given unit of the text (a byte offset in the file).
    bool Seek(qint64 unit) { return m_reader.Seek(unit); }

private:
    RegularFileReader &m_reader;
};

// Turns the bytes of a UTF-16 file into code units of this machine's byte order. A
// trailing odd byte decodes to U+FFFD, as in a whole-file read.
class Utf16Source
{
public:
    Utf16Source(RegularFileReader &reader, bool bigEndian, qint64 bomBytes)
        : m_reader(reader), m_bigEndian(bigEndian), m_bomBytes(bomBytes)
    {}

    /// Reads on from the given code unit of the text.
    bool Seek(qint64 unit)
    {
        m_oddByte = -1;
        return m_reader.Seek(m_bomBytes + unit * 2);
    }

    qsizetype Convert(QByteArrayView bytes, bool atEnd, char16_t *dst)
    {
        const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
        const qsizetype units = bytes.size() / 2;
        for (qsizetype i = 0; i < units; ++i) {
            const unsigned char a = src[2 * i];
            const unsigned char b = src[2 * i + 1];
            dst[i] = m_bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
        }
        m_oddByte = -1;
        if (bytes.size() % 2 == 0)
            return units;
        if (atEnd) {
            dst[units] = 0xFFFD;
            return units + 1;
        }
        m_oddByte = src[bytes.size() - 1];
        return units;
    }

    qsizetype Read(char16_t *dst, qsizetype room, bool &atEnd)
    {
        m_raw.resize(size_t(room) * 2);
        qsizetype start = 0;
        if (m_oddByte >= 0)
            m_raw[start++] = char(m_oddByte);
        const qint64 got = m_reader.Read(m_raw.data() + start, qint64(m_raw.size()) - start);
        if (got < 0)
            return -1;
        atEnd = start + got < qsizetype(m_raw.size());
        return Convert(QByteArrayView(m_raw.data(), start + got), atEnd, dst);
    }

private:
    RegularFileReader &m_reader;
    bool m_bigEndian;
    qint64 m_bomBytes;
    int m_oddByte = -1;
    std::vector<char> m_raw;
};

// Search helpers per unit type: bytes of ANSI/UTF-8 text, or UTF-16 code units.
qsizetype FindUnit(const char *buf, qsizetype from, qsizetype to, char c)
{
    const void *hit = std::memchr(buf + from, c, size_t(to - from));
    return hit ? static_cast<const char *>(hit) - buf : -1;
}

qsizetype FindUnit(const char16_t *buf, qsizetype from, qsizetype to, char c)
{
    const char16_t *hit = std::find(buf + from, buf + to, char16_t(c));
    return hit != buf + to ? hit - buf : -1;
}

qsizetype FindLastBreak(const char *buf, qsizetype from, qsizetype to)
{
    // A CR only counts after the last LF, so most files search for it in a short tail.
    const void *lf = ::memrchr(buf + from, '\n', size_t(to - from));
    const qsizetype lfAt = lf ? static_cast<const char *>(lf) - buf : -1;
    const qsizetype crFrom = lf ? lfAt + 1 : from;
    const void *cr = ::memrchr(buf + crFrom, '\r', size_t(to - crFrom));
    return cr ? static_cast<const char *>(cr) - buf : lfAt;
}

qsizetype FindLastBreak(const char16_t *buf, qsizetype from, qsizetype to)
{
    for (qsizetype i = to; i > from; --i) {
        if (buf[i - 1] == u'\n' || buf[i - 1] == u'\r')
            return i - 1;
    }
    return -1;
}

// The end of the longest prefix of [from, to) that does not stop inside a UTF-8
// sequence, so that a piece of a long line decodes as it would within the whole line.
qsizetype SafeCut(const char *buf, qsizetype from, qsizetype to)
{
    for (qsizetype back = 1; back <= 3 && to - back >= from; ++back) {
        const auto b = static_cast<unsigned char>(buf[to - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? to - back : to;
    }
    return to;
}

qsizetype SafeCut(const char16_t *, qsizetype, qsizetype to)
{
    return to;
}

// Walks the lines of a file's text held in a bounded buffer of units, handing the lines
// that can matter to the line tester.
template <typename Unit, typename Source> class LineScanner
{
public:
    LineScanner(std::vector<Unit> &buffer, qsizetype filled, qsizetype start, bool atEnd,
                Source &source, TextEncoding encoding, LineTester &tester,
                const WildcardPattern &pattern, ScanBufferSizes sizes)
        : m_capacity(sizes.bufferBytes / qsizetype(sizeof(Unit))),
          m_readUnits(sizes.readBytes / qsizetype(sizeof(Unit))), m_buf(buffer), m_size(filled),
          m_pos(start), m_atEnd(atEnd), m_source(source), m_encoding(encoding), m_tester(tester),
          m_countRawHits(sizeof(Unit) == 1 && pattern.CountsHits() &&
                         pattern.HitsLiteral().size() == pattern.SearchLength()),
          m_countUpToNul(pattern.SearchLength() > 1),
          m_matchLiteral(LiteralOf(pattern.MatchLiteral(), pattern.MatchLiteralBytes())),
          m_hitsLiteral(LiteralOf(pattern.HitsLiteral(), pattern.HitsLiteralBytes()))
    {}

    /// False when reading the file failed.
    bool Run()
    {
        m_searchFrom = m_pos;
        while (m_tester.NeedsMoreLines()) {
            SkipLfOfCrLf();
            if (m_pos >= m_size) {
                if (m_atEnd)
                    return true;
                if (!Refill(m_pos))
                    return false;
                continue;
            }
            if (m_countRawHits && !m_tester.NeedsMatch() && CountRawHits())
                continue;
            const Literal &literal = m_tester.NeedsMatch() ? m_matchLiteral : m_hitsLiteral;
            qsizetype lineStart = m_pos;
            qsizetype breakFrom = m_pos;
            if (literal.length > 0) {
                const qsizetype found = FindLiteral(literal, std::max(m_pos, m_searchFrom), m_size);
                if (found < 0) {
                    if (m_atEnd)
                        return true;
                    // Only the unfinished last line may still turn out to hold it.
                    const qsizetype lastBreak = FindLastBreak(m_buf.data(), m_pos, m_size);
                    const qsizetype unfinished = lastBreak >= 0 ? lastBreak + 1 : m_pos;
                    m_searchFrom = std::max(unfinished, m_size - literal.length + 1);
                    if (!MoveOn(unfinished, &literal))
                        return false;
                    continue;
                }
                const qsizetype lastBreak = FindLastBreak(m_buf.data(), m_pos, found);
                lineStart = lastBreak >= 0 ? lastBreak + 1 : m_pos;
                breakFrom = found + literal.length;
            }
            const qsizetype lineEnd = NextBreak(breakFrom);
            if (lineEnd >= 0) {
                m_tester.TestLine(LineText(lineStart, lineEnd));
                ConsumeBreak(lineEnd);
            } else if (m_atEnd) {
                m_tester.TestLine(LineText(lineStart, m_size));
                m_pos = m_size;
            } else if (!MoveOn(lineStart, nullptr)) {
                return false;
            }
        }
        return true;
    }

private:
    // A literal of the pattern as this scanner looks for it; the pattern owns both forms.
    struct Literal
    {
        const QString &text;        // UTF-16 units
        const LiteralSearch &bytes; // its search in the bytes of an ANSI or UTF-8 file
        qsizetype length;           // in units of the buffer
    };

    static Literal LiteralOf(const QString &text, const LiteralSearch &bytes)
    {
        return {text, bytes, sizeof(Unit) == 1 ? bytes.Length() : text.size()};
    }

    qsizetype FindLiteral(const Literal &literal, qsizetype from, qsizetype to)
    {
        if (to - from < literal.length)
            return -1;
        if constexpr (sizeof(Unit) == 1) {
            return literal.bytes.Find(m_buf.data(), from, to);
        } else {
            // Qt's case folding finds every ASCII-case match, and possibly a few more.
            const qsizetype at =
                QStringView(m_buf.data() + from, to - from)
                    .indexOf(literal.text, 0,
                             literal.bytes.IgnoresCase() ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return at >= 0 ? from + at : -1;
        }
    }

    // Once only hits are left to count and the search string is a literal of its own,
    // its occurrences in the bytes are its hits (an occurrence in the decoded text has
    // one in the bytes and back), so the complete lines in the buffer are counted at
    // once without decoding them. A line with a NUL goes the way of single lines, since
    // a longer search string is counted only before it. False when nothing was counted.
    bool CountRawHits()
    {
        qsizetype end = m_size;
        if (!m_atEnd) {
            const qsizetype lastBreak = FindLastBreak(m_buf.data(), m_pos, m_size);
            if (lastBreak < 0)
                return false;
            end = lastBreak + 1;
        }
        if (m_countUpToNul) {
            const qsizetype nul = NextOf('\0', m_nextNul, m_pos);
            if (nul < end) {
                const qsizetype lastBreak = FindLastBreak(m_buf.data(), m_pos, nul);
                end = lastBreak >= 0 ? lastBreak + 1 : m_pos;
            }
        }
        if (end <= m_pos)
            return false;
        m_tester.AddHits(CountLiteral(m_hitsLiteral, m_pos, end));
        if (m_buf[end - 1] == '\n' || m_buf[end - 1] == '\r')
            ConsumeBreak(end - 1);
        else
            m_pos = end;
        return true;
    }

    qint64 CountLiteral(const Literal &literal, qsizetype from, qsizetype to)
    {
        if constexpr (sizeof(Unit) == 1) {
            if (to - from < literal.length)
                return 0;
            return literal.bytes.Count(m_buf.data(), from, to);
        }
        qint64 count = 0;
        for (qsizetype at = FindLiteral(literal, from, to); at >= 0;
             at = FindLiteral(literal, at + 1, to))
            ++count;
        return count;
    }

    qsizetype NextOf(char c, qsizetype &cached, qsizetype from)
    {
        if (cached < from) {
            cached = FindUnit(m_buf.data(), from, m_size, c);
            if (cached < 0)
                cached = m_size;
        }
        return cached;
    }

    // The first CR or LF at or after `from`, or -1. The next position of each is kept,
    // so that files with only one kind of break are not scanned again for the other.
    qsizetype NextBreak(qsizetype from)
    {
        const qsizetype at = std::min(NextOf('\n', m_nextLf, from), NextOf('\r', m_nextCr, from));
        return at < m_size ? at : -1;
    }

    void ConsumeBreak(qsizetype at)
    {
        m_pos = at + 1;
        if (m_buf[at] == u'\r') {
            if (m_pos < m_size) {
                if (m_buf[m_pos] == u'\n')
                    ++m_pos;
            } else {
                m_skipLf = !m_atEnd;
            }
        }
        m_searchFrom = m_pos;
    }

    // A CR that ended the buffer and an LF that begins the next read are one break.
    void SkipLfOfCrLf()
    {
        if (!m_skipLf || m_pos >= m_size)
            return;
        if (m_buf[m_pos] == u'\n')
            ++m_pos;
        m_skipLf = false;
        m_searchFrom = std::max(m_searchFrom, m_pos);
    }

    QStringView LineText(qsizetype start, qsizetype end)
    {
        if constexpr (sizeof(Unit) == 1) {
            m_line.resize(0);
            TextCodec::DecodeAppend(QByteArrayView(m_buf.data() + start, end - start), m_encoding,
                                    m_line);
            return m_line;
        } else {
            return QStringView(m_buf.data() + start, end - start);
        }
    }

    // Continues with the unfinished line that starts at `keep`: reads on when it is
    // short, or else goes through it piece by piece. A long line that is only known to
    // lack the literal so far is first searched for it to its end, and tested from its
    // start (read again) only when it holds the literal.
    bool MoveOn(qsizetype keep, const Literal *literal)
    {
        if (m_size - keep < m_capacity / 2)
            return Refill(keep);
        if (literal)
            return SkipLongLine(keep, *literal);
        return ScanLongLine(keep);
    }

    bool SkipLongLine(qsizetype start, const Literal &literal)
    {
        const qint64 lineUnit = m_bufferUnit + start;
        qsizetype from = start;
        for (;;) {
            const qsizetype end = NextBreak(from);
            const qsizetype stop = end >= 0 ? end : m_size;
            if (FindLiteral(literal, std::max(from, m_searchFrom), stop) >= 0) {
                if (!Rewind(lineUnit))
                    return false;
                return ScanLongLine(0);
            }
            if (end >= 0) {
                ConsumeBreak(end);
                return true;
            }
            if (m_atEnd) {
                m_pos = m_size;
                return true;
            }
            // Keep what a literal reaching into the next read may begin with.
            const qsizetype keep = std::max(from, m_size - literal.length + 1);
            m_searchFrom = keep;
            if (!Refill(keep))
                return false;
            from = 0;
        }
    }

    // Empties the buffer and reads on from the given unit of the text.
    bool Rewind(qint64 unit)
    {
        if (!m_source.Seek(unit))
            return false;
        m_bufferUnit = unit;
        m_size = m_pos = m_searchFrom = 0;
        m_nextLf = m_nextCr = m_nextNul = -1;
        m_skipLf = false;
        return Refill(0);
    }

    bool ScanLongLine(qsizetype start)
    {
        m_tester.BeginLine();
        for (;;) {
            const qsizetype end = NextBreak(start);
            if (end >= 0 || m_atEnd) {
                FeedPiece(start, end >= 0 ? end : m_size, true);
                if (end >= 0)
                    ConsumeBreak(end);
                else
                    m_pos = m_size;
                return true;
            }
            const qsizetype cut = SafeCut(m_buf.data(), start, m_size);
            FeedPiece(start, cut, false);
            if (!Refill(cut))
                return false;
            start = 0;
        }
    }

    void FeedPiece(qsizetype start, qsizetype end, bool last)
    {
        if (!m_tester.LineSettled())
            m_tester.Feed(LineText(start, end), last);
    }

    // Drops the units before `keep` and reads more after the rest.
    bool Refill(qsizetype keep)
    {
        const qsizetype kept = m_size - keep;
        m_bufferUnit += keep;
        if (keep > 0)
            std::memmove(m_buf.data(), m_buf.data() + keep, size_t(kept) * sizeof(Unit));
        m_size = kept;
        m_pos = std::max<qsizetype>(m_pos - keep, 0);
        m_searchFrom = std::max<qsizetype>(m_searchFrom - keep, 0);
        m_nextLf = m_nextCr = m_nextNul = -1;
        const qsizetype room = qsizetype(m_buf.size()) - m_size;
        if (room < qsizetype(m_buf.size()) / 2 && qsizetype(m_buf.size()) < m_capacity)
            m_buf.resize(size_t(std::min(m_capacity, qsizetype(m_buf.size()) * 2)));
        bool atEnd = false;
        const qsizetype want = std::min(qsizetype(m_buf.size()) - m_size, m_readUnits);
        const qsizetype got = m_source.Read(m_buf.data() + m_size, want, atEnd);
        if (got < 0)
            return false;
        m_size += got;
        m_atEnd = atEnd;
        return true;
    }

    const qsizetype m_capacity;  ///< units the buffer may grow to
    const qsizetype m_readUnits; ///< units read at a time
    std::vector<Unit> &m_buf;
    qsizetype m_size;           ///< units of text held in the buffer
    qsizetype m_pos;            ///< start of the first line not handled yet
    qsizetype m_searchFrom = 0; ///< where the literal may first occur
    qint64 m_bufferUnit = 0;    ///< the text's unit held at the start of the buffer
    bool m_atEnd;
    bool m_skipLf = false;
    Source &m_source;
    TextEncoding m_encoding;
    LineTester &m_tester;
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
    qsizetype m_nextNul = -1;
    const bool m_countRawHits;
    const bool m_countUpToNul;
    const Literal m_matchLiteral;
    const Literal m_hitsLiteral;
    QString m_line;
};

// A path that was not opened: gone, not openable, or not a regular file (then the
// error code is 0, or that of a failed type test).
FileScanner::Result NotOpened(bool openFailed, int errorCode)
{
    const SkipCause cause = errorCode == ENOENT            ? SkipCause::Vanished
                            : openFailed || errorCode != 0 ? SkipCause::Unreadable
                                                           : SkipCause::NotRegularFile;
    return {false, 0, openFailed, std::nullopt, cause, errorCode};
}

FileScanner::Result ReadFailed(const platform::FileStatus &status, int errorCode)
{
    return {false, 0, true, status, SkipCause::Unreadable, errorCode};
}

} // namespace

bool FileScanner::LooksBinary(QByteArrayView head)
{
    const TextEncoding encoding = TextCodec::DetectEncoding(head);
    if (TextCodec::IsUtf16(encoding))
        return false;
    const qsizetype tested = std::min(head.size(), kBinaryTestBytes);
    return tested > 0 && std::memchr(head.data(), 0, size_t(tested)) != nullptr;
}

FileScanner::Result FileScanner::Scan(const QString &path, const WildcardPattern &pattern,
                                      bool skipBinary, PathOrigin origin, ScanBufferSizes sizes)
{
    sizes.readBytes = std::max<qsizetype>(sizes.readBytes, 2);
    sizes.bufferBytes = std::max<qsizetype>(sizes.bufferBytes, 4);
    RegularFileReader reader;
    switch (reader.Open(path, origin)) {
    case RegularFileReader::OpenResult::NotRegularFile:
        return NotOpened(false, reader.Error());
    case RegularFileReader::OpenResult::Failed:
        return NotOpened(true, reader.Error());
    case RegularFileReader::OpenResult::Opened:
        break;
    }
    // Each thread keeps its buffer from file to file, so that the many small files of a
    // search cost no allocation. The first read is sized to the file, and it always
    // holds what the byte-order mark and the binary test look at.
    thread_local std::vector<char> bytes;
    const qsizetype leastFirstRead =
        std::min(kMinBufferBytes, std::max(kBinaryTestBytes, sizes.readBytes));
    const qsizetype firstRead = std::clamp(reader.Size() + 1, qint64(leastFirstRead),
                                           qint64(std::max(leastFirstRead, sizes.readBytes)));
    if (qsizetype(bytes.size()) < firstRead)
        bytes.resize(size_t(firstRead));
    const qint64 filled = reader.Read(bytes.data(), firstRead);
    if (filled < 0)
        return ReadFailed(reader.Status(), reader.Error());
    const bool atEnd = filled < firstRead;
    const QByteArrayView head(bytes.data(), filled);
    if (skipBinary && LooksBinary(head))
        return {false, 0, false, reader.Status(), SkipCause::Binary};

    const TextEncoding encoding = TextCodec::DetectEncoding(head);
    const qsizetype bom = TextCodec::BomLength(encoding);
    LineTester tester(pattern);
    bool ok = false;
    if (!TextCodec::IsUtf16(encoding)) {
        ByteSource source(reader);
        LineScanner<char, ByteSource> scanner(bytes, filled, bom, atEnd, source, encoding, tester,
                                              pattern, sizes);
        ok = scanner.Run();
    } else {
        Utf16Source source(reader, encoding == TextEncoding::Utf16BE, bom);
        std::vector<char16_t> units(size_t(firstRead / 2 + 1));
        const qsizetype converted = source.Convert(head.sliced(bom), atEnd, units.data());
        LineScanner<char16_t, Utf16Source> scanner(units, converted, 0, atEnd, source, encoding,
                                                   tester, pattern, sizes);
        ok = scanner.Run();
    }
    if (!ok)
        return ReadFailed(reader.Status(), reader.Error());
    return {tester.Matched(), tester.Hits(), false, reader.Status()};
}

} // namespace quarrix
