#include "commands/textreplace.h"

#include "core/textfile.h"
#include "platform/fileops.h"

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

ReplaceInFileResult TextReplace::ReplaceInFile(const QString &fileName, const QString &search,
                                               const QString &replace, bool caseSensitive,
                                               const BeforeRewrite &beforeRewrite)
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
    for (QString &line : content->lines) {
        if (!LineContains(line, search, caseSensitive))
            continue;
        QString replaced = ReplaceInLine(line, search, replace, caseSensitive);
        if (replaced == line)
            continue;
        line = std::move(replaced);
        ++result.changedLines;
    }
    if (result.changedLines == 0)
        return result;
    if (beforeRewrite && !beforeRewrite(&result.error)) {
        result.outcome = ReplaceInFileResult::WriteFailed;
        return result;
    }
    result.outcome = TextFile::Write(fileName, *content, &result.error)
                         ? ReplaceInFileResult::Replaced
                         : ReplaceInFileResult::WriteFailed;
    return result;
}

} // namespace quarrix
