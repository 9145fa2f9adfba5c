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

void AppendLine(const QString &line, LineBreak lineBreak, QString &text, QList<int> &blockEnds)
{
    for (QChar c : line) {
        if (EditorFile::SplitsBlock(c))
            blockEnds.append(c.unicode());
    }
    text += line;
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
        m_defaultBreak = LineBreak::Lf;
        return EditorText{QString(), {int(LineBreak::None)}};
    }
    m_encoding = content->encoding;
    m_oddLastByte = content->oddLastByte;
    m_defaultBreak = content->breaks.isEmpty() || content->breaks.first() == LineBreak::None
                         ? LineBreak::Lf
                         : content->breaks.first();
    EditorText editorText;
    qsizetype size = 0;
    for (const QString &line : content->lines)
        size += line.size() + 1;
    editorText.text.reserve(size);
    for (qsizetype i = 0; i < content->lines.size(); ++i)
        AppendLine(content->lines[i], content->breaks[i], editorText.text, editorText.blockEnds);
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
        line += blocks[i];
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

Outcome EditorFile::Save(const QString &path, const QStringList &blocks,
                         const QList<int> &blockEnds) const
{
    QString error;
    if (!TextFile::Write(path, Content(blocks, blockEnds), &error))
        return Outcome::Failure(u"save %1: %2"_s.arg(path, error));
    return Outcome::Success();
}

} // namespace quarrix
