/*
 * Checks that RegularFileReader::Open gives Opened only for a regular file, directly or through a
 * symlink, and NotRegularFile for a pipe, a link to one, a folder and a dangling link, for both
 * path origins.
 */
#include "platform/regularfilereader.h"

#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::platform::RegularFileReader;
using quarrix::test::TempDir;
using Origin = RegularFileReader::PathOrigin;
using Result = RegularFileReader::OpenResult;

namespace {

// Builds the byte path the POSIX calls below need, encoding the folder with Qt's file-name
// encoding.
QByteArray Native(const TempDir &dir, const char *relative)
{
    return QFile::encodeName(dir.path()) + '/' + relative;
}

} // namespace

// A path listed as a plain file is opened without a type test first; whatever has taken
// its place since is still never read unless it is a regular file.
TEST(RegularFileReader, OpensOnlyRegularFilesWhateverTheOrigin)
{
    TempDir dir;
    dir.write(u"file.txt"_s, "12345");
    ASSERT_EQ(::mkfifo(Native(dir, "pipe").constData(), 0600), 0);
    ASSERT_EQ(::symlink("file.txt", Native(dir, "tofile").constData()), 0);
    ASSERT_EQ(::symlink("pipe", Native(dir, "topipe").constData()), 0);
    ASSERT_EQ(::symlink("missing", Native(dir, "dangling").constData()), 0);
    dir.mkdir(u"folder"_s);
    const struct
    {
        const char *name;
        Result expected;
    } cases[] = {
        {"file.txt", Result::Opened},       {"tofile", Result::Opened},
        {"pipe", Result::NotRegularFile},   {"topipe", Result::NotRegularFile},
        {"folder", Result::NotRegularFile}, {"dangling", Result::NotRegularFile},
    };
    // Every case runs for both origins, so skipping the type test for a listed plain file must not
    // change any result.
    for (const Origin origin : {Origin::Unknown, Origin::ListedPlainFile}) {
        for (const auto &c : cases) {
            RegularFileReader reader;
            EXPECT_EQ(reader.Open(dir.filePath(QString::fromLatin1(c.name)), origin), c.expected)
                << c.name << " origin " << int(origin);
            if (c.expected == Result::Opened) {
                // The file holds 5 bytes, so an 8-byte buffer shows that Read stops at the end and
                // returns the count read.
                EXPECT_EQ(reader.Size(), 5);
                EXPECT_TRUE(reader.Status().isRegularFile);
                char buffer[8];
                EXPECT_EQ(reader.Read(buffer, sizeof buffer), 5);
            }
        }
    }
}
