/*
 * Tests matching and replacing within a line, and whole-file replace. A table of lines checks
 * LineContains and ReplaceInLine each on its own, including where they differ: the line test folds
 * only A to Z, and the replacement folds all letters. File cases check that a rewrite keeps
 * encoding, mark, breaks and invalid bytes. Other tests check that unchanged, missing and folder
 * paths are not rewritten and that read and write failures are reported. The last test, in a
 * forked child with a limited address space, checks that an over-large file fails alone.
 */
#include "commands/textreplace.h"
#include "support/addressspacelimit.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ReplaceInFileResult;
using quarrix::TextReplace;

// contains is what LineContains must return; result is what ReplaceInLine must return, whatever
// contains says.
struct LineCase
{
    QString line;
    QString search;
    QString replace;
    bool caseSensitive;
    bool contains;
    QString result;
};

TEST(TextReplace, LineTestAndReplacement)
{
    // "aaa" with "aa" gives "ba": matches are taken left to right without overlap. An empty search
    // counts as contained but leaves the line as it is.
    const LineCase cases[] = {
        {u"Cat CAT cat"_s, u"cat"_s, u"dog"_s, false, true, u"dog dog dog"_s},
        {u"concatenate"_s, u"cat"_s, u"dog"_s, false, true, u"condogenate"_s},
        {u"cat"_s, u"Cat"_s, u"dog"_s, true, false, u"cat"_s},
        {u"a Cat cat"_s, u"Cat"_s, u"dog"_s, true, true, u"a dog cat"_s},
        {u"aaa"_s, u"aa"_s, u"b"_s, false, true, u"ba"_s},
        {u"x cat y cat"_s, u"cat"_s, u""_s, false, true, u"x  y "_s},
        // The line test folds only A to Z; the replacement folds every letter.
        {u"\u00c9T\u00c9"_s, u"\u00e9t\u00e9"_s, u"summer"_s, false, false, u"summer"_s},
        {u"\u00c9T\u00c9 \u00e9t\u00e9"_s, u"\u00e9t\u00e9"_s, u"x"_s, false, true, u"x x"_s},
        {u"\u00c9T\u00c9"_s, u"\u00e9t\u00e9"_s, u"x"_s, true, false, u"\u00c9T\u00c9"_s},
        {u"abc"_s, u""_s, u"x"_s, false, true, u"abc"_s},
        // Characters of 3 and 4 UTF-8 bytes (the last a UTF-16 surrogate pair).
        {u"€ 猫 🐈 cat"_s, u"🐈"_s, u"€"_s, false, true, u"€ 猫 € cat"_s},
        {u"猫 CAT 猫"_s, u"猫 cat"_s, u"🐈"_s, false, true, u"🐈 猫"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextReplace::LineContains(c.line, c.search, c.caseSensitive), c.contains)
            << c.line.toStdString() << " / " << c.search.toStdString();
        EXPECT_EQ(TextReplace::ReplaceInLine(c.line, c.search, c.replace, c.caseSensitive),
                  c.result)
            << c.line.toStdString() << " / " << c.search.toStdString();
    }
}

struct FileCase
{
    const char *name;
    QByteArray before;
    QByteArray after;
    int changedLines;
};

// Rewritten files keep encoding, byte-order mark, each line's break, the final-break
// state and every byte that is not valid UTF-8.
TEST(TextReplace, ReplaceInFileKeepsTheFileShape)
{
    quarrix::test::TempDir dir;
    // lf.txt ends without a break and must stay so. The UTF-16 BE case is 12 bytes: a 2-byte mark
    // and five 2-byte characters. invalid.txt's 0xE9 and 0xFF bytes must come back unchanged.
    const FileCase cases[] = {
        {"lf.txt", "one cat\ntwo\nCAT three", "one dog\ntwo\ndog three", 2},
        {"crlf.txt", "cat\r\nno\r\ncat cat\r\n", "dog\r\nno\r\ndog dog\r\n", 2},
        {"bom.txt",
         "\xEF\xBB\xBF"
         "cat \xc3\xa9\n",
         "\xEF\xBB\xBF"
         "dog \xc3\xa9\n",
         1},
        {"utf16be.txt", QByteArray("\xFE\xFF\0c\0a\0t\0\r\0\n", 12),
         QByteArray("\xFE\xFF\0d\0o\0g\0\r\0\n", 12), 1},
        {"utf16le.txt",
         QByteArray("\xFF\xFE"
                    "c\0a\0t\0",
                    8),
         QByteArray("\xFF\xFE"
                    "d\0o\0g\0",
                    8),
         1},
        {"invalid.txt", "caf\xe9 cat\xff\n", "caf\xe9 dog\xff\n", 1},
        {"\u20ac \u732b \U0001F408.txt", "\u20ac cat \u732b\n\U0001F408 CAT\n",
         "\u20ac dog \u732b\n\U0001F408 dog\n", 2},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString path = dir.write(name, c.before);
        // Case-insensitive, so "CAT" is replaced too, which is why lf.txt counts 2 changed lines.
        const ReplaceInFileResult result =
            TextReplace::ReplaceInFile(path, u"cat"_s, u"dog"_s, false);
        EXPECT_EQ(result.outcome, ReplaceInFileResult::Replaced) << c.name;
        EXPECT_EQ(result.changedLines, c.changedLines) << c.name;
        EXPECT_EQ(dir.read(name), c.after) << c.name;
    }
}

