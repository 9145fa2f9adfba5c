#pragma once

#include "search/literalsearch.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <bitset>

namespace quarrix {

/// A search string compiled once for the line tests of the pattern matcher: its
/// fixed-width pieces between "*" wildcards, the folding of characters, the literal
/// hit count, and the literal runs a file can be prefiltered with.
///
/// The matcher wraps the search string in "*", so a line matches when the pieces
/// between the search string's own "*" occur in it in order without overlapping; each
/// piece is matched at its leftmost place, which is what any correct wildcard matcher
/// finds for a pattern that begins and ends with "*".
class WildcardPattern
{
public:
    enum class Variant
    {
        Plain,
        Counting
    };

    /// Characters of a line the plain variant looks at.
    static constexpr qsizetype kPlainLineLimit = 8192;

    /// The empty search string: every line matches, no hits.
    WildcardPattern() : WildcardPattern(QString(), Variant::Counting, false, false) {}
    WildcardPattern(const QString &searchString, Variant variant, bool caseSensitive,
                    bool extraChars);

    /// Whether the search string holds a wildcard ("*", "?" or the "[" of a set), so
    /// that a plain comparison of its text would not find what the search finds.
    static bool HoldsWildcards(QStringView searchString);

    Variant PatternVariant() const { return m_variant; }
    /// False when an invalid character set makes every line fail.
    bool CanMatch() const { return m_valid; }
    /// Whether lines can have hits at all (counting variant, non-empty search string).
    bool CountsHits() const { return m_variant == Variant::Counting && !m_search.isEmpty(); }
    qsizetype SearchLength() const { return m_search.size(); }
    /// Characters of a line that take part in matching (-1: all up to the first NUL).
    qsizetype LineLimit() const { return m_variant == Variant::Plain ? kPlainLineLimit : -1; }

    int PieceCount() const { return int(m_pieces.size()); }
    qint64 PieceWidth(int piece) const { return m_pieces[piece].width; }
    /// Leftmost position at or after `from` where the piece matches the text, or -1.
    qsizetype FindPiece(int piece, QStringView text, qsizetype from) const;

    /// Literal occurrences of the search string in the text, overlapping ones included.
    qint64 CountHits(QStringView text) const;

    /// A run of the search string every matching line contains (empty: none known).
    const QString &MatchLiteral() const { return m_matchLiteral; }
    /// A run of the search string every line with hits contains.
    const QString &HitsLiteral() const { return m_hitsLiteral; }
    /// Whether the literals compare without regard to ASCII case (they are then ASCII).
    bool LiteralIgnoresCase() const { return !m_caseSensitive; }
    /// The literals' searches in the bytes of an ANSI or UTF-8 file (their UTF-8 form),
    /// set up once for every file searched.
    const LiteralSearch &MatchLiteralBytes() const { return m_matchLiteralBytes; }
    const LiteralSearch &HitsLiteralBytes() const { return m_hitsLiteralBytes; }

private:
    struct Token
    {
        enum class Kind
        {
            Char,
            AnyChar,
            Set
        } kind = Kind::Char;
        char16_t ch = 0;     ///< Char: the folded character
        char16_t source = 0; ///< Char: the character as written
        qint64 count = 1;    ///< Set: consecutive characters; a negative count matches nothing
        bool negate = false;
        std::bitset<256> members;

        qint64 Width() const { return kind == Kind::Set ? (count < 0 ? 0 : count) : 1; }
    };
    struct Piece
    {
        qsizetype first = 0; ///< index of its first token
        qsizetype end = 0;   ///< index after its last token
        qint64 width = 0;
        QString chars; ///< all-character piece compared exactly: its text
    };

    void Compile();
    bool ParseSet(qsizetype &pos, Token &token) const;
    void AddSetMembers(Token &token, char16_t first, char16_t last) const;
    void ChooseLiterals();
    char16_t Fold(char16_t c) const { return c <= 0xFF ? m_fold[c] : c; }
    bool TokenMatches(const Token &token, QStringView text, qsizetype pos) const;
    bool PieceMatchesAt(const Piece &piece, QStringView text, qsizetype pos) const;

    QString m_search;
    Variant m_variant = Variant::Counting;
    bool m_caseSensitive = false;
    bool m_extraChars = false;
    bool m_valid = true;
    std::array<char16_t, 256> m_fold{};
    QList<Token> m_tokens;
    QList<Piece> m_pieces;
    QString m_hitsNeedle; ///< the search string as the hit count compares it
    QString m_matchLiteral;
    QString m_hitsLiteral;
    LiteralSearch m_matchLiteralBytes;
    LiteralSearch m_hitsLiteralBytes;
};

} // namespace quarrix
