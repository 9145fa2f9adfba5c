/*
 * Tests TKelFileFind, which walks start directories for names that match semicolon-separated masks
 * and can search file contents. It keeps the found paths together with parallel hit-count and
 * status lists. Helpers build trees, FIFOs, symlinks and unreadable files in a temporary folder
 * and run a synchronous Execute through Find. Later tests drive the worker through ThreadExecute
 * and ThreadTerminate and spin a QEventLoop until OnTerminate arrives. Together the tests pin
 * listing order, attribute sets, backup and depth filters, link handling, skip reasons, the
 * found-file sink, and what is kept after a stop or a failure.
 */
#include "search/kelfilefind.h"

#include "support/tempdir.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using quarrix::test::TempDir;

namespace {

// The found files relative to the temporary folder, for readable expectations.
QStringList Relative(const TempDir &dir, const QStringList &paths)
{
    // Paths outside the folder are returned unchanged. The slash in the prefix test keeps a
    // sibling such as "<dir>x/..." from being cut.
    QStringList relative;
    for (const QString &path : paths)
        relative.append(path.startsWith(dir.path() + u'/') ? path.mid(dir.path().size() + 1)
                                                           : path);
    return relative;
}

void MakeFifo(const TempDir &dir, const QString &relative)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(relative)).constData(), 0600), 0);
}

void MakeLink(const TempDir &dir, const QByteArray &target, const QString &relative)
{
    ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(dir.filePath(relative)).constData()),
              0);
}

// Makes a regular file entry whose content cannot be read: a file without read permission
// or, for root (who reads any file), a link to a kernel attribute that refuses reading.
bool MakeUnreadableFile(const TempDir &dir, const QString &relative)
{
    // Without root, the file is written and then all its permission bits are cleared; the result
    // is whether clearing them succeeded.
    if (::geteuid() != 0) {
        const QString path = dir.write(relative, "hit");
        return QFile::setPermissions(path, QFileDevice::Permissions());
    }
    // For root, a candidate qualifies only if it exists as a regular file yet cannot be opened for
    // reading. The first that qualifies becomes the link target, and false is returned if none
    // does, so the caller can skip.
    for (const char *candidate : {"/sys/bus/pci/rescan", "/sys/kernel/mm/ksm/run"}) {
        struct stat st
        {};
        QFile probe(QString::fromLatin1(candidate));
        if (::stat(candidate, &st) == 0 && S_ISREG(st.st_mode) && !probe.open(QIODevice::ReadOnly))
            return ::symlink(candidate, QFile::encodeName(dir.filePath(relative)).constData()) == 0;
    }
    return false;
}

// Runs the finder over the folder with the masks and returns the found files.
QStringList Find(TKelFileFind &finder, const TempDir &dir, const QString &masks)
{
    // Both the start directory and the masks are set on every call, so one finder can be run again
    // with the same helper.
    finder.SetStartDir(dir.path());
    finder.SetFilePattern(masks);
    finder.Execute();
    return Relative(dir, finder.FilesFound());
}

// A small tree with mixed case, files at several depths and an empty folder.
void LayOutTree(const TempDir &dir)
{
    // A.txt holds no "hit" and c.dat holds two, so content-search tests can tell them apart by
    // count. The empty folder is entered but gives nothing.
    dir.write(u"b.txt"_s, "hit");
    dir.write(u"A.txt"_s, "no");
    dir.write(u"c.dat"_s, "hit hit");
    dir.write(u"sub/x.txt"_s, "hit");
    dir.write(u"sub/deeper/z.txt"_s, "hit");
    dir.write(u"Sub2/y.txt"_s, "hit");
    dir.mkdir(u"empty"_s);
}

} // namespace

TEST(KelFileFind, DefaultsOfACreatedFinder)
{
    TKelFileFind finder;
    EXPECT_TRUE(finder.Recursive());
    EXPECT_EQ(finder.FileType(), TFileType{ftNormal});
    EXPECT_EQ(finder.DirType(), TFileType{ftDirectory});
    EXPECT_EQ(finder.LangType(), ltEnglish);
    EXPECT_EQ(finder.ThreadPriority(), tpIdle);
    EXPECT_FALSE(finder.MatchEnabled());
    EXPECT_TRUE(finder.StartDir().isEmpty());
    EXPECT_EQ(TFileType({ftReadOnly, ftArchive, ftNormal}).Bits(), 0x61);
    EXPECT_EQ(TFileType({ftReadOnly, ftArchive, ftNormal}).AttributeWord(), 0x21u);
}

