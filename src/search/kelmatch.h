#pragma once

#include "core/kelbreakapart.h"
#include "search/filescanner.h"
#include "search/wildcardpattern.h"

#include <QString>
#include <QStringList>

namespace quarrix {

/// The outcome of matching one file.
struct TKelMatchFileResult
{
    bool matched = false;
    int hitsCount = 0;
    bool readFailed = false; ///< the file exists but could not be opened or read
    /// The file's status when it was opened; nothing when it was not.
    std::optional<platform::FileStatus> status;
    /// Why the content was not searched, with the system's error code where one was met.
    SkipCause skipCause = SkipCause::None;
    int errorCode = 0;
};

/// Decides whether a text, or the text of one or more files, holds a line that matches
/// "*" + search string + "*" (wildcards "*", "?" and, in the counting variant, bracketed
/// character sets), and counts the literal occurrences of the search string.
///
/// The pattern is compiled whenever a setting that shapes it changes. Once configured,
/// MatchFile may be called from several threads at once; the setters and Match may not
/// run concurrently with anything else.
class TKelMatch
{
public:
    TKelMatch();

    /// The search string as given (stored wrapped in "*").
    QString Pattern() const { return FPattern.sliced(1, FPattern.size() - 2); }
    void SetPattern(const QString &value);
    /// With SourceIsFile the ";"-separated source files, otherwise the text to test.
    QString Source() const;
    void SetSource(const QString &value);
    /// Makes the path the only source file, without splitting it at ";".
    void SetSourceFile(const QString &path);
    bool SourceIsFile() const { return FSourceIsFile; }
    void SetSourceIsFile(bool value) { FSourceIsFile = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    bool HitsCountEnabled() const { return FHitsCountEnabled; }
    void SetHitsCountEnabled(bool value);
    bool SkipBinaryFile() const { return FSkipBinaryFile; }
    void SetSkipBinaryFile(bool value) { FSkipBinaryFile = value; }
    bool ExtraChars() const { return FExtraChars; }
    void SetExtraChars(bool value);

    /// Hits counted by the last Match.
    int HitsCount() const { return FHitsCount; }
    /// Source files of the last Match that exist but could not be opened or read.
    int ReadFailures() const { return FReadFailures; }

    /// Tests the source and sets HitsCount and ReadFailures.
    bool Match();
    /// Tests one file with the current settings. Thread-safe.
    TKelMatchFileResult
    MatchFile(const QString &path,
              FileScanner::PathOrigin origin = FileScanner::PathOrigin::Unknown) const;

private:
    void Compile();

    QString FPattern;
    QString FSource;
    QStringList FSourceFiles;
    TKelBreakApart FSourceSplitter;
    bool FSourceIsFile = false;
    bool FCaseSensitive = false;
    bool FHitsCountEnabled = false;
    bool FSkipBinaryFile = false;
    bool FExtraChars = false;
    int FHitsCount = 0;
    int FReadFailures = 0;
    WildcardPattern FCompiled;
};

} // namespace quarrix
