/*
 * Tests MoveToTrash against the freedesktop trash layout: a files folder with the entry and an
 * info folder with a .trashinfo file holding a percent-encoded Path= and a DeletionDate. Each test
 * points XDG_DATA_HOME into its own TempDir through ScopedEnv, so the home trash is made there and
 * removed with it. The cases cover name encoding, name clashes, refused inputs, symlinks, files on
 * other mounts, which use that mount's top-level trash, and processes killed between writing the
 * info and moving the file, whose leftovers FileJournal puts back.
 */
#include "platform/codepage.h"
#include "platform/filejournal.h"
#include "platform/trash.h"
#include "support/killedchild.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::platform::FileJournal;
using quarrix::platform::MoveToTrash;

namespace {

// Returns an empty array when the info file cannot be opened, so the checks treat an empty result
// as a missing info file.
QByteArray InfoOf(const QString &trash, const QString &name)
{
    QFile file(trash + u"/info/"_s + name + u".trashinfo"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The home trash lives under the test's own XDG_DATA_HOME, which does not exist yet.
TEST(Trash, FileGoesToTheHomeTrashWithItsInfo)
{
    const struct
    {
        QString name;
        QByteArray encodedName; ///< as Path= holds it
    } cases[] = {
        {u"my 100% caf\u00e9.txt"_s, "my%20100%25%20caf%C3%A9.txt"},
        // Characters of 3 and 4 UTF-8 bytes.
        {u"\u20ac \u732b \U0001F408.txt"_s, "%E2%82%AC%20%E7%8C%AB%20%F0%9F%90%88.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encodedName.toStdString());
        quarrix::test::TempDir dir;
        const QString dataHome = dir.filePath(u"data/share"_s);
        // dataHome does not exist yet, so MoveToTrash must create the trash folders under it.
        const quarrix::test::ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(dataHome));
        const QString path = dir.write(u"files/"_s + c.name, "content\n");

        QString error;
        ASSERT_TRUE(MoveToTrash(path, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
        const QString trash = dataHome + u"/Trash"_s;
        QFile trashed(trash + u"/files/"_s + c.name);
        ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
        EXPECT_EQ(trashed.readAll(), QByteArray("content\n"));

        const QByteArray info = InfoOf(trash, c.name);
        // Path= holds the canonical folder, so links in the temporary path are resolved before
        // comparing; / stays unescaped while other bytes are percent-encoded.
        const QByteArray folder = QFile::encodeName(QDir(dir.filePath(u"files"_s)).canonicalPath());
        EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + folder.toPercentEncoding("/") + "/" +
                                    c.encodedName + "\nDeletionDate="))
            << info.toStdString();
        // 13 is the length of "DeletionDate=", so this takes the date value from there to the end,
        // trimmed.
        const QByteArray date = info.mid(info.indexOf("DeletionDate=") + 13).trimmed();
        EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(date), Qt::ISODate).isValid())
            << date.toStdString();
    }
}

// A name that is not valid UTF-8 keeps its exact bytes in the trash and in Path=.
TEST(Trash, NameBytesThatAreNotUtf8StayExact)
{
    quarrix::test::TempDir dir;
    const quarrix::test::ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"d"_s)));
    const QByteArray folder = QFile::encodeName(QDir(dir.path()).canonicalPath());
    // The byte 0xFF cannot occur in valid UTF-8; the file is created with a raw open so no Qt
    // conversion touches the name.
    const QByteArray name("bad\xff name.txt");
    const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    // The checks below look for the exact bytes, so converting the name to a QString and back must
    // give 0xFF again.
    ASSERT_TRUE(MoveToTrash(quarrix::platform::AnsiDecode(folder + '/' + name)));
    const QByteArray trash = QFile::encodeName(dir.filePath(u"d/Trash"_s));
    struct stat st
    {};
    EXPECT_EQ(::lstat((trash + "/files/" + name).constData(), &st), 0);
    const int infoFd = ::open((trash + "/info/" + name + ".trashinfo").constData(), O_RDONLY);
    ASSERT_GE(infoFd, 0);
    // Zeroed, and read one byte short of its size, so the buffer stays NUL-terminated for
    // QByteArray(buffer).
    char buffer[512] = {};
    const ssize_t got = ::read(infoFd, buffer, sizeof buffer - 1);
    ::close(infoFd);
    ASSERT_GT(got, 0);
    // The byte is percent-encoded as %FF rather than replaced.
    EXPECT_TRUE(QByteArray(buffer).contains("/bad%FF%20name.txt\n")) << buffer;
}

