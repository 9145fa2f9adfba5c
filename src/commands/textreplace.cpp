#include "commands/textreplace.h"

#include "commands/linepartsreplacer.h"
#include "core/textfile.h"
#include "core/textlinereader.h"
#include "platform/fileops.h"
#include "search/literalsearch.h"

#include <algorithm>
#include <cstring>

#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

char16_t FoldAsciiLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

char16_t FoldToUpper(char16_t c)
{
    return QChar::toUpper(c);
}

template <typename Fold>
bool MatchesAt(QStringView text, qsizetype at, QStringView foldedSearch, Fold fold)
{
    if (text.size() - at < foldedSearch.size())
        return false;
    for (qsizetype k = 0; k < foldedSearch.size(); ++k) {
        if (fold(text[at + k].unicode()) != foldedSearch[k].unicode())
            return false;
    }
    return true;
}

template <typename Fold> QString Folded(QStringView text, Fold fold)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(fold(text[i].unicode()));
    return out;
}

// Where the search string, folded to upper case without case sensitivity, is found
// first at or after `from`; -1 when it is not.
qsizetype NextMatch(QStringView text, qsizetype from, QStringView foldedSearch, bool caseSensitive)
{
    if (caseSensitive)
        return text.indexOf(foldedSearch, from, Qt::CaseSensitive);
    for (qsizetype at = from; at + foldedSearch.size() <= text.size(); ++at) {
        if (MatchesAt(text, at, foldedSearch, FoldToUpper))
            return at;
    }
    return -1;
}

} // namespace

bool TextReplace::LineContains(QStringView line, QStringView search, bool caseSensitive)
{
    if (caseSensitive)
        return line.contains(search, Qt::CaseSensitive);
    const QString folded = Folded(search, FoldAsciiLetter);
    for (qsizetype at = 0; at + folded.size() <= line.size(); ++at) {
        if (MatchesAt(line, at, folded, FoldAsciiLetter))
            return true;
    }
    return false;
}

QString TextReplace::ReplaceInLine(QStringView line, QStringView search, QStringView replace,
                                   bool caseSensitive)
{
    QString result;
    result.reserve(line.size());
    ReplaceInPart(line, search, replace, caseSensitive, false, result);
    return result;
}

qsizetype TextReplace::ReplaceInPart(QStringView text, QStringView search, QStringView replace,
                                     bool caseSensitive, bool more, QString &out)
{
    if (search.isEmpty()) {
        out += text;
        return text.size();
    }
    const QString folded = caseSensitive ? search.toString() : Folded(search, FoldToUpper);
    // A match may begin before `decided` only; from there on, more text may complete one.
    const qsizetype decided =
        more ? std::max<qsizetype>(0, text.size() - search.size() + 1) : text.size();
    qsizetype copied = 0;
    for (qsizetype hit;
         (hit = NextMatch(text, copied, folded, caseSensitive)) >= 0 && hit < decided;) {
        out += text.sliced(copied, hit - copied);
        out += replace;
        copied = hit + folded.size();
    }
    const qsizetype end = std::max(copied, decided);
    out += text.sliced(copied, end - copied);
    return end;
}

std::optional<QString> TextReplace::ChangedLine(const QString &line, const QString &search,
                                                const QString &replace, bool caseSensitive)
{
    if (!LineContains(line, search, caseSensitive))
        return std::nullopt;
    QString replaced = ReplaceInLine(line, search, replace, caseSensitive);
    if (replaced == line)
        return std::nullopt;
    return replaced;
}

int TextReplace::ReplaceInLines(TextFileContent &content, const QString &search,
                                const QString &replace, bool caseSensitive)
{
    int changedLines = 0;
    for (QString &line : content.lines) {
        if (std::optional<QString> changed = ChangedLine(line, search, replace, caseSensitive)) {
            line = std::move(*changed);
            ++changedLines;
        }
    }
    return changedLines;
}

namespace {

/// What replacing does to the lines of one file.
struct LineRule
{
    const QString &search;
    const QString &replace;
    bool caseSensitive;
    TextEncoding encoding;

    // The line's new bytes when its text changes; a line replaced by itself does not.
    // The old text is a temporary, gone before the new is encoded, as a line may be most
    // of the file.
    std::optional<QByteArray> Changed(QByteArrayView bytes) const
    {
        std::optional<QString> replaced = TextReplace::ChangedLine(
            TextCodec::Decode(bytes, encoding), search, replace, caseSensitive);
        if (!replaced)
            return std::nullopt;
        return TextCodec::Encode(*replaced, encoding);
    }

