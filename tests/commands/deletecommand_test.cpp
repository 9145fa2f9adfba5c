/*
 * Checks the delete command both as FileLoop drives it over a row list and as
 * DeleteCommand::DeleteRow applies it to a single row. The fixture writes one small file per row
 * into a temporary folder. It also points XDG_DATA_HOME at a data folder beside those files, so
 * trashed files can be read back from data/Trash. Run builds the command with a lambda over the
 * fixture's settings field and gives it the scripted prompt, so each test sets the settings and
 * the prompt answers before calling it. The tests then compare the questions asked, the rows left
 * with their marks, the status text and the files on disk.
 */
#include "commands/deletecommand.h"
#include "commands/plainrowlist.h"
#include "commands/runundo.h"
#include "support/scopedenv.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

class DeleteRun : public ::testing::Test
{
protected:
    /// One row per name; a name starting with "-" gets an unchecked row.
    void MakeRows(const QStringList &names)
    {
        QList<ResultRow> list;
        for (QString name : names) {
            ResultRow row;
            // A leading dash marks the row unchecked and is stripped before the file is written,
            // so "-c.txt" gives an unchecked row for the file c.txt.
            row.checked = !name.startsWith(u'-');
            if (!row.checked)
                name.remove(0, 1);
            // Each file holds its own name as bytes, which lets the tests recognise it after it
            // has moved to the trash.
            dir.write(u"files/"_s + name, name.toUtf8());
            row.caption = name;
            // All rows share the files folder as location, so the question for a row names
            // files/<caption> inside the temp folder.
            row.subItems[siLocation] = dir.filePath(u"files"_s);
            list.append(row);
        }
        // Replaces the whole list, so tests that call this once per loop pass start from fresh
        // rows.
        rows = PlainRowList(list);
    }

    FileLoopTotals Run()
    {
        // The lambda reads the settings field when it is called, so a test assigns settings before
        // calling Run.
        DeleteCommand command([this] { return settings; });
        return FileLoop::Run(rows, command, prompt, {});
    }

    QStringList Captions() const
    {
        QStringList out;
        for (const ResultRow &row : rows.Rows())
            out.append(row.caption);
        return out;
    }

    QString Folder() const { return dir.filePath(u"files"_s); }

    bool Exists(const QString &name) const
    {
        return QFileInfo::exists(dir.filePath(u"files/"_s + name));
    }

    test::TempDir dir;
    // Declared after dir because members are built in declaration order, and this path needs the
    // temp folder to exist first.
    test::ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s))};
    PlainRowList rows;
    // As the tests assign them, the first field is the prompt-before-deleting flag
    // (promptBeforeDeletingFiles below) and the second chooses the trash; both start on.
    DeleteSettings settings{true, true};
    test::ScriptedPrompt prompt;
};

} // namespace

TEST_F(DeleteRun, DeletedRowsLeaveAndTheNextRowIsExaminedNext)
{
    MakeRows({u"a.txt"_s, u"b.txt"_s, u"-c.txt"_s, u"d.txt"_s, u"e.txt"_s});
    // Answers go to asked rows only: a gets Yes, b gets Yes, c is skipped because it is unchecked,
    // d gets No and e gets Yes. That leaves c and d, with d still checked, and three deletions.
    prompt = test::ScriptedPrompt({mrYes, mrYes, mrNo, mrYes});
    const FileLoopTotals totals = Run();

    EXPECT_EQ(
        prompt.questions,
        QStringList({u"Do you want to delete \""_s + dir.filePath(u"files/a.txt"_s) + u"\"?"_s,
                     u"Do you want to delete \""_s + dir.filePath(u"files/b.txt"_s) + u"\"?"_s,
                     u"Do you want to delete \""_s + dir.filePath(u"files/d.txt"_s) + u"\"?"_s,
                     u"Do you want to delete \""_s + dir.filePath(u"files/e.txt"_s) + u"\"?"_s}));
    EXPECT_EQ(Captions(), QStringList({u"c.txt"_s, u"d.txt"_s}));
    EXPECT_TRUE(rows.At(1).checked);
    EXPECT_EQ(DeleteCommand::StatusText(totals), u"3 file(s) deleted"_s);
    // The files went to the trash of this test's data folder.
    for (const QString &name : {u"a.txt"_s, u"b.txt"_s, u"e.txt"_s}) {
        EXPECT_FALSE(Exists(name));
        EXPECT_EQ(dir.read(u"data/Trash/files/"_s + name), name.toUtf8());
        EXPECT_TRUE(
            QFileInfo::exists(dir.filePath(u"data/Trash/info/"_s + name + u".trashinfo"_s)));
    }
}

TEST_F(DeleteRun, NoToAllKeepsEveryFileAndEveryMark)
{
    MakeRows({u"a.txt"_s, u"b.txt"_s, u"c.txt"_s});
    // No to All on the first question ends the asking: no further row is asked, deleted or
    // unmarked.
    prompt = test::ScriptedPrompt({mrNoToAll});
    const FileLoopTotals totals = Run();
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_TRUE(rows.At(2).checked && Exists(u"c.txt"_s));
    EXPECT_EQ(DeleteCommand::StatusText(totals), u"0 file(s) deleted"_s);
}