TEST(Trash, SecondFileOfTheSameNameGetsAnotherName)
{
    quarrix::test::TempDir dir;
    const quarrix::test::ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"d"_s)));
    ASSERT_TRUE(MoveToTrash(dir.write(u"a/notes.txt"_s, "first")));
    ASSERT_TRUE(MoveToTrash(dir.write(u"b/notes.txt"_s, "second")));
    // A stray entry without info must not be replaced either.
    dir.write(u"d/Trash/files/notes.3.txt"_s, "stray");
    ASSERT_TRUE(MoveToTrash(dir.write(u"c/notes.txt"_s, "third")));

    // The counter goes before the extension: notes.txt, then notes.2.txt; notes.3.txt is taken by
    // the stray file, so the third move lands on notes.4.txt.
    EXPECT_EQ(dir.read(u"d/Trash/files/notes.txt"_s), QByteArray("first"));
    EXPECT_EQ(dir.read(u"d/Trash/files/notes.2.txt"_s), QByteArray("second"));
    EXPECT_EQ(dir.read(u"d/Trash/files/notes.3.txt"_s), QByteArray("stray"));
    EXPECT_EQ(dir.read(u"d/Trash/files/notes.4.txt"_s), QByteArray("third"));
    EXPECT_TRUE(InfoOf(dir.filePath(u"d/Trash"_s), u"notes.2.txt"_s).contains("/b/notes.txt\n"));
    // No information file is written for the stray name that was skipped.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"d/Trash/info/notes.3.txt.trashinfo"_s)));
}

TEST(Trash, FoldersAndMissingFilesAreRefused)
{
    quarrix::test::TempDir dir;
    const quarrix::test::ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"d"_s)));
    QString error;
    // A folder is refused with an error and stays where it was.
    EXPECT_FALSE(MoveToTrash(dir.mkdir(u"folder"_s), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(u"folder"_s)).isDir());
    EXPECT_FALSE(MoveToTrash(dir.filePath(u"missing.txt"_s)));
    // Neither refused call leaves an information file.
    EXPECT_TRUE(QDir(dir.filePath(u"d/Trash/info"_s)).isEmpty());
}

TEST(Trash, LinkIsTrashedNotItsTarget)
{
    quarrix::test::TempDir dir;
    const quarrix::test::ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"d"_s)));
    const QString target = dir.write(u"target.txt"_s, "kept");
    const QString link = dir.filePath(u"link.txt"_s);
    // QFile::link makes a symbolic link, not a hard link.
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(MoveToTrash(link));
    EXPECT_EQ(dir.read(u"target.txt"_s), QByteArray("kept"));
    // The entry is still a symlink, so the link itself was moved and its target left alone.
    EXPECT_TRUE(QFileInfo(dir.filePath(u"d/Trash/files/link.txt"_s)).isSymLink());
}

