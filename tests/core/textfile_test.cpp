/*
 * Tests the text file layer. The code page conversion must keep any byte sequence, and text is
 * split into lines with a record of each line's break. TextFile's read, serialize and write cycle
 * must give back the original bytes. The write tests use real files in a temporary folder to check
 * that read-only files are left alone, that symbolic and hard links still reach the same file,
 * that permission bits and names that are not UTF-8 survive, and that no temporary file remains.
 */
#include "core/textfile.h"
#include "platform/codepage.h"
#include "platform/dirlisting.h"
#include "support/tempdir.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::LineBreak;
using quarrix::TextEncoding;
using quarrix::TextFile;

TEST(CodePage, InvalidUtf8BytesRoundTripUnchanged)
{
    // Invalid UTF-8 sequences of several kinds sit among valid ones; each bad byte must decode to
    // something that AnsiEncode turns back into the same byte.
    const QByteArray bytes(
        "Fran\xe7ois \xc3\xa9t\xc3\xa9 \xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf end\xff");
    const QString text = quarrix::platform::AnsiDecode(bytes);
    // The lone byte 0xE7 becomes the unit 0xDCE7, which is 0xDC00 plus the byte: a lone low
    // surrogate that no valid text produces.
    EXPECT_EQ(text.left(5), u"Fran\xDCE7"_s);
    EXPECT_TRUE(text.contains(u"\u00e9t\u00e9"_s));
    EXPECT_EQ(quarrix::platform::AnsiEncode(text), bytes);
}

TEST(CodePage, SupplementaryCharactersDecodeToSurrogatePairs)
{
    const QByteArray bytes("\xf0\x9f\x98\x80");
    const QString text = quarrix::platform::AnsiDecode(bytes);
    // A four-byte UTF-8 character outside the basic plane needs two UTF-16 units.
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text.toUcs4().at(0), 0x1F600u);
    EXPECT_EQ(quarrix::platform::AnsiEncode(text), bytes);
}

struct SplitCase
{
    const char *bytes;
    QStringList lines;
    QList<LineBreak> breaks;
};

TEST(TextFile, SplitsAtEachKindOfBreak)
{
    // CrLf is only an adjacent CR then LF: in "\n\r" the LF ends "b" and the CR ends an empty
    // line. A last line with no break gets None, and empty text gives no lines at all.
    const SplitCase cases[] = {
        {"", {}, {}},
        {"a", {u"a"_s}, {LineBreak::None}},
        {"a\r\nb\n", {u"a"_s, u"b"_s}, {LineBreak::CrLf, LineBreak::Lf}},
        {"a\rb\n\rc",
         {u"a"_s, u"b"_s, u""_s, u"c"_s},
         {LineBreak::Cr, LineBreak::Lf, LineBreak::Cr, LineBreak::None}},
        {"\n", {u""_s}, {LineBreak::Lf}},
    };
    for (const auto &c : cases) {
        quarrix::TextFileContent content;
        TextFile::SplitLines(QString::fromLatin1(c.bytes), content);
        EXPECT_EQ(content.lines, c.lines) << c.bytes;
        EXPECT_EQ(content.breaks, c.breaks) << c.bytes;
    }
}

TEST(TextFile, ReadAndWriteKeepEveryByte)
{
    quarrix::test::TempDir dir;
    // The samples that hold NUL bytes pass a length, since the char-pointer constructor stops at
    // the first NUL.
    const QByteArray samples[] = {
        QByteArray("one\r\ntwo\nthree\rfour"),
        QByteArray("\xEF\xBB\xBFutf8 \xc3\xa9\r\n"),
        QByteArray("\xFF\xFEh\0i\0\r\0\n\0", 10),
        QByteArray("\xFE\xFF\0h\0i\0\n", 8),
        QByteArray("latin1 \xe9\0nul\n", 13),
        QByteArray(),
        QByteArray("\xFF\xFE"
                   "c\0a\0t\0\n\0X",
                   11), // an odd last byte in UTF-16
    };
    int n = 0;
    for (const QByteArray &bytes : samples) {
        const QString path = dir.write(u"f%1.txt"_s.arg(n++), bytes);
        const auto content = TextFile::Read(path);
        ASSERT_TRUE(content.has_value());
        // Serialize is checked on its own before Write, so a mismatch shows whether the in-memory
        // form or the file write is at fault.
        EXPECT_EQ(TextFile::Serialize(*content), bytes);
        ASSERT_TRUE(TextFile::Write(path, *content));
        EXPECT_EQ(dir.read(QFileInfo(path).fileName()), bytes);
    }
}

