#include "search/wildcardpattern.h"

#include "core/textcodec.h"

#include <string_view>

namespace quarrix {

namespace {

LiteralSearch BytesSearchOf(const QString &literal, bool ignoreCase)
{
    if (literal.isEmpty())
        return {};
    return LiteralSearch(TextCodec::Encode(literal, TextEncoding::Utf8), ignoreCase);
}

// Lower-case forms of the Windows-1252 characters, by their code: the counting
// variant folds both sides through this table when case does not matter.
constexpr std::array<char16_t, 256> CountingFoldTable()
{
    std::array<char16_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = char16_t(i);
    for (int i = 'A'; i <= 'Z'; ++i)
        table[i] = char16_t(i + 0x20);
    for (int i = 0xC0; i <= 0xDE; ++i) {
        if (i != 0xD7)
            table[i] = char16_t(i + 0x20);
    }
    const std::pair<int, char16_t> cp1252[] = {
        {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
        {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0161},
        {0x8B, 0x2039}, {0x8C, 0x0153}, {0x8E, 0x017E}, {0x91, 0x2018}, {0x92, 0x2019},
        {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
        {0x9E, 0x017E}, {0x9F, 0x00FF}};
    for (const auto &[code, lower] : cp1252)
        table[code] = lower;
    return table;
}

// The plain variant folds to upper case: a-z, and with the extra characters eleven
// accented letters of French and German.
std::array<char16_t, 256> PlainFoldTable(bool extraChars)
{
    std::array<char16_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = char16_t(i);
    for (int i = 'a'; i <= 'z'; ++i)
        table[i] = char16_t(i - 0x20);
    if (extraChars) {
        const std::u16string_view accented =
            u"\u00e2\u00e4\u00e7\u00ea\u00eb\u00ee\u00ef\u00f4\u00f6\u00fb\u00fc";
        for (const char16_t c : accented)
            table[c] = char16_t(c - 0x20);
    }
    return table;
}

std::array<char16_t, 256> IdentityTable()
{
    std::array<char16_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = char16_t(i);
    return table;
}

bool IsSetSpecial(QChar c)
{
    return c == QChar(0) || c == u',' || c == u'.' || c == u':' || c == u']';
}

// The hit count ignores case by upper-casing a-z only.
char16_t UpperAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
}

// A set count is a decimal 32-bit number; anything else reads as 0.
qint64 ParseSetCount(QStringView text)
{
    bool ok = false;
    const int count = text.toInt(&ok, 10);
    return ok ? count : 0;
}

} // namespace

WildcardPattern::WildcardPattern(const QString &searchString, Variant variant, bool caseSensitive,
                                 bool extraChars)
    : m_search(searchString), m_variant(variant), m_caseSensitive(caseSensitive),
      m_extraChars(extraChars)
{
    Compile();
}

void WildcardPattern::Compile()
{
    static constexpr std::array<char16_t, 256> kCountingFold = CountingFoldTable();
    if (m_caseSensitive)
        m_fold = IdentityTable();
    else if (m_variant == Variant::Counting)
        m_fold = kCountingFold;
    else
        m_fold = PlainFoldTable(m_extraChars);

    Piece piece;
    const auto closePiece = [&] {
        piece.end = m_tokens.size();
        if (piece.end > piece.first)
            m_pieces.append(piece);
        piece = Piece{};
        piece.first = m_tokens.size();
    };
    qsizetype pos = 0;
    while (pos < m_search.size()) {
        const QChar c = m_search[pos];
        Token token;
        if (c == u'*') {
            closePiece();
            ++pos;
            continue;
        }
        if (c == u'?') {
            token.kind = Token::Kind::AnyChar;
            ++pos;
        } else if (c == u'[' && m_variant == Variant::Counting) {
            token.kind = Token::Kind::Set;
            ++pos;
            if (!ParseSet(pos, token)) {
                m_valid = false;
                break;
            }
        } else {
            token.source = c.unicode();
            token.ch = Fold(c.unicode());
            ++pos;
        }
        m_tokens.append(token);
        piece.width += token.Width();
    }
    closePiece();

    for (Piece &p : m_pieces) {
        bool onlyChars = m_caseSensitive;
        for (qsizetype i = p.first; i < p.end && onlyChars; ++i)
            onlyChars = m_tokens[i].kind == Token::Kind::Char;
        if (onlyChars) {
            for (qsizetype i = p.first; i < p.end; ++i)
                p.chars += QChar(m_tokens[i].ch);
        }
    }
    m_hitsNeedle = m_search;
    if (!m_caseSensitive) {
        for (QChar &c : m_hitsNeedle)
            c = QChar(UpperAsciiLetter(c.unicode()));
    }
    ChooseLiterals();
}

bool WildcardPattern::HoldsWildcards(QStringView searchString)
{
    return searchString.contains(u'*') || searchString.contains(u'?') ||
           searchString.contains(u'[');
}

// Reads the set after its "[" up to and including its "]"; false when it is invalid.
bool WildcardPattern::ParseSet(qsizetype &pos, Token &token) const
{
    const QStringView s = m_search;
    if (pos < s.size() && s[pos] == u'!') {
        token.negate = true;
        ++pos;
    }
    for (;;) {
        const qsizetype start = pos;
        while (pos < s.size() && !IsSetSpecial(s[pos]))
            ++pos;
        const QStringView element = s.sliced(start, pos - start);
        if (pos >= s.size() || s[pos] == QChar(0))
            return false;
        QChar next = s[pos];
        if (next == u':') {
            token.count = ParseSetCount(element);
            if (token.count == 0)
                return false;
            ++pos;
            continue; // the next element must exist: an empty one is invalid below
        }
        if (element.size() != 1)
            return false;
        char16_t last = element[0].unicode();
        if (next == u'.') {
            while (pos < s.size() && s[pos] == u'.')
                ++pos;
            if (pos >= s.size() || IsSetSpecial(s[pos]) || s[pos] < element[0])
                return false;
            last = s[pos].unicode();
            ++pos;
            if (pos >= s.size() || (s[pos] != u',' && s[pos] != u']'))
                return false;
            next = s[pos];
        }
        AddSetMembers(token, element[0].unicode(), last);
        ++pos;
        if (next == u']')
            return true;
    }
}

void WildcardPattern::AddSetMembers(Token &token, char16_t first, char16_t last) const
{
    // Only codes 0 to 255 can be members, before and after folding.
    for (int c = first; c <= last && c <= 0xFF; ++c) {
        const char16_t folded = Fold(char16_t(c));
        if (folded <= 0xFF)
            token.members.set(folded);
    }
}

// The longest runs that the prefilter can look for in a file's bytes: no line break
// (a line never holds one), no surrogate (its bytes are not fixed) and, when case does
// not matter, ASCII only, since only ASCII letters fold to ASCII letters.
void WildcardPattern::ChooseLiterals()
{
    const auto usable = [&](QChar c) {
        if (c == u'\r' || c == u'\n')
            return false;
        return m_caseSensitive ? !c.isSurrogate() : c.unicode() < 0x80;
    };
    const auto keepLongest = [](QString &best, const QString &run) {
        if (run.size() > best.size())
            best = run;
    };
    QString run;
    for (const QChar c : m_search) {
        if (usable(c)) {
            run += c;
        } else {
            keepLongest(m_hitsLiteral, run);
            run.clear();
        }
    }
    keepLongest(m_hitsLiteral, run);

    // A run of the pattern's plain characters; "*", "?" and sets are not literal.
    for (const Piece &piece : std::as_const(m_pieces)) {
        run.clear();
        for (qsizetype i = piece.first; i < piece.end; ++i) {
            const Token &token = m_tokens[i];
            if (token.kind == Token::Kind::Char && usable(QChar(token.source))) {
                run += QChar(token.source);
            } else {
                keepLongest(m_matchLiteral, run);
                run.clear();
            }
        }
        keepLongest(m_matchLiteral, run);
    }
    if (!m_caseSensitive) {
        m_matchLiteral = m_matchLiteral.toLower();
        m_hitsLiteral = m_hitsLiteral.toLower();
    }
    m_matchLiteralBytes = BytesSearchOf(m_matchLiteral, !m_caseSensitive);
    m_hitsLiteralBytes = BytesSearchOf(m_hitsLiteral, !m_caseSensitive);
}

bool WildcardPattern::TokenMatches(const Token &token, QStringView text, qsizetype pos) const
{
    switch (token.kind) {
    case Token::Kind::Char:
        return Fold(text[pos].unicode()) == token.ch;
    case Token::Kind::AnyChar:
        return true;
    case Token::Kind::Set:
        for (qint64 i = 0; i < token.count; ++i) {
            const char16_t folded = Fold(text[pos + i].unicode());
            const bool member = folded <= 0xFF && token.members.test(folded);
            if (member == token.negate)
                return false;
        }
        return true;
    }
    return false;
}

bool WildcardPattern::PieceMatchesAt(const Piece &piece, QStringView text, qsizetype pos) const
{
    for (qsizetype i = piece.first; i < piece.end; ++i) {
        const Token &token = m_tokens[i];
        if (!TokenMatches(token, text, pos))
            return false;
        pos += token.Width();
    }
    return true;
}

qsizetype WildcardPattern::FindPiece(int index, QStringView text, qsizetype from) const
{
    const Piece &piece = m_pieces[index];
    if (from > text.size() || text.size() - from < piece.width)
        return -1;
    if (!piece.chars.isEmpty())
        return text.indexOf(piece.chars, from);
    const qsizetype last = text.size() - qsizetype(piece.width);
    const Token &head = m_tokens[piece.first];
    for (qsizetype pos = from; pos <= last; ++pos) {
        if (head.kind == Token::Kind::Char && Fold(text[pos].unicode()) != head.ch)
            continue;
        if (PieceMatchesAt(piece, text, pos))
            return pos;
    }
    return -1;
}

qint64 WildcardPattern::CountHits(QStringView text) const
{
    const qsizetype m = m_hitsNeedle.size();
    if (m == 0 || m > text.size())
        return 0;
    qint64 hits = 0;
    if (m_caseSensitive) {
        for (qsizetype pos = text.indexOf(m_hitsNeedle); pos >= 0;
             pos = text.indexOf(m_hitsNeedle, pos + 1))
            ++hits;
        return hits;
    }
    const char16_t *needle = reinterpret_cast<const char16_t *>(m_hitsNeedle.constData());
    const char16_t *chars = text.utf16();
    const qsizetype last = text.size() - m;
    for (qsizetype pos = 0; pos <= last; ++pos) {
        if (UpperAsciiLetter(chars[pos]) != needle[0])
            continue;
        qsizetype i = 1;
        while (i < m && UpperAsciiLetter(chars[pos + i]) == needle[i])
            ++i;
        if (i == m)
            ++hits;
    }
    return hits;
}

} // namespace quarrix
