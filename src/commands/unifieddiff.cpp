#include "commands/unifieddiff.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quarrix {

namespace {

constexpr qsizetype kContextLines = 3;
/// Beyond this many differing lines in the middle region the search for the fewest
/// changes would take too much memory; lines are then paired by position, which still
/// gives a correct (if longer) diff.
constexpr qsizetype kMaxEditDistance = 1000;
/// A line of the old version that names the function a hunk is in is shown after the
/// hunk header, cut to this many bytes.
constexpr qsizetype kFunctionNameBytes = 80;

constexpr char kBold[] = "\033[1m";
constexpr char kCyan[] = "\033[36m";
constexpr char kRed[] = "\033[31m";
constexpr char kGreen[] = "\033[32m";
constexpr char kRedBackground[] = "\033[41m";
constexpr char kReset[] = "\033[m";

/// Which lines of each side of the middle region are removed or added.
struct Marks
{
    std::vector<bool> removed;
    std::vector<bool> added;
};

using Lines = QList<QByteArrayView>;

/// Marks by position: line k of one side against line k of the other.
void MarkByPosition(const Lines &a, const Lines &b, Marks &marks)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype k = 0; k < a.size(); ++k)
        marks.removed[k] = k >= common || a[k] != b[k];
    for (qsizetype k = 0; k < b.size(); ++k)
        marks.added[k] = k >= common || a[k] != b[k];
}

/// Walks back through the furthest reaches kept for every edit count.
void MarkFromTrace(const std::vector<std::vector<qsizetype>> &trace, qsizetype x, qsizetype y,
                   Marks &marks)
{
    for (auto d = qsizetype(trace.size()) - 1; d > 0; --d) {
        const std::vector<qsizetype> &v = trace[d];
        const auto at = [&v, d](qsizetype k) {
            return v[k + d];
        };
        const qsizetype k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const qsizetype prevK = down ? k + 1 : k - 1;
        const qsizetype prevX = at(prevK);
        const qsizetype prevY = prevX - prevK;
        if (down)
            marks.added[prevY] = true;
        else
            marks.removed[prevX] = true;
        x = prevX;
        y = prevY;
    }
}

/// The fewest removals and additions (the greedy search by edit count); false when more
/// than kMaxEditDistance would be needed.
bool MarkFewestEdits(const Lines &a, const Lines &b, Marks &marks)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const qsizetype limit = std::min(n + m, kMaxEditDistance);
    std::vector<qsizetype> v(2 * limit + 3, 0);
    const qsizetype offset = limit + 1;
    std::vector<std::vector<qsizetype>> trace;
    for (qsizetype d = 0; d <= limit; ++d) {
        // The reaches after d-1 edits, for diagonals -d..d (the outer two unused).
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
        for (qsizetype k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
            qsizetype x = down ? v[offset + k + 1] : v[offset + k - 1] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                MarkFromTrace(trace, x, y, marks);
                return true;
            }
        }
    }
    return false;
}

QList<UnifiedDiff::Change> ChangesFromMarks(const Marks &marks, qsizetype oldBase,
                                            qsizetype newBase)
{
    QList<UnifiedDiff::Change> changes;
    const auto n = qsizetype(marks.removed.size());
    const auto m = qsizetype(marks.added.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !marks.removed[i] && !marks.added[j]) {
            ++i;
            ++j;
            continue;
        }
        UnifiedDiff::Change change{oldBase + i, 0, newBase + j, 0};
        for (; i < n && marks.removed[i]; ++i)
            ++change.oldCount;
        for (; j < m && marks.added[j]; ++j)
            ++change.newCount;
        changes.append(change);
    }
    return changes;
}