TEST(TextFile, DetectsEncodingByByteOrderMark)
{
    quarrix::test::TempDir dir;
    // The BOM alone picks big-endian UTF-16, so "\0\xe9" reads as é.
    const auto be = TextFile::Read(dir.write(u"be.txt"_s, QByteArray("\xFE\xFF\0A\0\xe9", 6)));
    ASSERT_TRUE(be);
    EXPECT_EQ(be->encoding, TextEncoding::Utf16BE);
    EXPECT_EQ(be->lines, QStringList{u"A\u00e9"_s});
}

TEST(TextFile, ReadOnlyFileIsNotRewritten)
{
    quarrix::test::TempDir dir;
    const QString path = dir.write(u"ro.txt"_s, "keep\n");
    // With only owner read allowed, Write must fail, give a message and leave the old bytes.
    QFile::setPermissions(path, QFile::ReadOwner);
    quarrix::TextFileContent content;
    content.AppendLine(u"changed"_s);
    QString error;
    EXPECT_FALSE(TextFile::Write(path, content, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dir.read(u"ro.txt"_s), QByteArray("keep\n"));
}

TEST(TextFile, SymbolicLinkStaysALinkAndTargetChanges)
{
    quarrix::test::TempDir dir;
    const QString target = dir.write(u"target.txt"_s, "old\n");
    const QString link = dir.filePath(u"link.txt"_s);
    ASSERT_TRUE(QFile::link(target, link));
    quarrix::TextFileContent content;
    content.AppendLine(u"new"_s);
    // Writing through the link must change the target and not replace the link with a regular
    // file.
    ASSERT_TRUE(TextFile::Write(link, content));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read(u"target.txt"_s), QByteArray("new\n"));
}

// Names that are not UTF-8 are read and rewritten as they are, through a relative link
// too; a rewrite keeps the permission bits, and a new file gets those the umask leaves.
TEST(TextFile, AnyNameIsRewrittenKeepingItsPermissions)
{
    quarrix::test::TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString latin = quarrix::platform::AnsiDecode(folder + "/caf\xe9.txt");
    const QString link = quarrix::platform::AnsiDecode(folder + "/l\xefnk");
    // The file is made with POSIX calls on raw bytes, because its name is not valid UTF-8;
    // AnsiDecode gives the QString that TextFile is handed.
    ASSERT_EQ(::close(::open((folder + "/caf\xe9.txt").constData(), O_WRONLY | O_CREAT, 0640)), 0);
    // chmod sets exactly 0640, since the mode given to open is cut by the umask.
    ASSERT_EQ(::chmod((folder + "/caf\xe9.txt").constData(), 0640), 0);
    // The link target is relative, so it resolves against the link's own folder.
    ASSERT_EQ(::symlink("caf\xe9.txt", (folder + "/l\xefnk").constData()), 0);
    quarrix::TextFileContent content;
    content.AppendLine(u"new"_s);
    QString error;
    ASSERT_TRUE(TextFile::Write(link, content, &error)) << error.toStdString();
    const auto read = TextFile::Read(latin, &error);
    ASSERT_TRUE(read.has_value()) << error.toStdString();
    EXPECT_EQ(read->lines, QStringList{u"new"_s});
    struct stat st
    {};
    ASSERT_EQ(::lstat((folder + "/l\xefnk").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat((folder + "/caf\xe9.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A 027 mask removes group write and every permission for others, so the new file must come
    // out as 0640; the old mask is restored at once.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(TextFile::Write(dir.filePath(u"fresh.txt"_s), content));
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(u"fresh.txt"_s)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The three expected entries are the original file, the link and fresh.txt.
    const auto listing = quarrix::platform::ListDirectory(dir.path());
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->entries.size(), 3u); // no temporary file left behind

    // A directory is refused with this exact message.
    EXPECT_FALSE(TextFile::Read(dir.path(), &error).has_value());
    EXPECT_EQ(error, u"The path is not a regular file."_s);
}

// A file with several names is rewritten where it is, so every name sees the new text,
// whether it is shorter or longer than the old one.
TEST(TextFile, HardLinkedFileIsRewrittenInPlace)
{
    quarrix::test::TempDir dir;
    const QString first = dir.write(u"first.txt"_s, "a rather long first text\n");
    const QString second = dir.filePath(u"second.txt"_s);
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()),
              0);
    struct stat before
    {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &before), 0);
    // A shorter text, then a longer one, checks that rewriting in place both cuts and extends the
    // shared file.
    for (const QString &text : {u"short"_s, u"a text longer than the first one was"_s}) {
        quarrix::TextFileContent content;
        content.AppendLine(text);
        ASSERT_TRUE(TextFile::Write(second, content));
        EXPECT_EQ(dir.read(u"first.txt"_s), text.toUtf8() + '\n');
    }
    struct stat after
    {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &after), 0);
    // The same inode and a link count still at two show the file was rewritten, not replaced under
    // one of its names.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
}