TEST(KelFileFind, FilesBeforeSubdirectoriesInListingOrder)
{
    TempDir dir;
    LayOutTree(dir);
    TKelFileFind finder;
    QStringList entered;
    // Called once for each directory entered, starting with the start directory itself, whether or
    // not it yields a file.
    finder.SetOnChangeDirectory([&](TKelFileFind *sender, const QString &path) {
        EXPECT_EQ(sender, &finder);
        entered.append(path);
    });
    // The top folder's files come first, then each subfolder's whole subtree in turn, so
    // sub/deeper comes before Sub2.
    EXPECT_EQ(Find(finder, dir, u"*.txt"_s), (QStringList{u"A.txt"_s, u"b.txt"_s, u"sub/x.txt"_s,
                                                          u"sub/deeper/z.txt"_s, u"Sub2/y.txt"_s}));
    // Without a content search every entry's count is "0" and the total is 0.
    EXPECT_EQ(finder.MatchHitsCountList(), QStringList(5, u"0"_s));
    EXPECT_EQ(finder.MatchHitsCount(), 0);
    // Sub2 comes after sub, so the order is not a byte sort, which would put the uppercase name
    // first.
    EXPECT_EQ(entered, (QStringList{dir.path(), dir.filePath(u"empty"_s), dir.filePath(u"sub"_s),
                                    dir.filePath(u"sub/deeper"_s), dir.filePath(u"Sub2"_s)}));
}

// Each start directory is walked once per mask, in order, so overlapping directories and
// overlapping masks each add their own copies.
TEST(KelFileFind, MasksAndOverlappingStartDirsGiveDuplicatesMaskByMask)
{
    TempDir dir;
    LayOutTree(dir);
    const QStringList wholeTreeTxt{u"A.txt"_s, u"b.txt"_s, u"sub/x.txt"_s, u"sub/deeper/z.txt"_s,
                                   u"Sub2/y.txt"_s};
    const QStringList wholeTreeAll{
        u"A.txt"_s, u"b.txt"_s, u"c.dat"_s, u"sub/x.txt"_s, u"sub/deeper/z.txt"_s, u"Sub2/y.txt"_s};
    const QStringList subTxt{u"sub/x.txt"_s, u"sub/deeper/z.txt"_s};
    for (const bool contentSearch : {false, true}) {
        SCOPED_TRACE(contentSearch ? "with content search" : "names only");
        TKelFileFind finder;
        finder.SetMatchEnabled(contentSearch);
        finder.SetMatchString(u"hit"_s);
        // Counting is on, so hitsCountText holds a real number, which the sink checks against
        // hitsCount.
        finder.SetMatchHitsCountEnabled(true);
        finder.SetStartDir(dir.path() + u';' + dir.filePath(u"sub"_s));
        // The empty item between the semicolons is dropped, which leaves two masks.
        finder.SetFilePattern(u"*.txt;;*.*"_s);
        // The sink sees every file as it joins the list, with its count.
        QStringList sunk;
        QStringList sunkHits;
        finder.SetOnFileFound([&](const FoundFile &file) {
            sunk.append(file.path);
            sunkHits.append(file.hitsCountText);
            EXPECT_EQ(file.hitsCountText.toInt(), file.hitsCount);
            // Returning true lets the walk go on; a false return stops it.
            return true;
        });
        finder.Execute();
        EXPECT_EQ(sunk, finder.FilesFound());
        EXPECT_EQ(sunkHits, finder.MatchHitsCountList());
        // 5 + 6 + 2 + 2 = 15 entries by name. A content search drops both copies of A.txt, which
        // holds no "hit", leaving 13 entries: twelve with 1 hit and c.dat with 2, for a sum of 14.
        QStringList expected = wholeTreeTxt + wholeTreeAll + subTxt + subTxt;
        if (contentSearch)
            expected.removeAll(u"A.txt"_s);
        EXPECT_EQ(Relative(dir, finder.FilesFound()), expected);
        ASSERT_EQ(finder.MatchHitsCountList().size(), expected.size());
        qint64 sum = 0;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QString expectedHits =
                !contentSearch ? u"0"_s : (expected[i] == u"c.dat"_s ? u"2"_s : u"1"_s);
            EXPECT_EQ(finder.MatchHitsCountList()[i], expectedHits) << i;
            sum += finder.MatchHitsCountList()[i].toLongLong();
        }
        EXPECT_EQ(finder.MatchHitsCount(), sum);
    }
}

TEST(KelFileFind, NotRecursiveListsOnlyTheStartDirectories)
{
    TempDir dir;
    LayOutTree(dir);
    TKelFileFind finder;
    // Only the two start directories are listed and entered, so sub/deeper is skipped.
    finder.SetRecursive(false);
    QStringList entered;
    finder.SetOnChangeDirectory([&](TKelFileFind *, const QString &path) { entered.append(path); });
    finder.SetStartDir(dir.path() + u';' + dir.filePath(u"sub"_s));
    finder.SetFilePattern(u"*.txt"_s);
    finder.Execute();
    EXPECT_EQ(Relative(dir, finder.FilesFound()),
              (QStringList{u"A.txt"_s, u"b.txt"_s, u"sub/x.txt"_s}));
    EXPECT_EQ(entered, (QStringList{dir.path(), dir.filePath(u"sub"_s)}));
}