QByteArray Range(qsizetype start, qsizetype count)
{
    if (count == 1)
        return QByteArray::number(start + 1);
    return QByteArray::number(count == 0 ? start : start + 1) + ',' + QByteArray::number(count);
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Where the line holding the byte before `at` starts (0 for the first line).
qsizetype StartOfLine(QByteArrayView text, qsizetype at)
{
    const void *lf = at > 0 ? ::memrchr(text.data(), '\n', size_t(at)) : nullptr;
    return lf ? static_cast<const char *>(lf) - text.data() + 1 : 0;
}

/// The nearest line ending at or before `end` in the old version that starts like an
/// identifier, cut and stripped of trailing white space: it tells where in the file a
/// hunk is.
QByteArrayView FunctionName(QByteArrayView oldText, qsizetype end)
{
    while (end > 0) {
        const qsizetype start = StartOfLine(oldText, end - 1);
        QByteArrayView line = oldText.sliced(start, end - start);
        end = start;
        if (!(IsAsciiLetter(line[0]) || line[0] == '_' || line[0] == '$'))
            continue;
        line.truncate(std::min(line.size(), kFunctionNameBytes));
        while (!line.isEmpty() && IsSpace(line.back()))
            line.chop(1);
        return line;
    }
    return {};
}

/// The part of both versions a diff needs: the lines from a few before the first
/// difference to a few after the last, as byte ranges (the same start in both, as what
/// comes before is the same), and how many lines come before it.
struct DiffWindow
{
    qsizetype start = 0;
    qsizetype oldEnd = 0;
    qsizetype newEnd = 0;
    qsizetype linesBefore = 0;
};

/// How many bytes from `a` and `b` on are equal, up to `limit`, walking forward
/// (`step` 1) or backward (-1). Blocks are compared first, which is much faster than
/// byte by byte on the long runs of equal bytes two versions of a file share.
qsizetype CommonBytes(const char *a, const char *b, qsizetype limit, int step)
{
    constexpr qsizetype kBlock = 64;
    qsizetype same = 0;
    while (limit - same >= kBlock) {
        const qsizetype from = step > 0 ? same : same + kBlock - 1;
        if (std::memcmp(a + step * from, b + step * from, kBlock) != 0)
            break;
        same += kBlock;
    }
    while (same < limit && a[step * same] == b[step * same])
        ++same;
    return same;
}

/// Where `count` more lines after the line start `at` end (or the text's end).
qsizetype LinesForward(QByteArrayView text, qsizetype at, qsizetype count)
{
    for (; count > 0 && at < text.size(); --count) {
        const void *lf = std::memchr(text.data() + at, '\n', size_t(text.size() - at));
        at = lf ? static_cast<const char *>(lf) - text.data() + 1 : text.size();
    }
    return at;
}

// The common first and last bytes are set aside by whole lines, with enough lines
// kept around the rest for the context of every hunk; the line-by-line work then
// covers only the lines near the changes.
DiffWindow WindowOf(QByteArrayView oldBytes, QByteArrayView newBytes)
{
    const qsizetype shorter = std::min(oldBytes.size(), newBytes.size());
    const qsizetype differs = CommonBytes(oldBytes.data(), newBytes.data(), shorter, 1);
    const qsizetype prefixEnd = StartOfLine(oldBytes, differs);
    // Common last bytes, not reaching into the common first lines.
    const qsizetype same = shorter == prefixEnd ? 0
                                                : CommonBytes(oldBytes.data() + oldBytes.size() - 1,
                                                              newBytes.data() + newBytes.size() - 1,
                                                              shorter - prefixEnd, -1);
    // The common last lines start after a line break within the common last bytes.
    const qsizetype tail = oldBytes.size() - same;
    const void *lf = same > 0 ? std::memchr(oldBytes.data() + tail, '\n', size_t(same)) : nullptr;
    const qsizetype suffixStart =
        lf ? static_cast<const char *>(lf) - oldBytes.data() + 1 : oldBytes.size();
    DiffWindow window;
    window.start = prefixEnd;
    for (qsizetype k = 0; k < kContextLines && window.start > 0; ++k)
        window.start = StartOfLine(oldBytes, window.start - 1);
    window.oldEnd = LinesForward(oldBytes, suffixStart, kContextLines);
    window.newEnd = window.oldEnd + (newBytes.size() - oldBytes.size());
    for (qsizetype at = 0; at < window.start; at = LinesForward(oldBytes, at, 1))
        ++window.linesBefore;
    return window;
}

/// A name for a header line: C-quoted when it holds a control, non-ASCII, quote or
/// backslash byte, and followed by a tab when it holds a space, so a patch tool reads
/// it whole.
QByteArray HeaderName(const QByteArray &name)
{
    const auto needsQuote = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u >= 0x7f || c == '"' || c == '\\';
    };
    if (std::none_of(name.begin(), name.end(), needsQuote))
        return name.contains(' ') ? name + '\t' : name;
    static constexpr char kLetters[] = "abtnvfr";
    QByteArray quoted = "\"";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!needsQuote(c))
            quoted += c;
        else if (c == '"' || c == '\\')
            quoted += QByteArray(1, '\\') + c;
        else if (u >= 0x07 && u <= 0x0d)
            quoted += QByteArray(1, '\\') + kLetters[u - 0x07];
        else
            quoted += QByteArray(1, '\\') + QByteArray::number(u, 8).rightJustified(3, '0');
    }
    return quoted + '"';
}