    // Replaces in a line given in parts.
    LinePartsReplacer PartsReplacer() const
    {
        return LinePartsReplacer(search, replace, caseSensitive, encoding);
    }
};

/// How much of a file is read at a time, and from what length a line is taken in parts.
struct ReadSizes
{
    qsizetype piece;
    qsizetype longLine;
};

/// What the first reading of a file found: how many lines change and the new size.
struct Scan
{
    int changedLines = 0;
    qint64 newSize = 0;
    std::vector<bool> longLinesChanged; ///< for each line read in parts, in file order
};

/// A line read in parts during the first reading: its old and new lengths so far.
struct LongLineInScan
{
    LinePartsReplacer replacer;
    qint64 oldSize = 0;
    qint64 newSize = 0;
};

// Takes a part of a long line into the scan; at its last part, counts the line. Whether
// it changes is known only then, so both its old and new lengths are kept meanwhile.
void ScanPart(const RawLine &line, const LineRule &rule, std::optional<LongLineInScan> &longLine,
              Scan &scan)
{
    if (!longLine)
        longLine.emplace(LongLineInScan{rule.PartsReplacer()});
    QByteArray replaced;
    longLine->replacer.Add(line.text, !line.continues, replaced);
    longLine->oldSize += line.text.size();
    longLine->newSize += replaced.size();
    if (line.continues)
        return;
    const bool changed = longLine->replacer.Changed();
    scan.longLinesChanged.push_back(changed);
    scan.changedLines += changed ? 1 : 0;
    scan.newSize += (changed ? longLine->newSize : longLine->oldSize) + line.lineBreak.size();
    longLine.reset();
}

// Reads the file through without keeping its text. Unchanged lines keep their bytes:
// decoding is lossless, so their bytes are what encoding their text gives.
std::optional<Scan> ScanFile(const QString &fileName, LineRule rule, ReadSizes sizes,
                             QString *error)
{
    TextLineReader reader(sizes.piece, sizes.longLine);
    if (!reader.Open(fileName, error))
        return std::nullopt;
    rule.encoding = reader.Encoding();
    Scan scan;
    scan.newSize = reader.Bom().size();
    RawLine line;
    QString readError;
    std::optional<LongLineInScan> longLine;
    while (reader.Next(line, &readError)) {
        if (line.continues || longLine) {
            ScanPart(line, rule, longLine, scan);
            continue;
        }
        const std::optional<QByteArray> changed = rule.Changed(line.text);
        scan.changedLines += changed ? 1 : 0;
        scan.newSize += (changed ? changed->size() : line.text.size()) + line.lineBreak.size();
    }
    if (!readError.isEmpty()) {
        *error = readError;
        return std::nullopt;
    }
    scan.newSize += reader.Tail().size();
    return scan;
}

// Where the line holding the byte at `at` starts: after the last CR or LF before it, at
// or after `lower` (the text's start, or a break already passed).
qsizetype LineStartBefore(QByteArrayView text, qsizetype lower, qsizetype at)
{
    const char *data = text.data();
    const void *lf = ::memrchr(data + lower, '\n', size_t(at - lower));
    const void *cr = ::memrchr(data + lower, '\r', size_t(at - lower));
    const char *last = std::max(static_cast<const char *>(lf), static_cast<const char *>(cr));
    return last ? last - data + 1 : lower;
}

// Where the line holding the byte at `at` ends: its first CR or LF, or the text's end.
qsizetype LineEndAfter(QByteArrayView text, qsizetype at)
{
    const char *data = text.data();
    const void *lf = std::memchr(data + at, '\n', size_t(text.size() - at));
    const qsizetype lfAt = lf ? static_cast<const char *>(lf) - data : text.size();
    const void *cr = std::memchr(data + at, '\r', size_t(lfAt - at));
    return cr ? static_cast<const char *>(cr) - data : lfAt;
}

/// Replaces in the lines of an ANSI or UTF-8 file that hold the search string. The
/// string's bytes are found in the raw text first (ASCII letters folded as LineContains
/// folds them): a line without them cannot pass LineContains, so only the lines with a
/// hit are decoded, and every other byte is copied as it is.
class MatchingLineReplacer
{
public:
    explicit MatchingLineReplacer(const LineRule &rule)
        : m_rule(rule), m_finder(TextCodec::Encode(rule.search, rule.encoding), !rule.caseSensitive)
    {}

    /// Whether the raw bytes of the search string find every line that holds it: its
    /// decoded text must have no surrogate, as an invalid byte decodes to one.
    static bool Applies(const QString &search)
    {
        return std::none_of(search.begin(), search.end(), [](QChar c) { return c.isSurrogate(); });
    }

