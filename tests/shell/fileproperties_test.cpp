/*
 * Runs FileProperties::Read on real files in a temporary folder. It checks the name, the folder
 * with a trailing slash, the size and its text, the times, owner and group, and the MIME type. It
 * also checks the permission strings, symbolic links, names whose bytes are not valid UTF-8, and
 * the error for a missing path. ReadOrFail records a failure but still returns an object, so each
 * test goes on through its remaining checks.
 */
#include "shell/fileproperties.h"

#include "platform/codepage.h"
#include "platform/fileops.h"
#include "support/qtprinters.h"
#include "support/tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

using test::TempDir;

FileProperties ReadOrFail(const QString &path)
{
    Result<FileProperties> properties = FileProperties::Read(path, QLocale::c());
    EXPECT_TRUE(properties.Succeeded()) << properties.ErrorText().toStdString();
    // On failure a default FileProperties is returned, so the later EXPECTs fail instead of
    // reading a missing value.
    return properties ? properties.TakeValue() : FileProperties();
}

TEST(FilePropertiesTest, ReadsNameFolderSizeTimesOwnerAndType)
{
    TempDir dir;
    const QString path = dir.write(u"notes.txt"_s, QByteArray(5000, 'x'));
    // Milliseconds since the epoch with a nonzero millisecond part, so a time kept only to the
    // second would not compare equal.
    constexpr qint64 kModified = 1700000000123;
    ASSERT_TRUE(platform::SetModifiedTime(path, kModified));

    const FileProperties properties = ReadOrFail(path);
    EXPECT_EQ(properties.name, u"notes.txt"_s);
    EXPECT_EQ(properties.folder, dir.path() + u"/"_s);
    EXPECT_EQ(properties.size, 5000);
    // 5000 / 1024 is about 4.88, and the C locale text is expected to read "4 KB", not 5.
    EXPECT_EQ(properties.sizeText, u"4 KB"_s);
    EXPECT_EQ(properties.modified.toMSecsSinceEpoch(), kModified);
    EXPECT_TRUE(properties.accessed.isValid());
    EXPECT_TRUE(properties.changed.isValid());
    EXPECT_FALSE(properties.owner.isEmpty());
    EXPECT_FALSE(properties.group.isEmpty());
    EXPECT_EQ(properties.mimeType, u"text/plain"_s);
    EXPECT_FALSE(properties.mimeDescription.isEmpty());
    EXPECT_TRUE(properties.linkTarget.isEmpty());
}

TEST(FilePropertiesTest, PermissionsShowTypeLetterSpecialBitsAndOctal)
{
    struct Case
    {
        bool directory;
        mode_t mode;
        const char *text;
        const char *octal;
    };
    // Setuid, setgid and sticky bits take the x place of the owner, group and other triads. The
    // letter is lowercase s or t when that execute bit is set and uppercase when it is not, so
    // 04644, lacking owner execute, reads -rwSr--r--.
    const Case cases[] = {
        {false, 0644, "-rw-r--r--", "0644"},   {false, 0640, "-rw-r-----", "0640"},
        {false, 04755, "-rwsr-xr-x", "04755"}, {false, 04644, "-rwSr--r--", "04644"},
        {false, 02750, "-rwxr-s---", "02750"}, {true, 0755, "drwxr-xr-x", "0755"},
        {true, 01777, "drwxrwxrwt", "01777"},  {true, 01776, "drwxrwxrwT", "01776"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        // The mode in octal is part of each name, such as f644 or d1777, so every case gets its
        // own file or folder.
        const QString path = c.directory ? dir.mkdir(u"d%1"_s.arg(c.mode, 0, 8))
                                         : dir.write(u"f%1"_s.arg(c.mode, 0, 8), "x");
        // Sets the exact mode, special bits included, by a direct chmod on the encoded path.
        ASSERT_EQ(::chmod(platform::EncodePath(path).constData(), c.mode), 0);
        const FileProperties properties = ReadOrFail(path);
        EXPECT_EQ(properties.permissionsText, QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(properties.permissionsOctal, QString::fromLatin1(c.octal)) << c.text;
    }
}

TEST(FilePropertiesTest, LinkIsDescribedAsLinkWithItsTarget)
{
    TempDir dir;
    dir.write(u"target.txt"_s, "hello");
    const QString link = dir.filePath(u"link.txt"_s);
    // The link target is relative, and linkTarget must be the stored text "target.txt", not a
    // resolved path.
    ASSERT_EQ(::symlink("target.txt", platform::EncodePath(link).constData()), 0);

    const FileProperties properties = ReadOrFail(link);
    EXPECT_EQ(properties.linkTarget, u"target.txt"_s);
    // The leading l and the inode/symlink type show the link itself is examined rather than the
    // file it points to.
    EXPECT_TRUE(properties.permissionsText.startsWith(u'l'));
    EXPECT_EQ(properties.mimeType, u"inode/symlink"_s);
}

TEST(FilePropertiesTest, TypeComesFromContentWhenTheNameSaysNothing)
{
    TempDir dir;
    // The 8-byte PNG signature padded to 32 bytes; with no extension in the name, the type can
    // only come from the content.
    const QString path =
        dir.write(u"picture"_s, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, '\0'));
    EXPECT_EQ(ReadOrFail(path).mimeType, u"image/png"_s);
    EXPECT_EQ(ReadOrFail(dir.path()).mimeType, u"inode/directory"_s);
}

TEST(FilePropertiesTest, NameThatIsNotUtf8IsReadByItsBytes)
{
    TempDir dir;
    // A lone 0xE9 byte is not valid UTF-8, so the file is created through POSIX calls with the raw
    // byte path.
    const QByteArray bytes = platform::EncodePath(dir.path()) + "/caf\xe9.txt";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);

    // The test expects EncodePath of the name read back from this decoded path to give the
    // original bytes again.
    const QString path = platform::AnsiDecode(bytes);

    const FileProperties properties = ReadOrFail(path);
    EXPECT_EQ(platform::EncodePath(properties.name), QByteArray("caf\xe9.txt"));
    EXPECT_EQ(properties.size, 3);
}

TEST(FilePropertiesTest, MissingFileFailsNamingThePath)
{
    TempDir dir;
    const QString path = dir.filePath(u"gone.txt"_s);
    // Uses Read's default locale; the error text must contain the path.
    const Result<FileProperties> properties = FileProperties::Read(path);
    ASSERT_FALSE(properties.Succeeded());
    EXPECT_TRUE(properties.ErrorText().contains(path));
}

} // namespace
} // namespace quarrix