/// Writes diff lines, plain or with the colour codes of a terminal.
class DiffWriter
{
public:
    explicit DiffWriter(UnifiedDiff::Colour colour)
        : m_coloured(colour == UnifiedDiff::Colour::Terminal)
    {}

    QByteArray out;

    void Meta(QByteArrayView text)
    {
        Styled(kBold, text);
        out += '\n';
    }

    void HunkHeader(QByteArrayView range, QByteArrayView function)
    {
        Styled(kCyan, range);
        if (!function.isEmpty()) {
            out += ' ';
            Styled("", {});
            Styled("", function);
        }
        out += '\n';
    }

    /// One line with its prefix. In colour the CR of a CR LF break follows the colour's
    /// end, and white space ending an added line is marked; a missing LF is said.
    void Line(char prefix, QByteArrayView line)
    {
        const bool lf = line.endsWith('\n');
        if (lf)
            line.chop(1);
        if (!m_coloured)
            out.append(prefix).append(line);
        else if (prefix == '+')
            AddedLine(line);
        else
            OtherLine(prefix, line);
        out += '\n';
        if (!lf) {
            out += "\\ No newline at end of file";
            Styled("", {});
            out += '\n';
        }
    }

private:
    void AddedLine(QByteArrayView line)
    {
        qsizetype text = line.size();
        while (text > 0 &&
               (line[text - 1] == ' ' || line[text - 1] == '\t' || line[text - 1] == '\r'))
            --text;
        Styled(kGreen, "+");
        if (text > 0)
            Styled(kGreen, line.first(text));
        if (text < line.size())
            Styled(kRedBackground, line.sliced(text));
    }

    void OtherLine(char prefix, QByteArrayView line)
    {
        const bool cr = line.endsWith('\r');
        if (cr)
            line.chop(1);
        Styled(prefix == '-' ? kRed : "", prefix + line.toByteArray());
        if (cr)
            out += '\r';
    }

    void Styled(const char *style, QByteArrayView text)
    {
        if (m_coloured)
            out += QByteArray(style) + text.toByteArray() + kReset;
        else
            out += text;
    }

    bool m_coloured;
};

