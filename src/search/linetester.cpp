#include "search/linetester.h"

namespace quarrix {

namespace {

// A pattern piece wider than this is not looked for across the pieces of a line that
// is too long to be held at once: the carried end of the line stays bounded.
constexpr qint64 kMaxCarry = qint64(1) << 20;

qsizetype FirstNul(QStringView text)
{
    return text.indexOf(QChar(0));
}

} // namespace

void LineTester::BeginLine()
{
    m_matchOpen = NeedsMatch();
    m_hitsOpen = m_pattern.CountsHits();
    m_piece = 0;
    m_seen = 0;
    m_matchCarry.resize(0);
    m_hitsCarry.resize(0);
}

void LineTester::Feed(QStringView piece, bool lastPiece)
{
    if (m_matchOpen)
        FeedMatch(piece, lastPiece);
    if (m_hitsOpen)
        FeedHits(piece, lastPiece);
    m_seen += piece.size();
}

QStringView LineTester::Joined(const QString &carry, QStringView piece, QString &scratch)
{
    if (carry.isEmpty())
        return piece;
    scratch.resize(0);
    scratch += carry;
    scratch += piece;
    return scratch;
}

void LineTester::FeedMatch(QStringView piece, bool lastPiece)
{
    // Matching sees the line up to its first NUL, in the plain variant at most its
    // first characters.
    bool lineEnds = lastPiece;
    const qsizetype limit = m_pattern.LineLimit();
    if (limit >= 0 && piece.size() >= limit - m_seen) {
        piece = piece.first(limit - m_seen);
        lineEnds = true;
    }
    const qsizetype nul = FirstNul(piece);
    if (nul >= 0) {
        piece = piece.first(nul);
        lineEnds = true;
    }
    const QStringView text = Joined(m_matchCarry, piece, m_scratch);
    qsizetype cursor = 0;
    while (m_piece < m_pattern.PieceCount()) {
        const qsizetype found = m_pattern.FindPiece(m_piece, text, cursor);
        if (found < 0)
            break;
        cursor = found + qsizetype(m_pattern.PieceWidth(m_piece));
        ++m_piece;
    }
    if (m_piece == m_pattern.PieceCount()) {
        m_matched = true;
        m_matchOpen = false;
        return;
    }
    if (lineEnds) {
        m_matchOpen = false;
        return;
    }
    const qint64 keep = std::min(m_pattern.PieceWidth(m_piece) - 1, kMaxCarry);
    const qsizetype start = std::max(cursor, text.size() - qsizetype(keep));
    m_matchCarry = text.sliced(start).toString();
}

void LineTester::FeedHits(QStringView piece, bool lastPiece)
{
    // A one-character search string is counted over the whole line, a longer one up to
    // the line's first NUL.
    const qsizetype length = m_pattern.SearchLength();
    bool lineEnds = lastPiece;
    if (length > 1) {
        const qsizetype nul = FirstNul(piece);
        if (nul >= 0) {
            piece = piece.first(nul);
            lineEnds = true;
        }
    }
    const QStringView text = Joined(m_hitsCarry, piece, m_scratch);
    m_hits += m_pattern.CountHits(text);
    if (lineEnds)
        m_hitsOpen = false;
    else if (length > 1)
        m_hitsCarry = text.last(std::min(text.size(), length - 1)).toString();
}

} // namespace quarrix