    /// The lines after `from` (the byte-order mark's length) replaced; returns how many
    /// changed and, when any did, puts the new content in `out`.
    int Replace(QByteArrayView text, qsizetype from, QByteArray &out) const
    {
        int changed = 0;
        qsizetype copied = 0;
        qsizetype lower = from;
        for (qsizetype hit; (hit = m_finder.Find(text.data(), from, text.size())) >= 0;) {
            const qsizetype start = LineStartBefore(text, lower, hit);
            const qsizetype end = LineEndAfter(text, hit);
            if (const std::optional<QByteArray> line =
                    m_rule.Changed(text.sliced(start, end - start))) {
                if (changed++ == 0)
                    out.reserve(text.size() + text.size() / 8);
                out.append(text.sliced(copied, start - copied)).append(*line);
                copied = end;
            }
            lower = end;
            from = std::max(end, hit + 1); // a hit may begin with a break character
        }
        if (changed > 0)
            out.append(text.sliced(copied));
        return changed;
    }

private:
    const LineRule &m_rule;
    LiteralSearch m_finder;
};

// Every line decoded, replaced and encoded again: for UTF-16 text, whose bytes the
// search string's bytes cannot be looked for in.
int ReplaceInAllLines(const QByteArray &bytes, const LineRule &rule, QByteArray &out)
{
    TextFileContent content = TextFile::Parse(bytes);
    const int changed =
        TextReplace::ReplaceInLines(content, rule.search, rule.replace, rule.caseSensitive);
    if (changed > 0)
        out = TextFile::Serialize(content);
    return changed;
}

ReplacePreview PreviewInWholeFile(const QString &fileName, LineRule rule)
{
    ReplacePreview preview;
    const auto status = platform::StatusOf(fileName);
    if (rule.search.isEmpty() || !status || status->isDirectory)
        return preview;
    auto bytes = TextFile::ReadBytes(fileName, &preview.error);
    if (!bytes) {
        preview.outcome = ReplaceInFileResult::ReadFailed;
        return preview;
    }
    rule.encoding = TextCodec::DetectEncoding(*bytes);
    preview.encoding = rule.encoding;
    if (!TextCodec::IsUtf16(rule.encoding) && MatchingLineReplacer::Applies(rule.search))
        preview.changedLines = MatchingLineReplacer(rule).Replace(
            *bytes, TextCodec::BomLength(rule.encoding), preview.newBytes);
    else
        preview.changedLines = ReplaceInAllLines(*bytes, rule, preview.newBytes);
    if (preview.changedLines == 0)
        return preview;
    preview.outcome = TextFile::MayRewrite(fileName, &preview.error)
                          ? ReplaceInFileResult::Replaced
                          : ReplaceInFileResult::WriteFailed;
    preview.oldBytes = std::move(*bytes);
    return preview;
}

/// Gives the new content of a file in pieces of about the piece size, made from its
/// old content line by line, a long line part by part, as it is read.
class ReplacedPieces
{
public:
    ReplacedPieces(LineRule rule, ReadSizes sizes, const Scan &scan, QString *error)
        : m_rule(rule), m_reader(sizes.piece, sizes.longLine), m_pieceSize(sizes.piece),
          m_longLinesChanged(scan.longLinesChanged), m_error(error)
    {}

    bool Open(const QString &oldContent)
    {
        m_path = oldContent;
        if (!m_reader.Open(oldContent, m_error))
            return false;
        m_rule.encoding = m_reader.Encoding();
        m_out = m_reader.Bom();
        return true;
    }

    // A lack of memory fails this file's write, which then puts the old content back.
    bool Next(QByteArrayView &piece)
    {
        try {
            return Fill(piece);
        } catch (const std::bad_alloc &) {
            *m_error = u"replace in "_s + m_path + u": not enough memory for a line"_s;
            return false;
        }
    }

private:
    bool Fill(QByteArrayView &piece)
    {
        RawLine line;
        QString readError;
        while (m_out.size() < m_pieceSize && !m_finished) {
            if (!m_reader.Next(line, &readError)) {
                if (!readError.isEmpty()) {
                    *m_error = readError;
                    return false;
                }
                m_out += m_reader.Tail();
                m_finished = true;
                break;
            }
            if (line.continues || m_inLongLine) {
                AddPart(line);
                continue;
            }
            const std::optional<QByteArray> changed = m_rule.Changed(line.text);
            m_out += changed ? QByteArrayView(*changed) : line.text;
            m_out += line.lineBreak;
        }
        std::swap(m_given, m_out);
        m_out.truncate(0);
        piece = m_given;
        return true;
    }