// A file on another mount goes to that mount's own trash, with Path= relative to the
// mount's top folder. /dev/shm is such a mount on most Linux machines; the test leaves
// no trace there.
TEST(Trash, FileOnAnotherMountGoesToItsTopDirTrash)
{
    const QString shm = u"/dev/shm"_s;
    quarrix::test::TempDir home;
    QTemporaryDir other(shm + u"/quarrix-trash-XXXXXX"_s);
    struct stat homeStat
    {};
    struct stat shmStat
    {};
    // Skips unless a folder can be made in /dev/shm, it lies on another device than the temporary
    // home, and /dev/shm is not reached through a link, since the expected trash paths use
    // /dev/shm literally.
    if (!other.isValid() || ::stat(QFile::encodeName(home.path()).constData(), &homeStat) != 0 ||
        ::stat(QFile::encodeName(shm).constData(), &shmStat) != 0 ||
        homeStat.st_dev == shmStat.st_dev || QFileInfo(shm).canonicalFilePath() != shm)
        GTEST_SKIP() << "no separate mount at /dev/shm";
    const quarrix::test::ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(home.path()));
    // The per-user top-level trash of that mount, named .Trash- followed by the numeric user id.
    const QString trash = shm + u"/.Trash-"_s + QString::number(::getuid());
    // Recorded so the cleanup removes only a trash folder this test caused to exist.
    const bool trashExisted = QFileInfo::exists(trash);
    const QString name = QFileInfo(other.path()).fileName() + u"-file.txt"_s;
    const QString path = other.filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An existing shared .Trash folder on the mount decides which trash the check reads from.
    const bool sharedTrash = QFileInfo(shm + u"/.Trash"_s).isDir();

    // The result is kept and the cleanup runs before any assertion, so a failing check still
    // leaves no files on the shared mount.
    const bool moved = MoveToTrash(path);
    const QString used = sharedTrash ? shm + u"/.Trash/"_s + QString::number(::getuid()) : trash;
    const QByteArray info = InfoOf(used, name);
    QFile::remove(used + u"/files/"_s + name);
    QFile::remove(used + u"/info/"_s + name + u".trashinfo"_s);
    if (!trashExisted && !sharedTrash)
        QDir(trash).removeRecursively();

    ASSERT_TRUE(moved);
    // Path= is relative to the mount's top: the temporary folder's name and the file name, without
    // /dev/shm.
    EXPECT_TRUE(info.contains("\nPath=" + QFile::encodeName(QFileInfo(other.path()).fileName()) +
                              '/' + QFile::encodeName(name) + '\n'))
        << info.toStdString();
}

// A process killed after the trash entry's information file is written but before the
// file is moved leaves that file to the next run, which removes it; one killed after
// the move leaves a whole entry, which the next run keeps.
TEST(Trash, AKilledMoveLeavesNoInformationWithoutItsEntry)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "killed after the move" : "killed before the move");
        quarrix::test::TempDir dir;
        const quarrix::test::ScopedEnv data("XDG_DATA_HOME",
                                            QFile::encodeName(dir.filePath(u"d"_s)));
        // The state folder is set inside the TempDir as well.
        const quarrix::test::ScopedEnv state("QUARRIX_STATE_HOME",
                                             QFile::encodeName(dir.filePath(u"state"_s)));
        const QString name = u"f \u20ac \U0001F408.txt"_s;
        const QString path = dir.write(name, "content\n");
        // The move runs in a child killed at the named step: after the info is written but before
        // the move, or after the move.
        ASSERT_TRUE(quarrix::test::RunKilledAt(moved ? "trash-moved" : "trash-info-written",
                                               [&path] { MoveToTrash(path); }));
        const QString trash = dir.filePath(u"d/Trash"_s);
        // In both cases the info file exists right after the kill.
        EXPECT_FALSE(InfoOf(trash, name).isEmpty());

        // Putting back the records removes the info of a file that was not moved and keeps a
        // complete entry.
        for (FileJournal &record : FileJournal::Leftovers())
            EXPECT_TRUE(record.PutBack());
        EXPECT_EQ(QFileInfo::exists(path), !moved);
        EXPECT_EQ(QFileInfo::exists(trash + u"/files/"_s + name), moved);
        EXPECT_EQ(InfoOf(trash, name).isEmpty(), !moved);
        // Putting back also used up the records, so none are left for a later run.
        EXPECT_TRUE(FileJournal::Leftovers().empty());
    }
}