TEST(TextReplace, FilesWithoutChangesAreNotRewritten)
{
    quarrix::test::TempDir dir;
    const QString path = dir.write(u"plain.txt"_s, "nothing here\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000),
                                     QFileDevice::FileModificationTime));
    }
    const auto result = TextReplace::ReplaceInFile(path, u"cat"_s, u"dog"_s, false);
    EXPECT_EQ(result.outcome, ReplaceInFileResult::Unchanged);
    EXPECT_EQ(result.changedLines, 0);
    // The modification time set beforehand is kept, so a file without a hit is not written at all.
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), 1000000000);

    // A missing file and a folder both give Unchanged, not a failure.
    EXPECT_EQ(TextReplace::ReplaceInFile(dir.filePath(u"missing.txt"_s), u"cat"_s, u"dog"_s, false)
                  .outcome,
              ReplaceInFileResult::Unchanged);
    EXPECT_EQ(TextReplace::ReplaceInFile(dir.path(), u"cat"_s, u"dog"_s, false).outcome,
              ReplaceInFileResult::Unchanged);
}

TEST(TextReplace, ReadAndWriteFailuresAreReported)
{
    quarrix::test::TempDir dir;
    const QString readOnly = dir.write(u"ro.txt"_s, "cat\n");
    // Without write permission the replace must fail and leave the content as it was.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup);
    const auto written = TextReplace::ReplaceInFile(readOnly, u"cat"_s, u"dog"_s, false);
    EXPECT_EQ(written.outcome, ReplaceInFileResult::WriteFailed);
    EXPECT_FALSE(written.error.isEmpty());
    EXPECT_EQ(dir.read(u"ro.txt"_s), QByteArray("cat\n"));

    // A file that opens but whose read fails, for every user root included.
    const QString unreadable = dir.filePath(u"unreadable.txt"_s);
    // Opening /proc/self/mem succeeds, but reading from its start fails, which gives a read
    // failure at any privilege.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, unreadable));
    EXPECT_EQ(TextReplace::ReplaceInFile(unreadable, u"cat"_s, u"dog"_s, false).outcome,
              ReplaceInFileResult::ReadFailed);
}

// Under a memory limit a file too large to replace in fails on its own, and the next
// file is still replaced. Run in a child, whose address space is limited. The large
// file's one line is worked on whole (the long-line size above its length), as a line
// in parts would fit.
TEST(TextReplace, AFileTooLargeForTheMemoryLeftFailsAlone)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#else
    quarrix::test::TempDir dir;
    // 48 MiB of 'a' with no break is one line.
    const QString large = dir.write(u"large.txt"_s, QByteArray(48 * 1024 * 1024, 'a'));
    const QString small = dir.write(u"small 🙂.txt"_s, "a €\n");
    const pid_t child = ::fork();
    if (child == 0) {
        quarrix::test::LimitAddressSpace(96 * 1024);
        // The last argument, a long-line size of 64 MiB, is above the line's 48 MiB, so the line
        // is worked on whole and must fail with "not enough memory". The small file that follows
        // must still be replaced.
        const ReplaceInFileResult failed = TextReplace::ReplaceInFileInPieces(
            large, u"a"_s, u"bb"_s, true, quarrix::TextLineReader::kDefaultPieceSize, {}, {},
            64 * 1024 * 1024);
        const ReplaceInFileResult done = TextReplace::ReplaceInFile(small, u"a"_s, u"bb"_s, true);
        const bool ok = failed.outcome == ReplaceInFileResult::ReadFailed &&
                        failed.error.contains(u"not enough memory"_s) &&
                        done.outcome == ReplaceInFileResult::Replaced;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read(u"small 🙂.txt"_s), QByteArray("bb €\n"));
    // The failed file keeps its 48 MiB size, so the failure wrote nothing.
    EXPECT_EQ(dir.read(u"large.txt"_s).size(), 48 * 1024 * 1024);
#endif
}