TEST(KelFileFind, WithoutMasksNoDirectoryIsEntered)
{
    TempDir dir;
    LayOutTree(dir);
    TKelFileFind finder;
    int entered = 0;
    finder.SetOnChangeDirectory([&](TKelFileFind *, const QString &) { ++entered; });
    // After the empty items are dropped no mask is left, so the walk enters no directory at all.
    EXPECT_TRUE(Find(finder, dir, u";"_s).isEmpty());
    EXPECT_EQ(entered, 0);
}

TEST(KelFileFind, HiddenAndSystemEntriesFollowTheAttributeSets)
{
    TempDir dir;
    // The dot-prefixed names are hidden, the FIFO is a system entry, and dir.txt is a directory
    // whose name matches the mask.
    dir.write(u"plain.txt"_s, "hit");
    dir.write(u".secret.txt"_s, "hit");
    dir.write(u".hiddendir/inner.txt"_s, "hit");
    dir.write(u"dir.txt/inside.txt"_s, "hit");
    MakeFifo(dir, u"pipe.txt"_s);

    const struct
    {
        const char *title;
        TFileType fileType, dirType;
        bool contentSearch;
        QStringList expected;
    } cases[] = {
        {"defaults", {ftNormal}, {ftDirectory}, false, {u"plain.txt"_s, u"dir.txt/inside.txt"_s}},
        {"hidden files, no hidden folders",
         {ftNormal, ftHidden},
         {ftDirectory},
         false,
         {u".secret.txt"_s, u"plain.txt"_s, u"dir.txt/inside.txt"_s}},
        {"hidden folders entered",
         {ftNormal},
         {ftDirectory, ftHidden},
         false,
         {u"plain.txt"_s, u".hiddendir/inner.txt"_s, u"dir.txt/inside.txt"_s}},
        {"system entries listed",
         {ftNormal, ftSystem},
         {ftDirectory},
         false,
         {u"pipe.txt"_s, u"plain.txt"_s, u"dir.txt/inside.txt"_s}},
        {"directories listed as files",
         {ftNormal, ftDirectory},
         {ftDirectory},
         false,
         {u"dir.txt"_s, u"plain.txt"_s, u"dir.txt/inside.txt"_s}},
        // With a search string only regular files are opened: the pipe (which would block
        // a reader) and the directory are never found.
        {"content search",
         {ftNormal, ftHidden, ftSystem, ftDirectory},
         {ftDirectory, ftHidden, ftSystem},
         true,
         {u".secret.txt"_s, u"plain.txt"_s, u".hiddendir/inner.txt"_s, u"dir.txt/inside.txt"_s}},
    };
    // Each case uses a fresh finder, so no attribute set carries over from the previous case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        TKelFileFind finder;
        finder.SetFileType(c.fileType);
        finder.SetDirType(c.dirType);
        finder.SetMatchEnabled(c.contentSearch);
        finder.SetMatchString(u"hit"_s);
        EXPECT_EQ(Find(finder, dir, u"*.txt"_s), c.expected);
    }
}

TEST(KelFileFind, BackupFilterRemovesBackupsAndTheirHits)
{
    TempDir dir;
    // The five files hold two hits each and f.~txt holds one, for 11 in total.
    for (const QString &name : {u"a.~txt"_s, u"b.~"_s, u"c.txt~"_s, u"d~.txt"_s, u"e.txt"_s})
        dir.write(name, "hit hit");
    dir.write(u"f.~txt"_s, "hit");
    TKelFileFind finder;
    finder.SetMatchEnabled(true);
    finder.SetMatchHitsCountEnabled(true);
    finder.SetMatchString(u"hit"_s);
    Find(finder, dir, u"*"_s);
    ASSERT_EQ(finder.MatchHitsCount(), 11);
    // The three names removed are those whose part after the last dot starts with a tilde: a.~txt,
    // b.~ and f.~txt. Their 2 + 2 + 1 hits leave 11 - 5 = 6.
    EXPECT_EQ(finder.FilterFilesFoundBackup(), 3);
    EXPECT_EQ(Relative(dir, finder.FilesFound()),
              (QStringList{u"c.txt~"_s, u"d~.txt"_s, u"e.txt"_s}));
    EXPECT_EQ(finder.MatchHitsCountList(), QStringList(3, u"2"_s));
    EXPECT_EQ(finder.MatchHitsCount(), 6);
}

