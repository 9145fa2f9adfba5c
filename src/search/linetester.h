#pragma once

#include "search/wildcardpattern.h"

#include <QString>
#include <QStringView>

namespace quarrix {

/// Tests the lines of one text against a compiled pattern: whether a line has matched
/// yet and how many hits the lines hold. A line too long to be held at once is given
/// in pieces; the tester keeps just enough of its end to find what spans two pieces.
class LineTester
{
public:
    explicit LineTester(const WildcardPattern &pattern) : m_pattern(pattern) {}

    void TestLine(QStringView line)
    {
        BeginLine();
        Feed(line, true);
    }
    void BeginLine();
    void Feed(QStringView piece, bool lastPiece);
    /// Nothing more of the current line can change the outcome.
    bool LineSettled() const { return !m_matchOpen && !m_hitsOpen; }

    bool Matched() const { return m_matched; }
    /// Whether a later line can still change the outcome.
    bool NeedsMatch() const { return !m_matched && m_pattern.CanMatch(); }
    bool NeedsMoreLines() const { return NeedsMatch() || m_pattern.CountsHits(); }
    qint64 Hits() const { return m_hits; }
    /// Adds hits counted without handing the lines to the tester.
    void AddHits(qint64 hits) { m_hits += hits; }

private:
    void FeedMatch(QStringView piece, bool lastPiece);
    void FeedHits(QStringView piece, bool lastPiece);
    static QStringView Joined(const QString &carry, QStringView piece, QString &scratch);

    const WildcardPattern &m_pattern;
    bool m_matched = false;
    qint64 m_hits = 0;

    // State of the current line.
    bool m_matchOpen = false;
    bool m_hitsOpen = false;
    int m_piece = 0;      ///< next pattern piece to find
    qsizetype m_seen = 0; ///< characters of the line fed so far
    QString m_matchCarry; ///< line end that a pattern piece may still start in
    QString m_hitsCarry;  ///< line end that a hit may still start in
    QString m_scratch;
};

} // namespace quarrix