TEST_F(DeleteRun, PermanentDeletionAndMissingFiles)
{
    MakeRows({u"a.txt"_s, u"gone.txt"_s, u"b.txt"_s});
    // gone.txt keeps its row but loses its file, so its deletion fails while a.txt and b.txt
    // succeed.
    QFile::remove(dir.filePath(u"files/gone.txt"_s));
    // With no prompt and no trash, no question is expected and the deleted files must not appear
    // in the trash.
    settings = {false, false};
    const FileLoopTotals totals = Run();
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_FALSE(Exists(u"a.txt"_s) || Exists(u"b.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"data/Trash/files/a.txt"_s)));
    EXPECT_EQ(Captions(), QStringList{u"gone.txt"_s});
    // The failed row stays in the list and keeps its mark.
    EXPECT_TRUE(rows.At(0).checked);
    EXPECT_EQ(DeleteCommand::StatusText(totals), u"2 file(s) deleted - 1 file(s) failed"_s);
}

// Names with characters of 3 and 4 UTF-8 bytes, to the trash and for good.
TEST_F(DeleteRun, NamesInAnyScriptAreDeleted)
{
    const QStringList names = {u"\u20ac \u732b.txt"_s, u"\U0001F408 \u00e9t\u00e9.\u732b"_s};
    for (const bool toTrash : {true, false}) {
        SCOPED_TRACE(toTrash ? "to the trash" : "for good");
        MakeRows(names);
        // The fixture is reused across both passes; MakeRows rewrites the files and the rows each
        // time.
        settings = {false, toTrash};
        const FileLoopTotals totals = Run();
        EXPECT_EQ(totals.done, 2);
        EXPECT_EQ(rows.Count(), 0);
        for (const QString &name : names) {
            EXPECT_FALSE(Exists(name)) << name.toStdString();
            // When deleting for good nothing may reach the trash, so the read is expected to give
            // empty bytes.
            EXPECT_EQ(dir.read(u"data/Trash/files/"_s + name),
                      toTrash ? name.toUtf8() : QByteArray())
                << name.toStdString();
            // Clears this pass's trash entries so that the permanent pass that follows can expect
            // an empty read.
            QFile::remove(dir.filePath(u"data/Trash/files/"_s + name));
            QFile::remove(dir.filePath(u"data/Trash/info/"_s + name + u".trashinfo"_s));
        }
    }
}

TEST_F(DeleteRun, DeleteOneRowAsksYesOrNo)
{
    MakeRows({u"a.txt"_s, u"b.txt"_s});
    prompt = test::ScriptedPrompt({mrNo, mrYes});
    // The first answer, No, leaves row 1 and the list as they are and returns false; the box
    // offers only Yes and No.
    EXPECT_FALSE(DeleteCommand::DeleteRow(rows, 1, prompt, settings, Folder()));
    EXPECT_EQ(prompt.lastButtons, PromptButton::Yes | PromptButton::No);
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_TRUE(DeleteCommand::DeleteRow(rows, 1, prompt, settings, Folder()));
    EXPECT_EQ(Captions(), QStringList{u"a.txt"_s});
    EXPECT_FALSE(Exists(u"b.txt"_s));

    // With the prompt off, row 0 goes without a question, so the question count stays at the two
    // asked so far.
    settings.promptBeforeDeletingFiles = false;
    EXPECT_TRUE(DeleteCommand::DeleteRow(rows, 0, prompt, settings, Folder()));
    EXPECT_EQ(prompt.questions.size(), 2);
    // The list is empty by now, so index 0 names no row and the call returns false.
    EXPECT_FALSE(DeleteCommand::DeleteRow(rows, 0, prompt, settings, Folder()));
}

TEST_F(DeleteRun, DeletingOneRowIsARunOfItsOwnThatCanBeUndone)
{
    // Points QUARRIX_STATE_HOME at the temp folder while the test runs, so the recorded runs of
    // this test stay under it.
    const test::ScopedEnv state("QUARRIX_STATE_HOME", QFile::encodeName(dir.filePath(u"state"_s)));
    for (const bool useTrash : {true, false}) {
        // b is unchecked, yet the test expects DeleteRow to delete it, since the call names its
        // index directly.
        MakeRows({u"a.txt"_s, u"-b.txt"_s});
        settings = {false, useTrash};
        ASSERT_TRUE(DeleteCommand::DeleteRow(rows, 1, prompt, settings, Folder()));
        ASSERT_FALSE(Exists(u"b.txt"_s));
        // The single-row deletion is expected to be recorded as a run of the delete command over
        // the files folder, holding one file.
        const std::optional<RunRecord> run = RunUndo::LastRun();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->command, u"delete"_s);
        EXPECT_EQ(run->folders, QStringList{Folder()});
        EXPECT_EQ(run->FileCount(), 1);
        // Undo is expected to put b.txt back with its old bytes whether it went to the trash or
        // was deleted for good.
        EXPECT_EQ(RunUndo::Undo(*run).putBack, QStringList{dir.filePath(u"files/b.txt"_s)});
        EXPECT_EQ(dir.read(u"files/b.txt"_s), QByteArray("b.txt")) << useTrash;
        // a.txt, which the call did not name, is untouched.
        EXPECT_TRUE(Exists(u"a.txt"_s));
    }
}

TEST_F(DeleteRun, NamesWithThreeAndFourByteCharactersGoToTheTrashOrAway)
{
    for (const bool useTrash : {false, true}) {
        // The name is written with literal characters of three and four UTF-8 bytes rather than
        // with escapes.
        MakeRows({u"€ 文字 🙂.txt"_s});
        settings = {false, useTrash};
        const FileLoopTotals totals = Run();
        EXPECT_EQ(DeleteCommand::StatusText(totals), u"1 file(s) deleted"_s);
        EXPECT_FALSE(Exists(u"€ 文字 🙂.txt"_s));
        // A copy in the trash exists exactly when the trash was used; the permanent pass runs
        // first, so the trash is still empty then.
        EXPECT_EQ(QFileInfo::exists(dir.filePath(u"data/Trash/files/€ 文字 🙂.txt"_s)),
                  useTrash);
        EXPECT_TRUE(rows.Rows().isEmpty());
    }
}
