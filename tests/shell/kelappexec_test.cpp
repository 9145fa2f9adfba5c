/*
 * Tests TKelAppExec, a launcher set up through setters and run by Execute, along with
 * ExternalEditor::Open built on it. The setters cover program name, folder, parameters, waiting,
 * output capture, priority and language. The program started is the test child at
 * QUARRIX_TEST_CHILD, which writes its arguments, working folder and nice value to a file that
 * ReadRecord parses. Covered are the default values, the per-language error table shared by all
 * instances, and how CommandText quotes, completes extensions and keeps to the 8191-character
 * limit. Also covered are exit codes, output capture, error numbers with their exceptions, and a
 * file name reaching the editor as one argument.
 */
#include "shell/kelappexec.h"

#include "shell/externaleditor.h"
#include "support/qtprinters.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

using test::TempDir;

// QUARRIX_TEST_CHILD expands to the child's path, which fileName and path split for SetExeName and
// SetExePath.
const QFileInfo kChild(QStringLiteral(QUARRIX_TEST_CHILD));

// What the test child recorded: its arguments, its current folder and nice value.
struct ChildRecord
{
    QStringList arguments;
    QString currentFolder;
    int niceValue = 0;
};

ChildRecord ReadRecord(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Each argument ends in a NUL, so the text after the last NUL holds the folder and nice lines.
    // For example "a\0b\0/dir\n0\n" splits into a, b and "/dir\n0\n".
    QList<QByteArray> parts = file.readAll().split('\0');
    const QList<QByteArray> lines = parts.takeLast().split('\n');
    ChildRecord record;
    for (const QByteArray &part : parts)
        record.arguments << QString::fromUtf8(part);
    record.currentFolder = QString::fromUtf8(lines.value(0));
    // value() gives an empty array for a missing line, so a short record reads as an empty folder
    // and nice value 0.
    record.niceValue = lines.value(1).toInt();
    return record;
}

// A launcher set to start the test child with the given parameters.
struct ChildLauncher
{
    explicit ChildLauncher(const QStringList &parameters)
    {
        launcher.SetExeName(kChild.fileName());
        launcher.SetExePath(kChild.path());
        launcher.SetExeParams(parameters);
    }
    TKelAppExec launcher;
};

// Puts the message language back to English whatever a test set.
struct LanguageGuard
{
    // The language is shared by every instance, so setting it through a temporary launcher
    // restores English for later tests.
    ~LanguageGuard() { TKelAppExec().SetLangType(ltEnglish); }
};

TEST(KelAppExec, StartsWithTheDocumentedDefaults)
{
    const TKelAppExec launcher;
    EXPECT_TRUE(launcher.ChangeDir());
    EXPECT_FALSE(launcher.ExcludeKeywords());
    // 32 is the number the English table maps to "No error".
    EXPECT_EQ(launcher.ErrNo(), 32u);
    EXPECT_FALSE(launcher.Hide());
    EXPECT_EQ(launcher.LangType(), ltEnglish);
    EXPECT_EQ(launcher.Mode(), TKelAppExec::SW_SHOWNORMAL);
    EXPECT_EQ(launcher.PriorityClass(), pcNormal);
    EXPECT_FALSE(launcher.RedirectOutput());
    EXPECT_FALSE(launcher.Wait());
    EXPECT_EQ(launcher.WaitCursor(), -19);
    EXPECT_EQ(launcher.WindowState(), wsNormal);
}

TEST(KelAppExec, ErrorTableInEveryLanguage)
{
    const LanguageGuard guard;
    // Numbers from 32 up to 2147483647 read as no error. 2147483648 and the numbers below 32 that
    // have no entry, such as 1, 25 and 31, give an empty string.
    const struct
    {
        TLangType language;
        qint64 number;
        QString text;
    } cases[] = {
        {ltEnglish, 2, u"File was not found"_s},
        {ltEnglish, 1, QString()},
        {ltEnglish, 25, QString()},
        {ltEnglish, 31, QString()},
        {ltEnglish, 32, u"No error"_s},
        {ltEnglish, 193, u"No error"_s},
        {ltEnglish, 2147483647, u"No error"_s},
        {ltEnglish, 2147483648, QString()},
        {ltEnglish, 21, u"Application requires 32-bit extensions"_s},
        {ltFrench, 3, u"Chemin non trouvé"_s},
        {ltFrench, 193, u"Pas d'erreur"_s},
        {ltItalian, 8, u"Non c'e' abbastanza memoria per lanciare l'applicazione"_s},
        {ltItalian, 11,
         u"File eseguibile invalido. Potrebbe non essere un'applicazione per Windows o c'e' "
         "un errore nell'immagine .EXE "_s},
        {ltItalian, 4000, u"Nessun errore"_s},
    };
    TKelAppExec setter;
    for (const auto &c : cases) {
        setter.SetLangType(c.language);
        // ErrorString is static, so it can only use the language set most recently on any
        // instance.
        EXPECT_EQ(TKelAppExec::ErrorString(c.number), c.text)
            << "language " << c.language << ", number " << c.number;
    }
    // The language set last on any instance applies to all.
    TKelAppExec other;
    setter.SetLangType(ltItalian);
    // The new instance's GetErrorString uses its default ErrNo of 32, giving the no-error text in
    // Italian.
    EXPECT_EQ(other.GetErrorString(), u"Nessun errore"_s);
}

