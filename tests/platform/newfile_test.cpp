#include "platform/filecalls.h"
#include "platform/filejournal.h"
#include "platform/filetransfer.h"
#include "platform/newfile.h"
#include "support/killedchild.h"
#include "support/tempdir.h"

#include <QDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix::platform;

namespace {

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Puts back what killed processes left, as the programs do when they start.
void PutBackLeftovers()
{
    for (FileJournal &record : FileJournal::Leftovers())
        EXPECT_TRUE(record.PutBack());
}

// Makes the next new file a named one, as on a file system without unnamed files.
void WithoutUnnamedFiles()
{
    FileCalls::FailNth(FileCalls::Call::Open, 1, EOPNOTSUPP);
}

} // namespace

TEST(NewFile, ARewriteLeavesOnlyTheFileWithOrWithoutUnnamedFiles)
{
    for (const bool unnamed : {true, false}) {
        quarrix::test::TempDir dir;
        const QString path = dir.write(u"€ 文字 🙂.txt"_s, "old\n");
        if (!unnamed)
            WithoutUnnamedFiles();
        ASSERT_TRUE(WriteFileReplacing(path, "new €\n"));
        // A file that does not exist yet is linked straight to its name.
        ASSERT_TRUE(WriteFileReplacing(dir.filePath(u"fresh"_s), "fresh"));
        FileCalls::ClearFailures();
        EXPECT_EQ(dir.read(u"€ 文字 🙂.txt"_s), QByteArray("new €\n"));
        EXPECT_EQ(Entries(dir.path()), QStringList({u"fresh"_s, u"€ 文字 🙂.txt"_s}));
    }
}

TEST(NewFile, AKilledWriteLeavesNothingOnceTheNextRunHasLooked)
{
    // Killed before the new file takes its name, while it has a temporary name, and
    // (for a named temporary file) just after it was created.
    const struct
    {
        const char *step;
        bool unnamed;
    } cases[] = {{"new-file-written", true},
                 {"new-file-named", true},
                 {"new-file-written", false},
                 {"new-file-named", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        quarrix::test::TempDir dir;
        const QString path = dir.write(u"a.txt"_s, "old\n");
        EXPECT_TRUE(quarrix::test::RunKilledAt(c.step, [&] {
            if (!c.unnamed)
                WithoutUnnamedFiles();
            WriteFileReplacing(path, "new\n");
        }));
        // Only a file that had a name can be left behind by the kill.
        const bool named = !c.unnamed || std::string_view(c.step) == "new-file-named";
        EXPECT_EQ(Entries(dir.path()).size(), named ? 2 : 1);
        PutBackLeftovers();
        EXPECT_EQ(dir.read(u"a.txt"_s), QByteArray("old\n"));
        EXPECT_EQ(Entries(dir.path()), QStringList({u"a.txt"_s}));
        EXPECT_TRUE(Entries(FileJournal::StateFolder() + u"/journal"_s).isEmpty());
    }
}

TEST(NewFile, TheTemporaryFileOfARunningProcessIsLeftAlone)
{
    quarrix::test::TempDir dir;
    WithoutUnnamedFiles();
    std::optional<NewFile> file = NewFile::Create(dir.path());
    FileCalls::ClearFailures();
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->TemporaryPath().isEmpty());
    EXPECT_TRUE(FileJournal::Leftovers().empty());
    EXPECT_EQ(Entries(dir.path()).size(), 1);
    file.reset();
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
}