/// Writes one hunk: the changes `first` to `last` (inclusive) with their context.
/// `oldText` is the whole old version, `oldLines` and `newLines` the lines of the window,
/// `windowStart` its first byte and `linesBefore` the lines before it.
void WriteHunk(DiffWriter &writer, QByteArrayView oldText, const Lines &oldLines,
               const Lines &newLines, qsizetype windowStart, qsizetype linesBefore,
               const QList<UnifiedDiff::Change> &changes, qsizetype first, qsizetype last)
{
    const UnifiedDiff::Change &head = changes[first];
    const UnifiedDiff::Change &tail = changes[last];
    const qsizetype before = std::min(kContextLines, head.oldStart);
    const qsizetype tailEnd = tail.oldStart + tail.oldCount;
    const qsizetype after = std::min(kContextLines, oldLines.size() - tailEnd);
    const qsizetype oldStart = head.oldStart - before;
    const qsizetype newStart = head.newStart - before;
    const qsizetype oldCount = tailEnd + after - oldStart;
    const qsizetype newCount = tail.newStart + tail.newCount + after - newStart;
    const qsizetype startByte = oldStart == 0 ? windowStart
                                              : oldLines[oldStart - 1].data() +
                                                    oldLines[oldStart - 1].size() - oldText.data();
    writer.HunkHeader("@@ -" + Range(linesBefore + oldStart, oldCount) + " +" +
                          Range(linesBefore + newStart, newCount) + " @@",
                      FunctionName(oldText, startByte));
    qsizetype cursor = oldStart;
    for (qsizetype c = first; c <= last; ++c) {
        const UnifiedDiff::Change &change = changes[c];
        for (; cursor < change.oldStart; ++cursor)
            writer.Line(' ', oldLines[cursor]);
        for (qsizetype k = 0; k < change.oldCount; ++k)
            writer.Line('-', oldLines[change.oldStart + k]);
        for (qsizetype k = 0; k < change.newCount; ++k)
            writer.Line('+', newLines[change.newStart + k]);
        cursor = change.oldStart + change.oldCount;
    }
    for (; cursor < tailEnd + after; ++cursor)
        writer.Line(' ', oldLines[cursor]);
}

} // namespace

QList<QByteArrayView> UnifiedDiff::SplitLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    const char *const data = bytes.data();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const void *lf = std::memchr(data + start, '\n', size_t(bytes.size() - start));
        const qsizetype end = lf ? static_cast<const char *>(lf) - data + 1 : bytes.size();
        lines.append(bytes.sliced(start, end - start));
        start = end;
    }
    return lines;
}

QList<UnifiedDiff::Change> UnifiedDiff::Changes(const QList<QByteArrayView> &oldLines,
                                                const QList<QByteArrayView> &newLines)
{
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(oldLines.size(), newLines.size());
    while (prefix < shorter && oldLines[prefix] == newLines[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix])
        ++suffix;
    const Lines a = oldLines.mid(prefix, oldLines.size() - prefix - suffix);
    const Lines b = newLines.mid(prefix, newLines.size() - prefix - suffix);
    Marks marks{std::vector<bool>(a.size()), std::vector<bool>(b.size())};
    if (!MarkFewestEdits(a, b, marks))
        MarkByPosition(a, b, marks);
    return ChangesFromMarks(marks, prefix, prefix);
}

QByteArray UnifiedDiff::Text(QByteArrayView oldBytes, QByteArrayView newBytes, QByteArrayView name,
                             Colour colour)
{
    if (oldBytes == newBytes)
        return {};
    const DiffWindow window = WindowOf(oldBytes, newBytes);
    const Lines oldLines = SplitLines(oldBytes.sliced(window.start, window.oldEnd - window.start));
    const Lines newLines = SplitLines(newBytes.sliced(window.start, window.newEnd - window.start));
    const QList<Change> changes = Changes(oldLines, newLines);
    DiffWriter writer(colour);
    writer.Meta("--- " + HeaderName("a/" + name.toByteArray()));
    writer.Meta("+++ " + HeaderName("b/" + name.toByteArray()));
    // Changes whose context lines would touch or overlap share one hunk.
    qsizetype first = 0;
    for (qsizetype c = 0; c < changes.size(); ++c) {
        const bool lastOfHunk =
            c + 1 == changes.size() ||
            changes[c + 1].oldStart - (changes[c].oldStart + changes[c].oldCount) >
                2 * kContextLines;
        if (!lastOfHunk)
            continue;
        WriteHunk(writer, oldBytes, oldLines, newLines, window.start, window.linesBefore, changes,
                  first, c);
        first = c + 1;
    }
    return writer.out;
}

} // namespace quarrix

namespace quarrix {

QByteArray UnifiedDiff::ShownBytes(const QByteArray &bytes, TextEncoding encoding)
{
    if (!TextCodec::IsUtf16(encoding))
        return bytes;
    return TextCodec::Decode(QByteArrayView(bytes).sliced(TextCodec::BomLength(encoding)), encoding)
        .toUtf8();
}

} // namespace quarrix