    // A part of a long line: replaced in when the first reading found the line changes,
    // else copied as it is.
    void AddPart(const RawLine &line)
    {
        if (!m_inLongLine) {
            m_inLongLine = true;
            if (m_longLines < m_longLinesChanged.size() && m_longLinesChanged[m_longLines])
                m_longLine.emplace(m_rule.PartsReplacer());
            ++m_longLines;
        }
        if (m_longLine)
            m_longLine->Add(line.text, !line.continues, m_out);
        else
            m_out += line.text;
        if (line.continues)
            return;
        m_out += line.lineBreak;
        m_longLine.reset();
        m_inLongLine = false;
    }

    LineRule m_rule;
    TextLineReader m_reader;
    qsizetype m_pieceSize;
    const std::vector<bool> &m_longLinesChanged;
    size_t m_longLines = 0; ///< how many lines in parts were begun
    bool m_inLongLine = false;
    std::optional<LinePartsReplacer> m_longLine; ///< when the line in parts changes
    QString *m_error;
    QString m_path;
    QByteArray m_out;
    QByteArray m_given; ///< the piece last given, kept until the next call
    bool m_finished = false;
};

ReplaceInFileResult ReplaceInPieces(const QString &fileName, LineRule rule,
                                    const TextReplace::BeforeRewrite &beforeRewrite,
                                    const QString &copyOfOld, ReadSizes sizes)
{
    ReplaceInFileResult result;
    const auto status = platform::StatusOf(fileName);
    if (rule.search.isEmpty() || !status || status->isDirectory)
        return result;
    const std::optional<Scan> scan = ScanFile(fileName, rule, sizes, &result.error);
    if (!scan) {
        result.outcome = ReplaceInFileResult::ReadFailed;
        return result;
    }
    result.changedLines = scan->changedLines;
    if (result.changedLines == 0)
        return result;
    if (beforeRewrite && !beforeRewrite(&result.error)) {
        result.outcome = ReplaceInFileResult::WriteFailed;
        return result;
    }
    const platform::PiecesFromOld pieces =
        [&](const QString &oldContent, QString *error) -> std::optional<platform::NextPiece> {
        auto maker = std::make_shared<ReplacedPieces>(rule, sizes, *scan, error);
        if (!maker->Open(oldContent))
            return std::nullopt;
        return [maker](QByteArrayView &piece) {
            return maker->Next(piece);
        };
    };
    result.outcome = TextFile::WriteFrom(fileName, scan->newSize, pieces, &result.error, copyOfOld)
                         ? ReplaceInFileResult::Replaced
                         : ReplaceInFileResult::WriteFailed;
    return result;
}

} // namespace

ReplaceInFileResult TextReplace::ReplaceInFile(const QString &fileName, const QString &search,
                                               const QString &replace, bool caseSensitive,
                                               const BeforeRewrite &beforeRewrite,
                                               const QString &copyOfOld)
{
    return ReplaceInFileInPieces(fileName, search, replace, caseSensitive,
                                 TextLineReader::kDefaultPieceSize, beforeRewrite, copyOfOld);
}

ReplaceInFileResult
TextReplace::ReplaceInFileInPieces(const QString &fileName, const QString &search,
                                   const QString &replace, bool caseSensitive, qsizetype pieceSize,
                                   const BeforeRewrite &beforeRewrite, const QString &copyOfOld,
                                   qsizetype longLineSize)
{
    // A line too long for the memory left fails its file on its own; the run goes on
    // with the next one, as the memory taken for this one is given back on the way out.
    try {
        return ReplaceInPieces(fileName, {search, replace, caseSensitive, TextEncoding::Ansi},
                               beforeRewrite, copyOfOld, {pieceSize, longLineSize});
    } catch (const std::bad_alloc &) {
        ReplaceInFileResult result;
        result.outcome = ReplaceInFileResult::ReadFailed;
        result.error = u"replace in "_s + fileName + u": not enough memory for this file"_s;
        return result;
    }
}

ReplacePreview TextReplace::PreviewInFile(const QString &fileName, const QString &search,
                                          const QString &replace, bool caseSensitive)
{
    try {
        return PreviewInWholeFile(fileName, {search, replace, caseSensitive, TextEncoding::Ansi});
    } catch (const std::bad_alloc &) {
        ReplacePreview preview;
        preview.outcome = ReplaceInFileResult::ReadFailed;
        preview.error = u"preview of "_s + fileName + u": not enough memory for this file"_s;
        return preview;
    }
}

} // namespace quarrix
