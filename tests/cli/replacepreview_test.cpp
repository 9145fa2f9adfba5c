/*
 * Checks that a replace run with --dry-run changes nothing on disk and prints a unified diff that
 * describes exactly what the real replace later writes. The fixture writes the same files into
 * "tree" and "copy" of a temporary folder, and every run works on "tree" only. That leaves "copy"
 * as the untouched reference that TreeContent compares against, and in the first test it becomes
 * the target that the external patch tool brings to the replaced state. Each run's standard output
 * goes into a named file of the temporary folder, so the diffs of two runs can be compared byte
 * for byte.
 */
#include "cli/clirun.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CliRun;
using quarrix::test::RunCli;

namespace {

// One file of the test tree: its path under the tree folder, with "/" before a subfolder, and its
// exact bytes, line ends included.
struct TreeFile
{
    QString name;
    QByteArray bytes;
};

QByteArray Numbered(int count, int hitEvery)
{
    QByteArray out;
    // The hitEvery == 1 test is needed because k % 1 is always 0, so without it no line would hold
    // a hit.
    for (int k = 1; k <= count; ++k)
        out += (k % hitEvery == 1 || hitEvery == 1 ? "a cat " : "line ") + QByteArray::number(k) +
               '\n';
    return out;
}

// Counting every "cat" without regard to case gives the totals the tests expect: 2 (crlf) + 2 (lf)
// + 2 (cr) + 3 (mixed) + 1 (nofinal) + 1 (bom) + 1 (invalid) + 3 + 3 (the numbered files) + 1 (my
// file) = 19 hits in 10 files, untouched.txt being the one file without a match.
const TreeFile kTree[] = {
    {u"crlf.txt"_s, "one cat\r\ntwo\r\nthree CAT\r\n"},
    {u"lf.txt"_s, "cat\nb\nc\nd\ne\nf\ng\nh\ni\nj\ncat\n"},
    {u"cr.txt"_s, "a cat\rb\rc cat\r"},
    {u"mixed.txt"_s, "cat\r\nx\ny cat\rz\nend cat"},
    {u"nofinal.txt"_s, "x\ny\ncat"},
    {u"bom.txt"_s, "\xEF\xBB\xBF"
                   "cat first\nrest\n"},
    {u"invalid.txt"_s, "ok\ncaf\xE9 cat \xC3\x28 \xFF\n"},
    {u"sub/close.txt"_s, Numbered(15, 7)}, // hits six lines apart: one hunk
    {u"sub/apart.txt"_s, Numbered(17, 8)}, // seven lines apart: two hunks
    {u"sub/my file.txt"_s, "the cat\n"},
    {u"untouched.txt"_s, "no match here\n"},
};

/// Every regular file under the folder except backup copies, by relative path.
QMap<QString, QByteArray> TreeContent(const QString &root)
{
    QMap<QString, QByteArray> content;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths holding ".~" are skipped so that a tree which got backup files beside its own
        // still compares equal to the copy.
        if (path.contains(u".~"_s))
            continue;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // The key drops the root and the separator after it, so "tree/sub/close.txt" and
        // "copy/sub/close.txt" both become "sub/close.txt" and the two maps compare directly.
        content.insert(path.mid(root.size() + 1), file.readAll());
    }
    return content;
}

class ReplacePreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both folders get identical bytes, so "copy" can serve as the reference before any run
        // and as the patch target later.
        for (const TreeFile &file : kTree) {
            dir.write(u"tree/"_s + file.name, file.bytes);
            dir.write(u"copy/"_s + file.name, file.bytes);
        }
        // Points the data home into the temporary folder, so anything a run stores there stays out
        // of the user's own.
        environment.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    }

    /// Runs the replace over the tree with its standard output, byte for byte, in the
    /// file `out` of the temporary folder.
    CliRun Replace(const QStringList &how, const QString &out) const
    {
        // Always searches for "cat" and replaces it with "dog"; the extra switches go between
        // those and the start folder, which is the tree alone and never the copy.
        const QStringList arguments =
            QStringList{u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s} + how +
            QStringList{dir.filePath(u"tree"_s)};
        return RunCli(arguments, environment, dir.filePath(out));
    }

    quarrix::test::TempDir dir;
    QProcessEnvironment environment;
};

} // namespace

