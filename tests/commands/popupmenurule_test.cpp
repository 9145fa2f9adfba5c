/*
 * Tests PopupMenuRule. EnabledCommands picks the enabled popup commands from the row count, the
 * selected rows and whether their files, backups and folders exist on disk. FolderOf gives a row's
 * folder with a trailing slash. The fixture builds a temporary tree with a plain file, a file with
 * its "~" backup, a backup whose file is missing, a folder, and a non-UTF-8 name with its backup.
 * Names turns flag sets into text so a failed comparison shows which commands differ.
 */
#include "commands/popupmenurule.h"
#include "platform/codepage.h"
#include "support/tempdir.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

using C = PopupCommand;

// The commands every list with rows offers, whatever is selected.
const PopupCommands kListCommands =
    C::Clear | C::CopyAllLocation | C::Export | C::CheckAll | C::UncheckAll;

// Lists the set flags in the table's order, separated by spaces; flags not in the table leave no
// trace.
std::string Names(PopupCommands commands)
{
    static const std::pair<C, const char *> names[] = {
        {C::Properties, "Properties"},
        {C::Edit, "Edit"},
        {C::Restore, "Restore"},
        {C::Delete, "Delete"},
        {C::Explore, "Explore"},
        {C::Clear, "Clear"},
        {C::CopyLocation, "CopyLocation"},
        {C::CopyAllLocation, "CopyAllLocation"},
        {C::Export, "Export"},
        {C::Check, "Check"},
        {C::Uncheck, "Uncheck"},
        {C::CheckAll, "CheckAll"},
        {C::UncheckAll, "UncheckAll"},
    };
    std::string text;
    for (const auto &[command, name] : names)
        if (commands.testFlag(command))
            text += std::string(text.empty() ? "" : " ") + name;
    return text;
}

// A tree with a file, a file with its backup, a backup whose file is gone and a folder.
struct PopupMenuRuleTest : ::testing::Test
{
    PopupMenuRuleTest()
    {
        dir.write(u"plain.txt"_s, "text");
        dir.write(u"kept.txt"_s, "new");
        dir.write(u"kept.~txt"_s, "old");
        dir.write(u"gone.~txt"_s, "old");
        dir.mkdir(u"folder"_s);
        // A name that is not UTF-8, with its backup.
        const QByteArray folder = QFile::encodeName(dir.path());
        // The names are created with raw bytes through open, bypassing QString. If open fails it
        // returns -1, close(-1) then fails too, so the check catches either failure.
        for (const char *name : {"/caf\xe9.txt", "/caf\xe9.~txt"})
            EXPECT_EQ(::close(::open((folder + name).constData(), O_WRONLY | O_CREAT, 0600)), 0);
    }

    ResultRow Row(const QString &name, bool checked = false, const QString &location = {}) const
    {
        ResultRow row;
        row.caption = name;
        // An empty location means the temporary folder, so most cases need only a name.
        row.subItems[siLocation] = location.isEmpty() ? dir.path() : location;
        row.checked = checked;
        return row;
    }

    test::TempDir dir;
};

TEST_F(PopupMenuRuleTest, EnabledCommandsFollowTheSelectionAndTheFilesOnDisk)
{
    // Traced from the cases: Properties, Edit and Delete need exactly one selected row whose file
    // exists. Restore needs its "~" backup. Explore needs only the row's folder. Check or Uncheck
    // follows the row's mark, and several selected rows get both.
    const struct
    {
        const char *what;
        int rowCount;
        QList<ResultRow> selected;
        PopupCommands expected;
    } cases[] = {
        {"empty list", 0, {}, {}},
        {"rows, none selected", 3, {}, kListCommands},
        {"two selected",
         3,
         {Row(u"plain.txt"_s), Row(u"kept.txt"_s)},
         kListCommands | C::CopyLocation | C::Check | C::Uncheck},
        {"one existing file, unchecked",
         3,
         {Row(u"plain.txt"_s)},
         kListCommands | C::CopyLocation | C::Check | C::Properties | C::Edit | C::Delete |
             C::Explore},
        {"one file with its backup, checked",
         3,
         {Row(u"kept.txt"_s, true)},
         kListCommands | C::CopyLocation | C::Uncheck | C::Properties | C::Edit | C::Delete |
             C::Restore | C::Explore},
        {"a vanished file with a backup",
         3,
         {Row(u"gone.txt"_s)},
         kListCommands | C::CopyLocation | C::Check | C::Restore | C::Explore},
        {"a name in bytes that are not UTF-8",
         3,
         {Row(platform::AnsiDecode("caf\xe9.txt"))},
         kListCommands | C::CopyLocation | C::Check | C::Properties | C::Edit | C::Delete |
             C::Restore | C::Explore},
        {"a folder in place of the file",
         3,
         {Row(u"folder"_s)},
         kListCommands | C::CopyLocation | C::Check | C::Explore},
        {"its folder gone",
         3,
         {Row(u"plain.txt"_s, false, dir.filePath(u"removed"_s))},
         kListCommands | C::CopyLocation | C::Check},
    };
    for (const auto &test : cases) {
        // Labels any failure with its case, since all cases share one loop.
        SCOPED_TRACE(test.what);
        // Comparing names rather than flags makes a mismatch readable.
        EXPECT_EQ(Names(PopupMenuRule::EnabledCommands(test.rowCount, test.selected)),
                  Names(test.expected));
    }
}

TEST_F(PopupMenuRuleTest, AFileAtTheRootIsInTheRootFolder)
{
    // A location of "/" gives "/", not "//".
    EXPECT_EQ(PopupMenuRule::FolderOf(Row(u"vmlinuz"_s, false, u"/"_s)), u"/"_s);
    ResultRow atRoot = Row(u"vmlinuz"_s);
    // An empty location is also taken as the root folder.
    atRoot.subItems[siLocation].clear();
    EXPECT_EQ(PopupMenuRule::FolderOf(atRoot), u"/"_s);
    // An ordinary folder gets one '/' appended.
    EXPECT_EQ(PopupMenuRule::FolderOf(Row(u"plain.txt"_s)), dir.path() + u'/');
}

} // namespace
