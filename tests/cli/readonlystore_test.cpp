#include "cli/clirun.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CanRunUnprivileged;
using quarrix::test::CliRun;
using quarrix::test::RunCli;
using quarrix::test::RunCliUnprivileged;

namespace {

constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kReadOnlyFolder =
    kReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr QFile::Permissions kOpenFolder = kReadOnlyFolder | QFile::WriteOwner;

// A store holding SkipBackupFiles=0 (so a search lists a.~txt) and a tree to search, given
// to the user whose file modes count; the store is then made read-only as a case asks.
class ReadOnlyStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.write(u"tree/a.txt"_s, "a\n");
        dir.write(u"tree/a.~txt"_s, "backup\n");
        environment.insert(u"QUARRIX_CONFIG_HOME"_s, dir.filePath(u"cfg"_s));
        const CliRun set = RunCli({u"settings"_s, u"set"_s, u"Options\\SkipBackupFiles"_s, u"0"_s,
                                   u"--type"_s, u"dword"_s},
                                  environment);
        ASSERT_EQ(set.exitCode, 0) << set.errLines.join(u'\n').toStdString();
        ASSERT_TRUE(quarrix::test::HandToUnprivilegedUser(dir.path()));
    }

    QString Store() const { return dir.filePath(u"cfg/HKEY_CURRENT_USER.sqlite3"_s); }

    CliRun Run(const QStringList &arguments) const
    {
        return RunCliUnprivileged(arguments, environment);
    }

    quarrix::test::TempDir dir;
    QProcessEnvironment environment;
};

} // namespace

// A store the user may read but not write is read as usual (also when its folder is
// read-only and no other copy has it open), and a change says why it failed.
TEST_F(ReadOnlyStore, IsReadAndRefusesChangesWithAClearMessage)
{
    if (!CanRunUnprivileged())
        GTEST_SKIP() << "running as root without setpriv: file modes cannot be tested";
    // The read-only folder first, while no write-ahead log or index is left beside the file.
    for (const QFile::Permissions folder : {kReadOnlyFolder, kOpenFolder}) {
        SCOPED_TRACE(folder == kOpenFolder ? "writable folder" : "read-only folder");
        ASSERT_TRUE(QFile::setPermissions(Store(), kReadOnly));
        ASSERT_TRUE(QFile::setPermissions(dir.filePath(u"cfg"_s), folder));

        const CliRun search = Run({u"search"_s, u"-n"_s, dir.filePath(u"tree"_s)});
        EXPECT_EQ(search.exitCode, 0);
        EXPECT_EQ(search.outLines().size(), 3) << search.out.toStdString(); // a.~txt listed
        EXPECT_FALSE(search.errLines.join(u'\n').contains(u"warning"_s))
            << search.errLines.join(u'\n').toStdString();

        const CliRun get = Run({u"settings"_s, u"get"_s, u"Options\\SkipBackupFiles"_s});
        EXPECT_EQ(get.exitCode, 0) << get.errLines.join(u'\n').toStdString();
        EXPECT_EQ(get.out, u"0\n"_s);

        const CliRun set = Run({u"settings"_s, u"set"_s, u"Version"_s, u"2"_s});
        EXPECT_EQ(set.exitCode, 1);
        EXPECT_TRUE(set.errLines.join(u'\n').contains(u"may read it but not write it"_s))
            << set.errLines.join(u'\n').toStdString();
    }
}

// A search that cannot read the stored options at all says so and uses the defaults.
TEST_F(ReadOnlyStore, UnreadableStoreIsReportedBySearch)
{
    if (!CanRunUnprivileged())
        GTEST_SKIP() << "running as root without setpriv: file modes cannot be tested";
    ASSERT_TRUE(QFile::setPermissions(Store(), QFile::Permissions()));
    const CliRun search = Run({u"search"_s, u"-n"_s, dir.filePath(u"tree"_s)});
    EXPECT_EQ(search.exitCode, 0);
    EXPECT_EQ(search.outLines().size(), 2) << search.out.toStdString(); // defaults: no a.~txt
    EXPECT_TRUE(search.errLines.join(u'\n').contains(u"warning: stored options not read"_s))
        << search.errLines.join(u'\n').toStdString();
}