TEST(KelAppExec, QuotingRuleOfTheCommandText)
{
    // A blank alone does not decide quoting: "my file.txt" gets quotes but "two words" does not,
    // and text already in quotes stays as it is.
    const struct
    {
        QString text;
        QString quoted;
    } cases[] = {
        {u"my file.txt"_s, u"\"my file.txt\""_s},
        {u"/home/me/My Files/a"_s, u"\"/home/me/My Files/a\""_s},
        {u"C:\\My Files\\a"_s, u"\"C:\\My Files\\a\""_s},
        {u"two words"_s, u"two words"_s},
        {u"\"C:\\x y\\a.txt\""_s, u"\"C:\\x y\\a.txt\""_s},
        {u"plain.txt"_s, u"plain.txt"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TKelAppExec::QuoteArgument(c.text), c.quoted) << c.text.toStdString();
}

TEST(KelAppExec, PropertySettersAndDisplayForm)
{
    TKelAppExec launcher;
    launcher.SetExePath(u"/apps/editor/"_s);
    // A trailing slash is dropped, except when the path is the root folder alone.
    EXPECT_EQ(launcher.ExePath(), u"/apps/editor"_s);
    launcher.SetExePath(u"/"_s);
    EXPECT_EQ(launcher.ExePath(), u"/"_s);
    launcher.SetWindowState(wsMaximized);
    EXPECT_EQ(launcher.Mode(), TKelAppExec::SW_SHOWMAXIMIZED);
    launcher.SetHide(true);
    // Hide takes precedence over the maximized window state for Mode.
    EXPECT_EQ(launcher.Mode(), TKelAppExec::SW_HIDE);

    launcher.SetExeName(u"tool"_s);
    launcher.SetExeParams({u"-v"_s, u"--password=secret"_s, u"my file.txt"_s});
    // GetCommandLine joins name and parameters with blanks and no quoting. With ExcludeKeywords
    // on, it leaves out a parameter holding a listed keyword. CommandText still passes every
    // parameter and quotes "my file.txt".
    EXPECT_EQ(launcher.GetCommandLine(), u"tool -v --password=secret my file.txt"_s);
    launcher.SetExcludeKeywords(true);
    launcher.ExcludeKeywordsList() << u"password"_s;
    EXPECT_EQ(launcher.GetCommandLine(), u"tool -v my file.txt"_s);
    EXPECT_EQ(launcher.CommandText(), u"tool -v --password=secret \"my file.txt\""_s);

    // Clear empties name, folder and parameters but keeps the exclusion switch and its keyword
    // list.
    launcher.Clear();
    EXPECT_TRUE(launcher.ExeName().isEmpty());
    EXPECT_TRUE(launcher.ExePath().isEmpty());
    EXPECT_TRUE(launcher.ExeParams().isEmpty());
    EXPECT_TRUE(launcher.ExcludeKeywords());
    EXPECT_EQ(launcher.ExcludeKeywordsList(), QStringList{u"password"_s});
}

TEST(KelAppExec, ExtensionCompletion)
{
    TempDir dir;
    dir.write(u"build.bat"_s, "@echo off");
    dir.write(u"notepad.exe"_s, "MZ");
    dir.write(u"both.exe"_s, "MZ");
    dir.write(u"both.bat"_s, "@echo off");
    dir.write(u"tool"_s, "#!/bin/sh\n");
    // Making "tool" executable lets the bare file win over tool.bat.
    QFile::setPermissions(dir.filePath(u"tool"_s), QFile::ReadOwner | QFile::ExeOwner);
    dir.write(u"tool.bat"_s, "@echo off");
    // The cases expect .bat appended only when name.bat exists and neither an executable bare file
    // nor name.exe does. Names with no match, or that already have an extension, stay as given.
    const struct
    {
        QString name;
        QString command;
    } cases[] = {
        {u"build"_s, u"build.bat"_s}, {u"notepad"_s, u"notepad"_s},
        {u"both"_s, u"both"_s},       {u"tool"_s, u"tool"_s},
        {u"missing"_s, u"missing"_s}, {u"build.cmd"_s, u"build.cmd"_s},
    };
    TKelAppExec launcher;
    launcher.SetExePath(dir.path());
    for (const auto &c : cases) {
        launcher.SetExeName(c.name);
        EXPECT_EQ(launcher.CommandText(), c.command) << c.name.toStdString();
    }
}

TEST(KelAppExec, ParametersThatWouldReachTheLimitAreDropped)
{
    // "p" + blank + parameter: 8,191 characters stay, 8,192 are too many.
    TKelAppExec launcher;
    launcher.SetExeName(u"p"_s);
    // 1 + 1 + 8189 = 8191 characters, the longest text allowed.
    launcher.SetExeParams({QString(8189, u'a')});
    EXPECT_EQ(launcher.CommandText().size(), 8191);
    // The first parameter would make 1 + 1 + 8190 = 8192, so it is dropped along with every
    // parameter after it, even the short "b".
    launcher.SetExeParams({QString(8190, u'a'), u"b"_s});
    EXPECT_EQ(launcher.CommandText(), u"p"_s);

    // The program receives the parameters the command text kept.
    TempDir dir;
    const QString record = dir.filePath(u"record"_s);
    const QString first = u"--record="_s + record;
    const QString filler = QString(4100, u'a');
    ChildLauncher child({first, filler, filler, u"late"_s});
    child.launcher.SetWait(true);
    // The two 4100-character fillers alone pass 8191, so the second is dropped, and "late" goes
    // with it though it would still fit.
    EXPECT_EQ(child.launcher.CommandText(), kChild.fileName() + u' ' + first + u' ' + filler);
    child.launcher.Execute();
    // The arguments the child actually received match what CommandText kept.
    EXPECT_EQ(ReadRecord(record).arguments, (QStringList{first, filler}));
}

TEST(KelAppExec, WaitGivesTheExitCodeAndCapturesOutput)
{
    ChildLauncher child(
        {u"--print=first line"_s, u"--fill=200000"_s, u"--print=last"_s, u"--exit=3"_s});
    child.launcher.SetWait(true);
    child.launcher.SetRedirectOutput(true);
    QSignalSpy started(&child.launcher, &TKelAppExec::WaitStarted);
    QSignalSpy finished(&child.launcher, &TKelAppExec::WaitFinished);
    child.launcher.Execute();
    // With Wait on, ErrNo holds the child's exit code, 3 from --exit=3, instead of 32.
    EXPECT_EQ(child.launcher.ErrNo(), 3u);
    ASSERT_EQ(child.launcher.Output().size(), 3);
    EXPECT_EQ(child.launcher.Output()[0], u"first line"_s);
    EXPECT_EQ(child.launcher.Output()[1], QString(200000, u'x'));
    EXPECT_EQ(child.launcher.Output()[2], u"last"_s);
    EXPECT_EQ(started.size(), 1);
    // WaitStarted carries the WaitCursor value, -19 by default.
    EXPECT_EQ(started.first().first().value<qint16>(), -19);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_NE(child.launcher.ProcessHandle(), 0);
}

TEST(KelAppExec, OutputWithoutWaitIsWarnedAboutAndNotCaptured)
{
    ChildLauncher child({u"--print=ignored"_s});
    child.launcher.SetRedirectOutput(true);
    QSignalSpy warning(&child.launcher, &TKelAppExec::Warning);
    // Without Wait, Execute emits exactly one Warning, Output stays empty and ErrNo keeps 32.
    child.launcher.Execute();
    ASSERT_EQ(warning.size(), 1);
    EXPECT_EQ(warning.first().first().toString(),
              u"This warning indicates that output will not be redirected properly as Wait "
              "property is equal to False."_s);
    EXPECT_TRUE(child.launcher.Output().isEmpty());
    EXPECT_EQ(child.launcher.ErrNo(), 32u);
}

TEST(KelAppExec, MissingProgramGivesErrorTwoAndItsMessage)
{
    TempDir dir;
    // A program missing from a folder, a name not on the search path and an empty name each give
    // 2. A file that exists but is not executable gives 5. Every case must throw
    // EKelAppExecWinExec carrying the message of GetErrorString for that number.
    const struct
    {
        QString path;
        QString name;
        quint32 errNo;
    } cases[] = {
        {dir.path(), u"no-such-program"_s, 2},
        {QString(), u"quarrix-no-such-program-on-the-path"_s, 2},
        {QString(), QString(), 2},
        {dir.path(), u"plain.txt"_s, 5},
    };
    dir.write(u"plain.txt"_s, "not a program");
    for (const auto &c : cases) {
        TKelAppExec launcher;
        launcher.SetExePath(c.path);
        launcher.SetExeName(c.name);
        try {
            launcher.Execute();
            ADD_FAILURE() << "started " << c.name.toStdString();
        } catch (const EKelAppExecWinExec &error) {
            EXPECT_EQ(launcher.ErrNo(), c.errNo) << c.name.toStdString();
            EXPECT_EQ(error.Message(), launcher.GetErrorString());
        }
    }
}

TEST(KelAppExec, ChildRunsInItsFolderAndThisProgramStaysInItsOwn)
{
    TempDir dir;
    const QString record = dir.filePath(u"record"_s);
    const QString before = QDir::currentPath();
    ChildLauncher child({u"--record="_s + record});
    child.launcher.SetWait(true);
    // pcIdle asks for nice value 19, which the child reports back.
    child.launcher.SetPriorityClass(pcIdle);
    child.launcher.Execute();
    const ChildRecord recorded = ReadRecord(record);
    // ChangeDir is on by default, so the child starts in its own folder while this process keeps
    // its current folder.
    EXPECT_EQ(recorded.currentFolder, kChild.path());
    EXPECT_EQ(recorded.niceValue, 19);
    EXPECT_EQ(QDir::currentPath(), before);

    child.launcher.SetChangeDir(false);
    // Only the folder is checked in this second run, and it overwrites the same record file.
    child.launcher.SetPriorityClass(pcRealtime);
    child.launcher.Execute();
    // With ChangeDir off, the child inherits this process's current folder.
    EXPECT_EQ(ReadRecord(record).currentFolder, before);
}

TEST(KelAppExec, UnreachableFolderStartsNothing)
{
    TempDir dir;
    const QString record = dir.filePath(u"record"_s);
    ChildLauncher child({u"--record="_s + record});
    // The name is the child's full path, so only the unreachable folder can stop the start.
    child.launcher.SetExeName(kChild.filePath());
    child.launcher.SetExePath(dir.filePath(u"missing"_s));
    child.launcher.SetWait(true);
    EXPECT_THROW(child.launcher.Execute(), EKelAppExecChDir);
    // No record file shows the child was never started.
    EXPECT_FALSE(QFileInfo::exists(record));
}

TEST(KelAppExec, PriorityClassesAskForNiceValues)
{
    EXPECT_EQ(TKelAppExec::NiceValueFor(pcIdle), 19);
    EXPECT_EQ(TKelAppExec::NiceValueFor(pcNormal), 0);
    // pcHigh only has to map to a negative value.
    EXPECT_LT(TKelAppExec::NiceValueFor(pcHigh), 0);
    EXPECT_EQ(TKelAppExec::NiceValueFor(pcRealtime), -20);
}

TEST(ExternalEditor, FileNameReachesTheEditorAsOneUnchangedArgument)
{
    TempDir dir;
    const QString record = dir.filePath(u"record"_s);
    // The child also records to this variable's file, since Open chooses the arguments.
    const test::ScopedEnv recordTo("QUARRIX_TEST_CHILD_RECORD", record.toUtf8());
    // The name holds quotes, a $(...) substitution, a semicolon and a second command. Arriving
    // unchanged as one argument, with no "pwned" file created, shows no shell interpreted it.
    const QString file = dir.write(u"a \"quoted\" $(touch pwned); rm -rf x.txt"_s, "text");
    TKelAppExec launcher;
    ASSERT_TRUE(ExternalEditor::Open(launcher, kChild.filePath(), file));
    // Open does not wait, so the test polls for the record. The child renames a finished file into
    // place, so its presence means it is complete.
    ASSERT_TRUE(test::WaitFor([&record] { return QFileInfo::exists(record); }));
    const ChildRecord recorded = ReadRecord(record);
    EXPECT_EQ(recorded.arguments, QStringList{file});
    EXPECT_EQ(recorded.currentFolder, kChild.path());
    EXPECT_FALSE(QFileInfo::exists(kChild.dir().filePath(u"pwned"_s)));
    // Without Wait, ErrNo keeps 32 after a successful start.
    EXPECT_EQ(launcher.ErrNo(), 32u);

    const Outcome missing = ExternalEditor::Open(launcher, dir.filePath(u"no-editor"_s), file);
    ASSERT_FALSE(missing);
    // A missing editor makes Open fail with text that ends in the English message for error 2.
    EXPECT_TRUE(missing.ErrorText().endsWith(u"File was not found"_s));
}

// A launcher without a program runs its first parameter; the file to edit is never run.
TEST(ExternalEditor, NoEditorProgramRunsNothing)
{
    TempDir dir;
    const QString script = dir.write(u"script"_s, "#!/bin/sh\ntouch \"$0.ran\"\n");
    ASSERT_TRUE(
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // An empty editor path and a folder with no program name must both be refused as having no
    // editor program.
    for (const QString &editorPath : {QString(), dir.path() + u'/'}) {
        TKelAppExec launcher;
        const Outcome started = ExternalEditor::Open(launcher, editorPath, script);
        ASSERT_FALSE(started) << editorPath.toStdString();
        EXPECT_TRUE(started.ErrorText().contains(u"no editor program"_s));
    }
}

} // namespace
} // namespace quarrix