TEST_F(ReplacePreview, DryRunTouchesNothingAndItsDiffGivesWhatTheReplaceWrites)
{
    if (QStandardPaths::findExecutable(u"patch"_s).isEmpty())
        GTEST_SKIP() << "patch is not installed";
    // A fixed past modification time; a dry run that wrote any file would move that file's time
    // away from this value.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    for (const TreeFile &file : kTree) {
        QFile f(dir.filePath(u"tree/"_s + file.name));
        // The file is opened first because setFileTime works only on an open file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const CliRun dryRun = Replace({u"--dry-run"_s}, u"diff"_s);
    ASSERT_EQ(dryRun.exitCode, 0) << dryRun.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dryRun.errLines.last(), u"10 file(s) would be replaced - 19 hit(s) count"_s);
    // Counts hunk headers by the newline before them; a file's first hunk follows its "+++" line,
    // so every hunk is counted.
    EXPECT_EQ(dir.read(u"diff"_s).count("\n@@ "), 13) << dir.read(u"diff"_s).toStdString();
    // Same content in tree and copy shows that the dry run changed no file.
    EXPECT_EQ(TreeContent(dir.filePath(u"tree"_s)), TreeContent(dir.filePath(u"copy"_s)));
    for (const TreeFile &file : kTree) {
        const QFileInfo info(dir.filePath(u"tree/"_s + file.name));
        EXPECT_EQ(info.lastModified(), past) << file.name.toStdString();
    }
    QDirIterator backups(dir.filePath(u"tree"_s), {u"*.~*"_s}, QDir::Files,
                         QDirIterator::Subdirectories);
    EXPECT_FALSE(backups.hasNext());

    // -p1 strips the a/ and b/ prefixes of the diff's paths, --binary keeps the carriage returns
    // of the CRLF, CR and mixed files as they are, and --batch keeps patch from asking anything.
    const quarrix::test::CliRun patched =
        quarrix::test::RunProgram(u"patch"_s,
                                  {u"-p1"_s, u"--batch"_s, u"--binary"_s, u"-d"_s,
                                   dir.filePath(u"copy"_s), u"-i"_s, dir.filePath(u"diff"_s)},
                                  {}, {});
    ASSERT_EQ(patched.exitCode, 0) << patched.out.toStdString();

    // The real replace must then leave the tree byte for byte like the patched copy, which holds
    // only if the dry run's diff described every change the replace makes.
    const CliRun replaced = Replace({u"--yes"_s}, u"paths"_s);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.errLines.join(u'\n').toStdString();
    EXPECT_EQ(TreeContent(dir.filePath(u"tree"_s)), TreeContent(dir.filePath(u"copy"_s)));
}

TEST_F(ReplacePreview, DiffWithTheReplacePrintsWhatTheDryRunShowed)
{
    const CliRun dryRun = Replace({u"--dry-run"_s}, u"dry"_s);
    ASSERT_EQ(dryRun.exitCode, 0);
    // With --yes and --diff the replace writes the files and also prints its diff, which must
    // equal the dry run's output to the byte.
    const CliRun replaced = Replace({u"--yes"_s, u"--diff"_s}, u"written"_s);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dir.read(u"written"_s), dir.read(u"dry"_s));
    EXPECT_EQ(replaced.errLines.last(), u"10 file(s) replaced"_s);
    EXPECT_TRUE(dir.read(u"dry"_s).startsWith("--- a/"));
    // A path holding a space gets a tab after it on both header lines, while w.txt in the UTF-16
    // test gets none.
    EXPECT_TRUE(dir.read(u"dry"_s).contains("--- a/sub/my file.txt\t\n+++ b/sub/my file.txt\t\n"));
}

TEST_F(ReplacePreview, Utf16FileIsShownByItsText)
{
    // Builds the test file from the text's code units in host byte order; the if in the loop skips
    // the terminating null, which the range over the literal's array includes.
    QByteArray utf16("\xFF\xFE");
    for (const char16_t c : u"one cat\r\n")
        if (c)
            utf16 += QByteArray(reinterpret_cast<const char *>(&c), 2);
    quarrix::test::TempDir only;
    only.write(u"w.txt"_s, utf16);
    const CliRun run =
        RunCli({u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s, u"--dry-run"_s, only.path()},
               environment);
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    // The diff shows the file's decoded text with its CRLF line end, not its raw bytes, as a
    // one-line hunk.
    EXPECT_EQ(run.out, u"--- a/w.txt\n+++ b/w.txt\n@@ -1 +1 @@\n-one cat\r\n+one dog\r\n"_s);
    // The dry run must leave the raw bytes as they were.
    EXPECT_EQ(only.read(u"w.txt"_s), utf16);
}

TEST_F(ReplacePreview, DryRunNamesTheFilesTheReplaceWouldFailOn)
{
    // Owner read only, so the replace cannot write lf.txt.
    QFile::setPermissions(dir.filePath(u"tree/lf.txt"_s), QFile::ReadOwner);
    const CliRun dryRun = Replace({u"--dry-run"_s}, u"dry"_s);
    EXPECT_EQ(dryRun.exitCode, 1);
    // lf.txt's two hits drop out, giving 19 - 2 = 17 hits in 10 - 1 = 9 files, and the one failure
    // makes the exit code 1.
    EXPECT_EQ(dryRun.errLines.last(),
              u"9 file(s) would be replaced - 17 hit(s) count - 1 file(s) failed"_s);
    EXPECT_TRUE(dryRun.errLines.join(u'\n').contains(dir.filePath(u"tree/lf.txt"_s) +
                                                     u": The file is read-only."_s));
    EXPECT_FALSE(dir.read(u"dry"_s).contains("--- a/lf.txt"));
    const CliRun replaced = Replace({u"--yes"_s, u"--diff"_s}, u"written"_s);
    EXPECT_EQ(replaced.errLines.last(), u"9 file(s) replaced - 1 file(s) failed"_s);
    // The real run fails on the same file and prints the same diff, so the dry run's report
    // matched what the replace then did.
    EXPECT_EQ(dir.read(u"written"_s), dir.read(u"dry"_s));
}
