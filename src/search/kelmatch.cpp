/*
 * Wraps the search string in "*" and compiles it into a WildcardPattern each time the pattern,
 * case or counting setting changes, then tests either a text or a list of source files against it.
 * Match keeps its results in the object (HitsCount, ReadFailures), summing over files, while
 * MatchFile only reads members and returns its result, which is what lets several threads share
 * one configured matcher. Hit counts from both paths are clamped to int.
 */
#include "search/kelmatch.h"

#include "search/filescanner.h"
#include "search/linetester.h"

#include <limits>

namespace quarrix {

namespace {

// Hit counts are 32-bit; a count beyond that stays at the largest value instead of
// wrapping round to a negative number.
int SaturatedCount(qint64 count)
{
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

} // namespace

// The default "**" makes Pattern() return an empty search string; sources are split at ";".
TKelMatch::TKelMatch() : FPattern(QStringLiteral("**"))
{
    FSourceSplitter.SetBreakString(QStringLiteral(";"));
    Compile();
}

void TKelMatch::SetPattern(const QString &value)
{
    // Pattern() strips one character from each end, so the stored form must always carry both
    // wrappers: "abc" is stored as "*abc*".
    FPattern = u'*' + value + u'*';
    Compile();
}

QString TKelMatch::Source() const
{
    return FSourceIsFile ? FSourceFiles.join(u';') : FSource;
}

void TKelMatch::SetSource(const QString &value)
{
    FSource = value;
    FSourceSplitter.SetBaseString(value);
    FSourceSplitter.BreakApart();
    FSourceFiles = FSourceSplitter.StringList();
}

void TKelMatch::SetSourceFile(const QString &path)
{
    // The path bypasses the splitter, so a path holding ";" stays one file.
    FSource = path;
    FSourceFiles = QStringList{path};
}

void TKelMatch::SetCaseSensitive(bool value)
{
    FCaseSensitive = value;
    Compile();
}

void TKelMatch::SetHitsCountEnabled(bool value)
{
    FHitsCountEnabled = value;
    Compile();
}

void TKelMatch::SetExtraChars(bool value)
{
    FExtraChars = value;
    Compile();
}

void TKelMatch::Compile()
{
    FCompiled = WildcardPattern(Pattern(),
                                FHitsCountEnabled ? WildcardPattern::Variant::Counting
                                                  : WildcardPattern::Variant::Plain,
                                FCaseSensitive, FExtraChars);
}

bool TKelMatch::Match()
{
    FHitsCount = 0;
    FReadFailures = 0;
    if (!FSourceIsFile) {
        LineTester tester(FCompiled);
        tester.TestLine(FSource);
        FHitsCount = SaturatedCount(tester.Hits());
        return tester.Matched();
    }
    bool matched = false;
    qint64 hits = 0;
    // matched is an OR over the files, yet every file is still scanned so that hits and read
    // failures cover the whole list.
    for (const QString &path : std::as_const(FSourceFiles)) {
        const FileScanner::Result result = FileScanner::Scan(path, FCompiled, FSkipBinaryFile);
        matched = matched || result.matched;
        hits += result.hits;
        if (result.readFailed)
            ++FReadFailures;
    }
    FHitsCount = SaturatedCount(hits);
    return matched;
}

TKelMatchFileResult TKelMatch::MatchFile(const QString &path, FileScanner::PathOrigin origin) const
{
    const FileScanner::Result result = FileScanner::Scan(path, FCompiled, FSkipBinaryFile, origin);
    return {result.matched,    SaturatedCount(result.hits),
            result.readFailed, result.status,
            result.skipCause,  result.errorCode};
}

} // namespace quarrix
