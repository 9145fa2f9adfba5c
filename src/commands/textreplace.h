#pragma once

#include <QString>
#include <QStringView>

namespace quarrix {

/// What replacing in one file came to.
struct ReplaceInFileResult
{
    enum Outcome
    {
        Unchanged,   ///< the file holds no line with the search string (or does not exist)
        Replaced,    ///< `changedLines` lines were replaced and the file was rewritten
        ReadFailed,  ///< the file exists but could not be read; nothing was changed
        WriteFailed, ///< lines would change but the file could not be rewritten
    };
    Outcome outcome = Unchanged;
    int changedLines = 0;
    QString error;
};

/// Replacement of a search string in lines and in whole text files.
class TextReplace
{
public:
    /// Whether the line holds the search string. Without case sensitivity only the
    /// letters A to Z are folded to a to z; every other character must match exactly.
    static bool LineContains(QStringView line, QStringView search, bool caseSensitive);

    /// The line with every occurrence of the search string replaced, found from left to
    /// right without overlapping. Without case sensitivity both sides are compared after
    /// mapping each UTF-16 unit to upper case, so every letter with an upper-case form is
    /// folded. An empty search string leaves the line as it is.
    static QString ReplaceInLine(QStringView line, QStringView search, QStringView replace,
                                 bool caseSensitive);

    /// Replaces in every line that passes `LineContains` and rewrites the file when at
    /// least one line was counted, keeping its encoding, byte-order mark and line breaks.
    /// A path that is not an existing file gives `Unchanged`. `copyOfOld` names a backup
    /// copy of the file just made, if any (see TextFile::Write).
    static ReplaceInFileResult ReplaceInFile(const QString &fileName, const QString &search,
                                             const QString &replace, bool caseSensitive,
                                             const QString &copyOfOld = {});
};

} // namespace quarrix
