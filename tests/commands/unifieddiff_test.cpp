/*
 * Checks UnifiedDiff::Text against git by running `git diff --no-index` on the old and new bytes
 * of each case and comparing everything from the first hunk header on, once plain and once with
 * terminal colours. Each DiffCase is built from literals or from the Numbered and ManyLines
 * helpers. GitHunks and OwnHunks cut both outputs at the same point, so the file headers, which
 * name different paths, drop out. A second test pins exact headers, path quoting and hunk merging,
 * and it needs no git.
 */
#include "commands/unifieddiff.h"
#include "support/tempdir.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::UnifiedDiff;

namespace {

// One comparison: a label printed when an expectation fails, and the bytes of the old and new
// file.
struct DiffCase
{
    const char *what;
    QByteArray oldBytes;
    QByteArray newBytes;
};

// Lines from `from` to `to`, each ending in a newline. The first and last are `line`, the others
// `at` followed by their number, so Numbered(1, 8, "", "cat") gives cat, 2 … 7, cat: six unchanged
// lines between two changeable ones.
QByteArray Numbered(int from, int to, const QByteArray &at, const QByteArray &line)
{
    QByteArray out;
    for (int k = from; k <= to; ++k)
        out += (k == from || k == to ? line : at + QByteArray::number(k)) + '\n';
    return out;
}

// `count` lines of `word` followed by 0 to count - 1, so ManyLines("x", 3) gives x0, x1, x2.
QByteArray ManyLines(const QByteArray &word, int count)
{
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out += word + QByteArray::number(k) + '\n';
    return out;
}

// Line breaks, a byte-order mark, bytes that are not valid UTF-8, hunk splitting at six against
// seven lines between changes, function-line context and a 1200-line rewrite past the edit search
// must all come out byte for byte as git prints them.
const DiffCase kCases[] = {
    {"LF", "a\ncat\nb\n", "a\ndog\nb\n"},
    {"CR LF", "cat\r\nb\r\n", "dog\r\nb\r\n"},
    {"CR only: one line", "cat\rb\r", "dog\rb\r"},
    {"mixed breaks", "cat\r\nx\ny cat\rz\n", "dog\r\nx\ny dog\rz\n"},
    {"no final break", "x\ncat", "x\ndog"},
    {"final break added", "x\ncat", "x\ncat\n"},
    {"UTF-8 BOM",
     "\xEF\xBB\xBF"
     "cat\nrest\n",
     "\xEF\xBB\xBF"
     "dog\nrest\n"},
    {"invalid UTF-8", "caf\xE9 cat \xC3\x28\n", "caf\xE9 dog \xC3\x28\n"},
    {"first and last line, apart", Numbered(1, 20, "", "cat"), Numbered(1, 20, "", "dog")},
    {"six lines between: one hunk", Numbered(1, 8, "", "cat"), Numbered(1, 8, "", "dog")},
    {"seven lines between: two hunks", Numbered(1, 9, "", "cat"), Numbered(1, 9, "", "dog")},
    {"function line before the hunk", "int main()\n1\n2\n3\n4\ncat\n5\n",
     "int main()\n1\n2\n3\n4\ndog\n5\n"},
    {"long function line cut", "f" + QByteArray(100, 'x') + "\n1\n2\n3\n4\ncat\n",
     "f" + QByteArray(100, 'x') + "\n1\n2\n3\n4\ndog\n"},
    {"trailing white space", "x\ncat \t\r\ny\n", "x\ndog \t\r\ny\n"},
    {"lines added and removed", "a\nb\nc\nd\n", "a\nx\ny\nc\nd\ne\n"},
    {"function line far before a change deep in the file",
     "int main()\n" + ManyLines("x", 20) + "cat\n" + ManyLines("y", 20),
     "int main()\n" + ManyLines("x", 20) + "dog\n" + ManyLines("y", 20)},
    {"repeated line added", "a\na\n", "a\na\na\n"},
    {"repeated lines removed in the middle", "x\n" + ManyLines("a", 1) + "a0\na0\nz\n",
     "x\na0\nz\n"},
    {"change in a line without final break", ManyLines("x", 10) + "cat",
     ManyLines("x", 10) + "dog"},
    {"every line changed, beyond the edit search", ManyLines("cat", 1200), ManyLines("dog", 1200)},
};

/// The hunks (from the first hunk header on) of `git diff --no-index`, with the user's
/// and the system's settings kept out.
QByteArray GitHunks(const DiffCase &diffCase, bool colour)
{
    // The two files sit under x/ and y/, so git names them x/f and y/f in headers that the
    // comparison skips.
    quarrix::test::TempDir dir;
    dir.write(u"x/f"_s, diffCase.oldBytes);
    dir.write(u"y/f"_s, diffCase.newBytes);
    QProcess git;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points into the temporary folder and both system and global config are disabled, so no
    // user setting can change the output.
    environment.insert(u"HOME"_s, dir.path());
    environment.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
    environment.insert(u"GIT_CONFIG_GLOBAL"_s, u"/dev/null"_s);
    git.setProcessEnvironment(environment);
    git.setWorkingDirectory(dir.path());
    git.start(u"git"_s, {u"diff"_s, u"--no-index"_s, colour ? u"--color=always"_s : u"--no-color"_s,
                         u"x/f"_s, u"y/f"_s});
    // git diff --no-index exits with 1 when the files differ, so the exit code is not checked;
    // only standard output is compared.
    git.waitForFinished(60000);
    const QByteArray out = git.readAllStandardOutput();
    // With colour the first hunk header is preceded by its colour escape, so the search includes
    // it; output without any hunk gives an empty array.
    const qsizetype hunks = out.indexOf(colour ? "\033[36m@@" : "@@");
    return hunks < 0 ? QByteArray() : out.mid(hunks);
}

QByteArray OwnHunks(const DiffCase &diffCase, UnifiedDiff::Colour colour)
{
    // The name "f" matches the file both sides use, and the same cut as in GitHunks removes
    // UnifiedDiff's own header lines.
    const QByteArray text = UnifiedDiff::Text(diffCase.oldBytes, diffCase.newBytes, "f", colour);
    const qsizetype hunks =
        text.indexOf(colour == UnifiedDiff::Colour::Terminal ? "\033[36m@@" : "@@");
    return hunks < 0 ? QByteArray() : text.mid(hunks);
}

} // namespace