namespace {

/// A small file system of its own mounted on a temporary folder, for as long as the
/// object lives; not mounted where this user may not mount.
class ScratchMount
{
public:
    // Mounts a 1 MiB tmpfs on mnt inside the TempDir; without the right to mount, mount fails and
    // m_mounted stays false.
    ScratchMount() : m_point(m_dir.filePath(u"mnt"_s))
    {
        QDir().mkpath(m_point);
        m_mounted = ::mount("quarrix-test", QFile::encodeName(m_point).constData(), "tmpfs", 0,
                            "size=1m,mode=0755") == 0;
    }
    ~ScratchMount()
    {
        // A detached unmount does not fail while something on the mount is still busy.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_point).constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool Mounted() const { return m_mounted; }
    const QString &Point() const { return m_point; }
    const quarrix::test::TempDir &Home() const { return m_dir; }

private:
    // Declared before m_point, so it exists when m_point is built from it, and it is destroyed
    // only after the destructor has unmounted.
    quarrix::test::TempDir m_dir;
    QString m_point;
    bool m_mounted = false;
};

} // namespace

// On another mount the shared `$topdir/.Trash/$uid` is used when `.Trash` is a sticky
// folder, not a link; otherwise the user's own `$topdir/.Trash-$uid`. Path= is relative
// to the mount's top folder.
TEST(Trash, FileOnAnotherMountGoesToTheSharedOrItsOwnTopDirTrash)
{
    const QString uid = QString::number(::getuid());
    const struct
    {
        const char *setup;
        QString used; ///< the trash folder, relative to the mount's top
    } cases[] = {
        {"none", u".Trash-"_s + uid},
        {"sticky", u".Trash/"_s + uid},
        {"not sticky", u".Trash-"_s + uid},
        {"link to a sticky folder", u".Trash-"_s + uid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setup);
        ScratchMount mount;
        // GTEST_SKIP returns from the whole test, so the remaining cases are skipped too.
        if (!mount.Mounted())
            GTEST_SKIP() << "this user may not mount a file system";
        const quarrix::test::ScopedEnv env("XDG_DATA_HOME",
                                           QFile::encodeName(mount.Home().filePath(u"data"_s)));
        const QByteArray top = QFile::encodeName(mount.Point());
        const QByteArray shared = top + "/.Trash";
        const std::string setup = c.setup;
        if (setup == "sticky" || setup == "not sticky") {
            ASSERT_EQ(::mkdir(shared.constData(), 0777), 0);
            // chmod after mkdir, because the umask may clear bits from mkdir's mode; 01777 sets
            // the sticky bit.
            ASSERT_EQ(::chmod(shared.constData(), setup == "sticky" ? 01777 : 0777), 0);
        } else if (setup == "link to a sticky folder") {
            // A sticky folder reached only through the link named .Trash, which the last row
            // expects to fall back to .Trash-$uid.
            ASSERT_EQ(::mkdir((top + "/elsewhere").constData(), 01777), 0);
            ASSERT_EQ(::chmod((top + "/elsewhere").constData(), 01777), 0);
            ASSERT_EQ(::symlink("elsewhere", shared.constData()), 0);
        }
        const QString name = u"\u732b.txt"_s;
        // A subfolder, so Path= must hold a path below the top rather than a bare name.
        QDir().mkpath(mount.Point() + u"/sub"_s);
        QFile file(mount.Point() + u"/sub/"_s + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        QString error;
        ASSERT_TRUE(MoveToTrash(file.fileName(), &error)) << error.toStdString();
        const QString trash = mount.Point() + u'/' + c.used;
        EXPECT_TRUE(QFileInfo::exists(trash + u"/files/"_s + name));
        // Path= is relative to the mount's top, so it starts with sub/ and not with the mount
        // point.
        EXPECT_TRUE(InfoOf(trash, name).contains("\nPath=sub/%E7%8C%AB.txt\n"))
            << InfoOf(trash, name).toStdString();
    }
}
