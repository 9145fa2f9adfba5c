#include "commands/textreplace.h"

#include "core/textfile.h"
#include "platform/fileops.h"

#include <new>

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
    if (search.isEmpty())
        return line.toString();
    const QString folded = caseSensitive ? search.toString() : Folded(search, FoldToUpper);
    const auto identity = [](char16_t c) {
        return c;
    };
    QString result;
    result.reserve(line.size());
    qsizetype at = 0;
    while (at < line.size()) {
        const bool match = caseSensitive ? MatchesAt(line, at, folded, identity)
                                         : MatchesAt(line, at, folded, FoldToUpper);
        if (match) {
            result += replace;
            at += folded.size();
        } else {
            result += line[at];
            ++at;
        }
    }
    return result;
}

int TextReplace::ReplaceInLines(TextFileContent &content, const QString &search,
                                const QString &replace, bool caseSensitive)
{
    int changedLines = 0;
    for (QString &line : content.lines) {
        if (!LineContains(line, search, caseSensitive))
            continue;
        QString replaced = ReplaceInLine(line, search, replace, caseSensitive);
        if (replaced == line)
            continue;
        line = std::move(replaced);
        ++changedLines;
    }
    return changedLines;
}

namespace {

ReplacePreview PreviewInWholeFile(const QString &fileName, const QString &search,
                                  const QString &replace, bool caseSensitive)
{
    ReplacePreview preview;
    const auto status = platform::StatusOf(fileName);
    if (search.isEmpty() || !status || status->isDirectory)
        return preview;
    auto bytes = TextFile::ReadBytes(fileName, &preview.error);
    if (!bytes) {
        preview.outcome = ReplaceInFileResult::ReadFailed;
        return preview;
    }
    TextFileContent content = TextFile::Parse(*bytes);
    preview.encoding = content.encoding;
    preview.changedLines = TextReplace::ReplaceInLines(content, search, replace, caseSensitive);
    if (preview.changedLines == 0)
        return preview;
    preview.outcome = TextFile::MayRewrite(fileName, &preview.error)
                          ? ReplaceInFileResult::Replaced
                          : ReplaceInFileResult::WriteFailed;
    preview.newBytes = TextFile::Serialize(content);
    preview.oldBytes = std::move(*bytes);
    return preview;
}

ReplaceInFileResult ReplaceInWholeFile(const QString &fileName, const QString &search,
                                       const QString &replace, bool caseSensitive,
                                       const TextReplace::BeforeRewrite &beforeRewrite,
                                       const QString &copyOfOld)
{
    ReplaceInFileResult result;
    const auto status = platform::StatusOf(fileName);
    if (search.isEmpty() || !status || status->isDirectory)
        return result;
    auto content = TextFile::Read(fileName, &result.error);
    if (!content) {
        result.outcome = ReplaceInFileResult::ReadFailed;
        return result;
    }
    result.changedLines = TextReplace::ReplaceInLines(*content, search, replace, caseSensitive);
    if (result.changedLines == 0)
        return result;
    if (beforeRewrite && !beforeRewrite(&result.error)) {
        result.outcome = ReplaceInFileResult::WriteFailed;
        return result;
    }
    result.outcome = TextFile::Write(fileName, *content, &result.error, copyOfOld)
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
    // A file too large for the memory left fails on its own; the run goes on with the
    // next one, as the memory taken for this one is given back on the way out.
    try {
        return ReplaceInWholeFile(fileName, search, replace, caseSensitive, beforeRewrite,
                                  copyOfOld);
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
        return PreviewInWholeFile(fileName, search, replace, caseSensitive);
    } catch (const std::bad_alloc &) {
        ReplacePreview preview;
        preview.outcome = ReplaceInFileResult::ReadFailed;
        preview.error = u"preview of "_s + fileName + u": not enough memory for this file"_s;
        return preview;
    }
}

} // namespace quarrix