TEST(UnifiedDiff, HunksAsTheReferenceToolPrintsThem)
{
    // Skipped rather than failed where git is not found on the PATH.
    if (QStandardPaths::findExecutable(u"git"_s).isEmpty())
        GTEST_SKIP() << "git is not installed";
    for (const DiffCase &diffCase : kCases) {
        EXPECT_EQ(OwnHunks(diffCase, UnifiedDiff::Colour::Plain), GitHunks(diffCase, false))
            << diffCase.what;
        EXPECT_EQ(OwnHunks(diffCase, UnifiedDiff::Colour::Terminal), GitHunks(diffCase, true))
            << diffCase.what;
    }
}

TEST(UnifiedDiff, HeaderNamesAndMergedHunks)
{
    // Identical inputs give no output at all, not even headers.
    EXPECT_EQ(UnifiedDiff::Text("same\n", "same\n", "f"), QByteArray());
    // A name with a space gets a tab after it in both headers, each side without a final newline
    // gets its own marker right after its last line, and a one-line range shows as -1 +1 without a
    // count.
    EXPECT_EQ(UnifiedDiff::Text("a cat", "a dog", "sub/my f"),
              QByteArray("--- a/sub/my f\t\n+++ b/sub/my f\t\n@@ -1 +1 @@\n-a cat\n"
                         "\\ No newline at end of file\n+a dog\n\\ No newline at end of file\n"));
    // A name holding non-ASCII bytes, a double quote or a tab is quoted, with C-style escapes and
    // octal for bytes outside ASCII.
    EXPECT_TRUE(
        UnifiedDiff::Text("a\n", "b\n", "caf\xC3\xA9\"\t")
            .startsWith("--- \"a/caf\\303\\251\\\"\\t\"\n+++ \"b/caf\\303\\251\\\"\\t\"\n"));
    // A hit on the first and on the last of eight lines: six lines between, one hunk.
    EXPECT_EQ(UnifiedDiff::Text(Numbered(1, 8, "", "cat"), Numbered(1, 8, "", "dog"), "f"),
              QByteArray("--- a/f\n+++ b/f\n@@ -1,8 +1,8 @@\n-cat\n+dog\n 2\n 3\n 4\n 5\n 6\n 7\n"
                         "-cat\n+dog\n"));
    // Seven unchanged lines between the changes leave a gap between the two three-line contexts,
    // which only cover six, so two hunk headers appear.
    EXPECT_EQ(
        UnifiedDiff::Text(Numbered(1, 9, "", "cat"), Numbered(1, 9, "", "dog"), "f").count("@@ -"),
        2);
}
