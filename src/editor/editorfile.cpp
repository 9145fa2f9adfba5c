#include "editor/editorfile.h"

#include "platform/fileops.h"

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
// Characters a text document turns into block separators besides CR and LF: the
// paragraph separator and the two frame marks.
constexpr char16_t kBlockSplitters[] = {u'\u2029', u'\uFDD0', u'\uFDD1'};

// `joined`: the line goes on in the same block, ended by a line separator and no block
// end.
void AppendLine(const QString &line, LineBreak lineBreak, bool joined, QString &text,
                QList<int> &blockEnds)
{
    for (QChar c : line) {
        if (EditorFile::SplitsBlock(c))
            blockEnds.append(c.unicode());
    }
    text += line;
    if (joined) {
        text += QChar::LineSeparator;
        return;
    }
    blockEnds.append(int(lineBreak));
    if (lineBreak != LineBreak::None)
        text += u'\n';
}
} // namespace

bool EditorFile::SplitsBlock(QChar c)
{
    return std::find(std::begin(kBlockSplitters), std::end(kBlockSplitters), c.unicode()) !=
           std::end(kBlockSplitters);
}

Result<EditorFile::EditorText> EditorFile::Open(const QString &path)
{
    QString error;
    std::optional<TextFileContent> content = TextFile::Read(path, &error);
    if (!content) {
        if (platform::StatusOf(path))
            return Result<EditorText>::Failure(u"open %1: %2"_s.arg(path, error));
        // A row whose file was deleted opens empty; saving makes the file again.
        m_oddLastByte.clear();
        m_joinsLines = false;
        m_defaultBreak = LineBreak::Lf;
        return EditorText{QString(), {int(LineBreak::None)}};
    }
    m_encoding = content->encoding;
    m_oddLastByte = content->oddLastByte;
    m_defaultBreak = content->breaks.isEmpty() || content->breaks.first() == LineBreak::None
                         ? LineBreak::Lf
                         : content->breaks.first();
    m_joinsLines = CanJoinLines(*content);
    EditorText editorText;
    qsizetype size = 0;
    for (const QString &line : content->lines)
        size += line.size() + 1;
    editorText.text.reserve(size);
    for (qsizetype i = 0; i < content->lines.size(); ++i) {
        const bool joined =
            m_joinsLines && content->breaks[i] != LineBreak::None && (i + 1) % kLinesPerBlock != 0;
        AppendLine(content->lines[i], content->breaks[i], joined, editorText.text,
                   editorText.blockEnds);
    }
    // After a final break the control shows an empty last line.
    if (content->lines.isEmpty() || content->breaks.last() != LineBreak::None)
        editorText.blockEnds.append(int(LineBreak::None));
    return editorText;
}

TextFileContent EditorFile::Content(const QStringList &blocks, const QList<int> &blockEnds) const
{
    TextFileContent content;
    content.encoding = m_encoding;
    content.oddLastByte = m_oddLastByte;
    QString line;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        AppendBlock(blocks[i], line, content);
        if (i + 1 == blocks.size())
            break;
        const int end = i < blockEnds.size() ? blockEnds[i] : kNewBlock;
        if (end > int(LineBreak::Cr) && SplitsBlock(QChar(char16_t(end)))) {
            line += QChar(char16_t(end));
            continue;
        }
        const bool known = end >= int(LineBreak::CrLf) && end <= int(LineBreak::Cr);
        content.AppendLine(line, known ? LineBreak(end) : m_defaultBreak);
        line.clear();
    }
    // The last block is the text after the last break; empty, it is no line.
    if (!line.isEmpty())
        content.AppendLine(line, LineBreak::None);
    return content;
}

bool EditorFile::CanJoinLines(const TextFileContent &content)
{
    if (content.lines.size() < kJoinedLinesFrom)
        return false;
    const LineBreak first = content.breaks.first();
    // The last line may end without a break; every other one must end as the first.
    const bool sameBreaks = std::all_of(content.breaks.cbegin(), content.breaks.cend() - 1,
                                        [first](LineBreak b) { return b == first; });
    return sameBreaks &&
           std::none_of(content.lines.cbegin(), content.lines.cend(),
                        [](const QString &line) { return line.contains(QChar::LineSeparator); });
}

void EditorFile::AppendBlock(QStringView block, QString &line, TextFileContent &content) const
{
    if (!m_joinsLines) {
        line += block;
        return;
    }
    // Every line separator of a joined file stands for its one break.
    qsizetype start = 0;
    for (qsizetype at = block.indexOf(QChar::LineSeparator); at >= 0;
         at = block.indexOf(QChar::LineSeparator, start)) {
        line += block.sliced(start, at - start);
        content.AppendLine(line, m_defaultBreak);
        line.clear();
        start = at + 1;
    }
    line += block.sliced(start);
}

Outcome EditorFile::Save(const QString &path, const QStringList &blocks,
                         const QList<int> &blockEnds) const
{
    QString error;
    if (!TextFile::Write(path, Content(blocks, blockEnds), &error))
        return Outcome::Failure(u"save %1: %2"_s.arg(path, error));
    return Outcome::Success();
}

} // namespace quarrix