TEST(KelFileFind, DepthFilterMeasuresFromTheCommonRoot)
{
    TempDir dir;
    dir.write(u"Data/a.txt"_s, "x");
    dir.write(u"Data/sub/b.txt"_s, "x");
    dir.write(u"Data/sub/deeper/c.txt"_s, "x");
    dir.write(u"Database/d.txt"_s, "x");

    const struct
    {
        QString startDirs;
        int minDepth, maxDepth;
        QStringList expected;
    } cases[] = {
        {u"Data"_s, 0, 0, {u"Data/a.txt"_s}},
        {u"Data"_s, 1, 8, {u"Data/sub/b.txt"_s, u"Data/sub/deeper/c.txt"_s}},
        {u"Data/sub;Data/sub/deeper"_s, 0, 0, {u"Data/sub/b.txt"_s}},
        // "Data" and "Database" share the text "Data", whose depth is that of Data.
        {u"Data;Database"_s, 0, 0, {u"Data/a.txt"_s, u"Database/d.txt"_s}},
        {u"Data/sub/deeper;Database"_s, 1, 1, {u"Database/d.txt"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startDirs.toStdString());
        TKelFileFind finder;
        QStringList startDirs;
        for (const QString &item : c.startDirs.split(u';'))
            startDirs.append(dir.filePath(item));
        finder.SetStartDir(startDirs.join(u';'));
        finder.SetFilePattern(u"*.txt"_s);
        finder.Execute();
        const qsizetype before = finder.FilesFound().size();
        // The return value is the number of entries removed, checked against the size before the
        // filter minus the size expected after it.
        EXPECT_EQ(finder.FilterFilesFoundDepth(c.minDepth, c.maxDepth), before - c.expected.size());
        EXPECT_EQ(Relative(dir, finder.FilesFound()), c.expected);
        // The hit-count list is filtered together with the paths and stays the same length.
        EXPECT_EQ(finder.MatchHitsCountList().size(), c.expected.size());
    }

    // A relative start directory counts as its absolute form, the one the paths carry
    // (resolved against the current directory, as the walk resolved it).
    const QString previousCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TKelFileFind relative;
    relative.SetStartDir(u"Data/"_s);
    relative.SetFilePattern(u"*.txt"_s);
    relative.Execute();
    // The filter runs before the current directory is restored, because the relative start
    // directory is resolved against it again.
    const int removed = relative.FilterFilesFoundDepth(0, 0);
    QDir::setCurrent(previousCurrent);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(Relative(dir, relative.FilesFound()), QStringList{u"Data/a.txt"_s});

    TKelFileFind noStartDir;
    // With no start directory there is no root to measure from, so even a 5..5 range removes
    // nothing.
    noStartDir.SetFilesFound({dir.filePath(u"Data/a.txt"_s)});
    EXPECT_EQ(noStartDir.FilterFilesFoundDepth(5, 5), 0);
    EXPECT_EQ(noStartDir.FilesFound().size(), 1);
}

TEST(KelFileFind, DepthOfAFoundDirectoryIsItsOwn)
{
    TempDir dir;
    dir.mkdir(u"top/level1/level2"_s);
    TKelFileFind finder;
    // ftDirectory in the file set lets directories whose names match the mask be listed.
    finder.SetFileType({ftNormal, ftDirectory});
    Find(finder, dir, u"level*"_s);
    ASSERT_EQ(Relative(dir, finder.FilesFound()),
              (QStringList{u"top/level1"_s, u"top/level1/level2"_s}));
    // A found directory counts at its own level, not at its parent's.
    EXPECT_EQ(finder.FilterFilesFoundDepth(2, 2), 1);
    // top/level1 counts as depth 2 and stays, while top/level1/level2 counts as depth 3 and is the
    // one removed.
    EXPECT_EQ(Relative(dir, finder.FilesFound()), QStringList{u"top/level1"_s});
}

TEST(KelFileFind, StartDirSetterKeepsExistingDirectoriesWithoutTrailingSlash)
{
    TempDir dir;
    dir.mkdir(u"Data"_s);
    dir.write(u"file.txt"_s, "x");
    MakeLink(dir, "Data", u"toData"_s);
    MakeLink(dir, "missing", u"dangling"_s);
    const QString root = dir.path();
    const struct
    {
        QString value, kept;
    } cases[] = {
        {root + u"/Data/;"_s + root + u"/missing;/"_s, root + u"/Data;/"_s},
        {root + u"/Data//"_s, root + u"/Data/"_s},
        {root + u"/file.txt;;"_s + root + u"/dangling"_s, u""_s},
        {root + u"/toData/"_s, root + u"/toData"_s},
        {u"/"_s, u"/"_s},
    };
    for (const auto &c : cases) {
        TKelFileFind finder;
        finder.SetStartDir(c.value);
        EXPECT_EQ(finder.StartDir(), c.kept) << c.value.toStdString();
    }
    TKelFileFind finder;
    // Empty mask items are dropped, but the space before "*.c" is kept.
    finder.SetFilePattern(u";*.txt;; *.c;"_s);
    EXPECT_EQ(finder.FilePattern(), u"*.txt; *.c"_s);
}

TEST(KelFileFind, LinksAreFollowedButNeverBackIntoTheWalkPath)
{
    TempDir dir;
    dir.write(u"a/file.txt"_s, "x");
    dir.write(u"b/other.txt"_s, "x");
    // up leads to the walk's parent and self to the folder itself, so neither is entered. tob
    // leads to the sibling b, which is not on the current path, so b/other.txt is found through it
    // and again directly.
    MakeLink(dir, "..", u"a/up"_s);
    MakeLink(dir, ".", u"a/self"_s);
    MakeLink(dir, "../b", u"a/tob"_s);
    MakeLink(dir, "file.txt", u"a/tofile.txt"_s);
    TKelFileFind finder;
    EXPECT_EQ(Find(finder, dir, u"*.txt"_s), (QStringList{u"a/file.txt"_s, u"a/tofile.txt"_s,
                                                          u"a/tob/other.txt"_s, u"b/other.txt"_s}));
}

// "a" holds no match, so the only result is the whole name "a;b.txt", found as one entry.
TEST(KelFileFind, NameWithSemicolonIsOneFile)
{
    TempDir dir;
    dir.write(u"a;b.txt"_s, "hit");
    dir.write(u"a"_s, "no");
    TKelFileFind finder;
    finder.SetMatchEnabled(true);
    finder.SetMatchString(u"hit"_s);
    EXPECT_EQ(Find(finder, dir, u"*"_s), QStringList{u"a;b.txt"_s});
}

TEST(KelFileFind, UnreadableFileIsSkippedAndCounted)
{
    TempDir dir;
    dir.write(u"a.txt"_s, "hit");
    if (!MakeUnreadableFile(dir, u"m.txt"_s))
        GTEST_SKIP() << "no way to make an unreadable file here";
    dir.write(u"z.txt"_s, "hit");
    TKelFileFind finder;
    finder.SetMatchEnabled(true);
    finder.SetMatchString(u"hit"_s);
    // The walk goes on past the unreadable file and still finds z.txt.
    EXPECT_EQ(Find(finder, dir, u"*.txt"_s), (QStringList{u"a.txt"_s, u"z.txt"_s}));
    EXPECT_EQ(finder.UnreadableFilesCount(), 1);
}

// Every listed file whose content was not searched is named with its reason, in walk
// order; files that were searched, matched or not, are not.
TEST(KelFileFind, SkippedFilesNameEachFileNotSearchedAndWhy)
{
    TempDir dir;
    dir.write(u"a.txt"_s, "hit");
    dir.write(u"b.txt"_s, QByteArray("hit\0binary", 10));
    MakeFifo(dir, u"c.txt"_s);
    MakeLink(dir, dir.filePath(u"gone"_s).toUtf8(), u"d.txt"_s);
    const bool unreadable = MakeUnreadableFile(dir, u"e.txt"_s);
    dir.write(u"f.txt"_s, "none");
    TKelFileFind finder;
    // ftSystem in the file set lists the FIFO and the dangling link, so they reach the content
    // stage and the skip list.
    finder.SetFileType({ftSystem, ftNormal});
    finder.SetMatchEnabled(true);
    finder.SetMatchString(u"hit"_s);
    finder.SetMatchSkipBinaryFile(true);
    // b.txt has a NUL and binary files are skipped; f.txt is searched but has no match, so it is
    // found neither way.
    EXPECT_EQ(Find(finder, dir, u"*.txt"_s), QStringList{u"a.txt"_s});

    QStringList paths;
    QStringList reasons;
    for (const SkippedFile &file : finder.SkippedFiles()) {
        paths.append(file.path);
        reasons.append(file.reason);
    }
    QStringList expected{dir.filePath(u"b.txt"_s), dir.filePath(u"c.txt"_s),
                         dir.filePath(u"d.txt"_s)};
    if (unreadable)
        expected.append(dir.filePath(u"e.txt"_s));
    ASSERT_EQ(paths, expected);
    EXPECT_EQ(reasons[0], u"binary file"_s);
    EXPECT_EQ(reasons[1], u"not a regular file"_s);
    // A link that leads nowhere is listed as a system entry, never opened.
    EXPECT_EQ(reasons[2], u"not a regular file"_s);
    if (unreadable) {
        // The error text is pinned only without root, since root's unreadable file is a kernel
        // attribute that can fail with a different error.
        EXPECT_TRUE(reasons[3].startsWith(u"could not be read: "_s)) << reasons[3].toStdString();
        if (::geteuid() != 0) {
            EXPECT_EQ(reasons[3], u"could not be read: Permission denied"_s);
        }
    }
    EXPECT_EQ(finder.UnreadableFilesCount(), unreadable ? 1 : 0);

    // Without a content search nothing is searched, so nothing is skipped.
    finder.SetMatchEnabled(false);
    // The SkippedFiles from the earlier run do not carry over into this one.
    Find(finder, dir, u"*.txt"_s);
    EXPECT_TRUE(finder.SkippedFiles().empty());
}

// A file removed between the listing and its test is named as vanished.
TEST(KelFileFind, FileRemovedBeforeItsTestHasVanished)
{
    TempDir dir;
    const QString path = dir.write(u"a.txt"_s, "hit");
    TKelMatch match;
    match.SetPattern(u"hit"_s);
    ASSERT_TRUE(QFile::remove(path));
    // ListedPlainFile tells the matcher the path was listed as a plain file, so a missing file is
    // reported as vanished.
    const TKelMatchFileResult result =
        match.MatchFile(path, FileScanner::PathOrigin::ListedPlainFile);
    EXPECT_EQ(result.skipCause, SkipCause::Vanished);
    EXPECT_EQ(SkippedFile::ReasonText(result.skipCause, result.errorCode),
              u"vanished before it was searched: No such file or directory"_s);
}

TEST(KelFileFind, MatchDisabledOrEmptyStringFindsByNameOnly)
{
    TempDir dir;
    dir.write(u"a.txt"_s, "hit");
    dir.write(u"b.txt"_s, "none");
    TKelFileFind finder;
    // The content search is off by default, so a match string alone does not filter: both files
    // are found.
    finder.SetMatchString(u"hit"_s);
    EXPECT_EQ(Find(finder, dir, u"*.txt"_s).size(), 2);
    EXPECT_EQ(finder.FilesFoundSoFar(), 2);
    finder.SetMatchEnabled(true);
    finder.SetMatchString(QString());
    // Enabled with an empty string, the search still finds by name only and every count stays "0".
    EXPECT_EQ(Find(finder, dir, u"*.txt"_s).size(), 2);
    EXPECT_EQ(finder.MatchHitsCountList(), QStringList(2, u"0"_s));
}

TEST(KelFileFind, OutOfResourcesMessageFollowsTheLastLanguageSet)
{
    TKelFileFind first;
    TKelFileFind second;
    first.SetLangType(ltFrench);
    // The language is shared by all finders: the message follows the last SetLangType on any
    // instance.
    EXPECT_EQ(EKelFileFindOutOfResources().Message(), u"Trop de fichiers"_s);
    second.SetLangType(ltEnglish);
    EXPECT_EQ(EKelFileFindOutOfResources().Message(), u"Too many files"_s);
    // what() gives the English text as a C string.
    EXPECT_STREQ(EKelFileFindOutOfResources().what(), "Too many files");
}

namespace {

// Runs the event loop until the finder's OnTerminate has been called (or a generous
// guard expires, which fails the test instead of hanging it).
bool WaitForTermination(TKelFileFind &finder, int &terminations)
{
    QEventLoop loop;
    // OnTerminate stops the loop. The guard timer also stops it after 30 seconds, and in that case
    // the count stays 0 and the function returns false.
    finder.SetOnTerminate([&](TKelFileFind *sender) {
        EXPECT_EQ(sender, &finder);
        ++terminations;
        loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30000);
    loop.exec();
    // True only when exactly one termination was delivered.
    return terminations == 1;
}

} // namespace

TEST(KelFileFind, ThreadRunGivesTheSameListAndTerminatesOnTheOwnersThread)
{
    TempDir dir;
    LayOutTree(dir);
    TKelFileFind synchronous;
    synchronous.SetMatchEnabled(true);
    synchronous.SetMatchString(u"hit"_s);
    const QStringList expected = Find(synchronous, dir, u"*.txt;*.dat"_s);

    TKelFileFind finder;
    finder.SetStartDir(dir.path());
    finder.SetFilePattern(u"*.txt;*.dat"_s);
    finder.SetMatchEnabled(true);
    finder.SetMatchString(u"hit"_s);
    // Atomic because the callback runs on the worker thread while the owner waits.
    std::atomic<int> directories{0};
    finder.SetOnChangeDirectory([&](TKelFileFind *, const QString &) { ++directories; });
    int terminations = 0;
    ASSERT_TRUE(finder.ThreadExecute());
    // A second start while the worker runs is refused.
    EXPECT_FALSE(finder.ThreadExecute()) << "one worker at a time";
    ASSERT_TRUE(WaitForTermination(finder, terminations));
    EXPECT_FALSE(finder.ThreadRunning());
    EXPECT_EQ(Relative(dir, finder.FilesFound()), expected);
    // The same five directories as the synchronous tree test: the root, empty, sub, sub/deeper and
    // Sub2.
    EXPECT_EQ(directories.load(), 5);
}

namespace {

// Runs the finder on its worker, holds the worker in the first directory whose path
// `stopHere` accepts until the owner has called ThreadTerminate, then waits for the end
// of the run. Returns the number of directories the worker entered.
int RunAndStopIn(TKelFileFind &finder, const std::function<bool(const QString &)> &stopHere)
{
    // Handshake: the worker signals reached and then blocks on released inside the directory
    // callback. This way ThreadTerminate lands while the worker is held at a known point. The
    // shared_future lets the worker wait without taking the promise's only future.
    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> directories{0};
    // Read and written only on the worker, so it needs no atomic.
    bool held = false; // touched by the worker only
    finder.SetOnChangeDirectory([&](TKelFileFind *, const QString &path) {
        ++directories;
        if (!held && stopHere(path)) {
            held = true;
            reached.set_value();
            released.wait();
        }
    });
    int terminations = 0;
    EXPECT_TRUE(finder.ThreadExecute());
    reached.get_future().wait();
    finder.ThreadTerminate();
    release.set_value();
    EXPECT_TRUE(WaitForTermination(finder, terminations));
    return directories.load();
}

} // namespace

TEST(KelFileFind, ThreadTerminateStopsBeforeTheNextFile)
{
    TempDir dir;
    LayOutTree(dir);
    TKelFileFind finder;
    finder.SetStartDir(dir.path());
    finder.SetFilePattern(u"*"_s);
    // The stop is asked for in the start directory, before any file is listed, so one directory is
    // entered and nothing is found.
    EXPECT_EQ(RunAndStopIn(finder, [](const QString &) { return true; }), 1);
    EXPECT_TRUE(finder.FilesFound().isEmpty());
    // Asking a finished worker to stop changes nothing.
    finder.ThreadTerminate();
    EXPECT_FALSE(finder.ThreadRunning());
}

TEST(KelFileFind, StoppedContentSearchKeepsAPrefixOfTheFullResult)
{
    TempDir dir;
    LayOutTree(dir);
    // Fifty padded names (f00 to f49) make sure the stop falls well before the end of the walk.
    for (int i = 0; i < 50; ++i)
        dir.write(u"many/f%1.txt"_s.arg(i, 2, 10, QChar(u'0')), "hit");
    TKelFileFind complete;
    complete.SetMatchEnabled(true);
    complete.SetMatchString(u"hit"_s);
    const QStringList full = Find(complete, dir, u"*.txt;*.dat"_s);

    TKelFileFind finder;
    finder.SetStartDir(dir.path());
    finder.SetFilePattern(u"*.txt;*.dat"_s);
    finder.SetMatchEnabled(true);
    finder.SetMatchString(u"hit"_s);
    // Stopped inside "many", while the contents of earlier files may or may not have
    // been tested yet.
    RunAndStopIn(finder, [](const QString &path) { return path.endsWith(u"/many"_s); });
    const QStringList found = Relative(dir, finder.FilesFound());
    EXPECT_LT(found.size(), full.size());
    // Whatever was kept is a prefix of the full run in the same order.
    EXPECT_EQ(found, full.mid(0, found.size()));
    EXPECT_EQ(finder.MatchHitsCountList().size(), found.size());
}

TEST(KelFileFind, ContentSearchOpensEveryNameAndKeepsEachFoundFilesStatus)
{
    TempDir dir;
    dir.write(u"a.txt"_s, "hit");
    dir.write(u"a.~txt"_s, "hit hit");
    // A name that is not UTF-8 must reach the file system as its exact bytes.
    const QByteArray latinName = QFile::encodeName(dir.path()) + "/\xe9t\xe9.txt";
    QFile latin;
    ASSERT_TRUE(latin.open(::open(latinName.constData(), O_WRONLY | O_CREAT, 0644),
                           QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    latin.write("hit and hit again");
    latin.close();
    MakeLink(dir, "a.txt", u"link.txt"_s);
    TKelFileFind finder;
    finder.SetMatchEnabled(true);
    finder.SetMatchHitsCountEnabled(true);
    finder.SetMatchString(u"hit"_s);
    // a.txt (1 hit), a.~txt (2), the non-UTF-8 file (2) and link.txt (1) make 4 files and 6 hits.
    EXPECT_EQ(Find(finder, dir, u"*"_s).size(), 4);
    EXPECT_EQ(finder.FilesFoundSoFar(), 4);
    EXPECT_EQ(finder.UnreadableFilesCount(), 0);
    EXPECT_EQ(finder.MatchHitsCount(), 6);

    // The statuses taken when the files were tested follow the list through a filter.
    EXPECT_EQ(finder.FilterFilesFoundBackup(), 1);
    const QStringList found = finder.FilesFound();
    ASSERT_EQ(finder.StatusesSeen().size(), size_t(found.size()));
    for (qsizetype i = 0; i < found.size(); ++i) {
        const auto &seen = finder.StatusesSeen()[size_t(i)];
        ASSERT_TRUE(seen.has_value()) << found[i].toStdString();
        // The non-UTF-8 path is recognized by the character it contains, and its 17 bytes are "hit
        // and hit again". link.txt shows 3, its target's size, instead of 5, the length of the
        // target text "a.txt", so the status comes from the file the link leads to.
        EXPECT_EQ(seen->size, found[i].contains(QChar(0xDCE9)) ? 17 : 3);
    }
}

// Files found early join the list while the walk goes on: the top folder's files are
// out before the walk enters a subfolder.
TEST(KelFileFind, FoundFilesComeOutWhileTheWalkGoesOn)
{
    TempDir dir;
    LayOutTree(dir);
    TKelFileFind finder;
    QStringList sunk;
    finder.SetOnFileFound([&](const FoundFile &file) {
        sunk.append(file.path);
        return true;
    });
    qsizetype sunkBeforeSubfolder = -1;
    // The hook sees each path the walk enters; the first one deeper than the folder marks the
    // entry into a subfolder.
    finder.SetWalkTestHook([&](const QString &path) {
        if (path.count(u'/') > dir.path().count(u'/') && sunkBeforeSubfolder < 0)
            sunkBeforeSubfolder = sunk.size();
    });
    Find(finder, dir, u"*.*"_s);
    // A.txt, b.txt and c.dat, the top folder's matches for "*.*".
    EXPECT_EQ(sunkBeforeSubfolder, 3); // A.txt, b.txt and c.dat
    EXPECT_EQ(sunk, finder.FilesFound());
}

TEST(KelFileFind, SinkThatSaysStopEndsTheWalkAfterItsFile)
{
    TempDir dir;
    LayOutTree(dir);
    for (int i = 0; i < 20; ++i)
        dir.write(u"many/f%1.txt"_s.arg(i, 2, 10, QChar(u'0')), "hit");
    for (const bool contentSearch : {false, true}) {
        SCOPED_TRACE(contentSearch ? "with content search" : "names only");
        TKelFileFind complete;
        complete.SetMatchEnabled(contentSearch);
        complete.SetMatchString(u"hit"_s);
        const QStringList full = Find(complete, dir, u"*.txt;*.dat"_s);

        TKelFileFind finder;
        finder.SetMatchEnabled(contentSearch);
        finder.SetMatchString(u"hit"_s);
        int taken = 0;
        // The third call returns false, which ends the walk after that file, and the sink is not
        // called again.
        finder.SetOnFileFound([&](const FoundFile &) { return ++taken < 3; });
        const QStringList found = Find(finder, dir, u"*.txt;*.dat"_s);
        EXPECT_EQ(taken, 3);
        EXPECT_EQ(found, full.mid(0, 3));
        EXPECT_EQ(finder.MatchHitsCountList().size(), 3);
    }
}

// A walk that fails keeps the files whose turn came before the failure and reports it:
// Execute throws, a worker run leaves the message.
TEST(KelFileFind, FailedWalkKeepsTheFilesFoundBeforeAndReportsWhy)
{
    TempDir dir;
    LayOutTree(dir);
    // Fails on entering the first subfolder, whichever the listing gives first.
    const auto failInSub =
        [root = QDir::cleanPath(QDir(dir.path()).absolutePath())](const QString &path) {
            if (path != root)
                throw std::bad_alloc();
        };
    TKelFileFind synchronous;
    synchronous.SetWalkTestHook(failInSub);
    synchronous.SetStartDir(dir.path());
    synchronous.SetFilePattern(u"*.txt"_s);
    // Execute turns the bad_alloc into EKelFileFindOutOfResources but keeps A.txt and b.txt, which
    // were listed before the failure.
    EXPECT_THROW(synchronous.Execute(), EKelFileFindOutOfResources);
    const QStringList before = Relative(dir, synchronous.FilesFound());
    EXPECT_EQ(QStringList(before).filter(u"/"_s), QStringList()) << "only the top folder's";
    EXPECT_EQ(before.size(), 2);
    // A synchronous failure is thrown, not stored, so the worker message stays empty.
    EXPECT_TRUE(synchronous.ThreadErrorMessage().isEmpty());

    for (const bool contentSearch : {false, true}) {
        SCOPED_TRACE(contentSearch ? "with content search" : "names only");
        TKelFileFind finder;
        finder.SetMatchEnabled(contentSearch);
        finder.SetMatchString(u"hit"_s);
        finder.SetWalkTestHook(failInSub);
        finder.SetStartDir(dir.path());
        finder.SetFilePattern(u"*.txt"_s);
        int terminations = 0;
        ASSERT_TRUE(finder.ThreadExecute());
        ASSERT_TRUE(WaitForTermination(finder, terminations));
        EXPECT_EQ(finder.ThreadErrorMessage(), u"Too many files"_s);
        const QStringList found = Relative(dir, finder.FilesFound());
        // A.txt holds no "hit", so a content search can keep at most b.txt.
        const QStringList expected = contentSearch ? QStringList{u"b.txt"_s} : before;
        // Tests still running when the walk failed are dropped, so a content search
        // keeps a prefix of the top folder's matches.
        EXPECT_EQ(found, expected.mid(0, found.size()));
        EXPECT_EQ(finder.MatchHitsCountList().size(), found.size());
    }
}
