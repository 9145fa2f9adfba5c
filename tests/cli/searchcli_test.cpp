/*
 * Runs the CLI's search command as a separate process over a small fixed tree and checks what it
 * prints: a header and rows on standard output in each format, and messages on standard error with
 * the status line last. The fixture tree holds a file with two matches, one without a match, one
 * backup file, one file in a subfolder and one in a hidden folder, so default runs show which
 * files are left out. Settings are read from a per-test folder named through QUARRIX_CONFIG_HOME.
 * Two test-only variables hold or fail the walk in a given folder, so that streaming and failure
 * can be observed.
 */
#include "cli/clirun.h"
#include "listview/resultcolumns.h"
#include "support/tempdir.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CliRun;
using quarrix::test::RunCli;

namespace {

class SearchCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // b.txt holds "hello" twice, differing only in case, so its hit count shows whether
        // matching ignores case.
        dir.write(u"b.txt"_s, "hello world\nHello again\n");
        dir.write(u"A.txt"_s, "nothing here\n");
        // The ".~" in the name marks a backup, which a default search leaves out.
        dir.write(u"a.~txt"_s, "hello backup\n");
        dir.write(u"sub/c.log"_s, "say hello\n");
        // The hidden folder's file matches too, yet a default search does not list it.
        dir.write(u".hidden/d.txt"_s, "hello hidden\n");
    }
    quarrix::test::TempDir dir;
};

} // namespace

TEST_F(SearchCliTest, ListsMatchingFilesAsTsvWithStatusLineLast)
{
    const CliRun run = RunCli({u"search"_s, u"-s"_s, u"hello"_s, dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    const QStringList lines = run.outLines();
    // The header plus b.txt and c.log; the backup and the hidden file match but are left out by
    // default.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u"Name\tDetails\tSize\tDate Modified\tLocation\tHits Count\tHash"_s);
    const QStringList b = lines[1].split(u'\t');
    ASSERT_EQ(b.size(), 7);
    EXPECT_EQ(b[0], u"b.txt"_s);
    // b.txt holds 24 bytes and is still shown as "1 KB".
    EXPECT_EQ(b[2], u"1 KB"_s);
    // Location is the folder holding the file, not the file's own path.
    EXPECT_EQ(b[4], dir.path());
    // Two hits because "hello" and "Hello" both count: matching ignores case unless asked not to.
    EXPECT_EQ(b[5], u"2"_s);
    EXPECT_TRUE(lines[2].startsWith(u"c.log\t"_s));
    ASSERT_FALSE(run.errLines.isEmpty());
    // 2 files and 2 + 1 = 3 hits, from b.txt and c.log.
    EXPECT_TRUE(run.errLines.last().startsWith(u"2 file(s) found - 3 hit(s) count - "_s))
        << run.errLines.last().toStdString();
}

// --skipped names each file not searched before the status line; a FIFO only where the
// options list system entries. Run as a user whose file modes count, so that a file
// without read permission cannot be read.
TEST_F(SearchCliTest, SkippedListsTheFilesNotSearchedWithWhy)
{
    if (!quarrix::test::CanRunUnprivileged())
        GTEST_SKIP() << "needs a user whose file modes count";
    // The null byte makes the file count as binary, so it is skipped rather than searched.
    dir.write(u"bin.dat"_s, QByteArray("hello\0\x01", 7));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0600), 0);
    const QString locked = dir.write(u"locked.txt"_s, "hello");
    // No permission bits at all, so an unprivileged user's read of this file fails.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    ASSERT_TRUE(quarrix::test::HandToUnprivilegedUser(dir.path()));
    QProcessEnvironment environment;
    // The settings folder lies inside the temporary folder, so the runs read no settings of the
    // real user.
    environment.insert(u"QUARRIX_CONFIG_HOME"_s, dir.filePath(u"config"_s));

    const QStringList search{u"search"_s, u"-s"_s, u"hello"_s, u"--skipped"_s, dir.path()};
    const CliRun run = quarrix::test::RunCliUnprivileged(search, environment);
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    // Every line but the status line, in this order: the binary file, then the locked file;
    // neither the pipe nor the hidden folder's file appears here.
    EXPECT_EQ(run.errLines.mid(0, run.errLines.size() - 1),
              (QStringList{dir.filePath(u"bin.dat"_s) + u"\tbinary file"_s,
                           locked + u"\tcould not be read: Permission denied"_s}));
    // Only the locked file counts as not readable; the binary file is skipped without adding to
    // that count.
    EXPECT_TRUE(run.errLines.last().endsWith(u" - 1 file(s) could not be read"_s))
        << run.errLines.last().toStdString();

    // search.mid(1) drops the command word, so the -o option lands right after "search" and the
    // rest follows unchanged.
    const CliRun withSystem = quarrix::test::RunCliUnprivileged(
        QStringList{u"search"_s, u"-o"_s, u"SkipHiddenAndSystemFiles=0"_s} + search.mid(1),
        environment);
    ASSERT_EQ(withSystem.exitCode, 0) << withSystem.errLines.join(u'\n').toStdString();
    // Once system entries are listed, the pipe is named among the skipped files as well.
    EXPECT_TRUE(withSystem.errLines.contains(dir.filePath(u"pipe"_s) + u"\tnot a regular file"_s))
        << withSystem.errLines.join(u'\n').toStdString();

    const CliRun without = quarrix::test::RunCliUnprivileged(
        {u"search"_s, u"-s"_s, u"hello"_s, dir.path()}, environment);
    // Without --skipped, only the status line reaches standard error.
    EXPECT_EQ(without.errLines.size(), 1) << without.errLines.join(u'\n').toStdString();
}

TEST_F(SearchCliTest, OptionsChangeWhatIsListed)
{
    // No -s, so every file is listed with no text filter; -n keeps the walk in the top folder, and
    // the options take "0" and "false" alike to turn a switch off.
    const CliRun run = RunCli({u"search"_s, u"-o"_s, u"SkipBackupFiles=0"_s, u"-o"_s,
                               u"SkipHiddenAndSystemFiles=false"_s, u"-o"_s, u"DisplayFileHash=1"_s,
                               u"-n"_s, u"-f"_s, u"json"_s, dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    const QStringList lines = run.outLines();
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString(); // the backup is listed, b.txt last
    EXPECT_TRUE(run.out.contains(u"{\"name\":\"A.txt\""_s));
    EXPECT_TRUE(run.out.contains(u"{\"name\":\"a.~txt\""_s));
    // JSON output has no header line, so lines[2] is the third file.
    EXPECT_TRUE(lines[2].startsWith(u"{\"name\":\"b.txt\""_s)) << lines[2].toStdString();
    // The expected hash is the SHA-256 of b.txt's bytes as written in SetUp, in lowercase hex.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash("hello world\nHello again\n", QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(lines[2].contains(u"\"hash\":\"%1\""_s.arg(hash))) << lines[2].toStdString();
    // The JSON path is the file's full path, unlike the TSV Location column.
    EXPECT_TRUE(lines[2].contains(u"\"path\":\"%1/b.txt\""_s.arg(dir.path())));
}

// The window's two switches given as options act as -c and -n.
TEST_F(SearchCliTest, SwitchOptionsActAsTheirFlags)
{
    // With case kept, "Hello" matches only b.txt's second line: 1 file, 1 hit.
    const CliRun exact = RunCli({u"search"_s, u"-s"_s, u"Hello"_s, u"-o"_s, u"CaseSensitive=1"_s,
                                 u"-f"_s, u"tsv"_s, dir.path()});
    ASSERT_EQ(exact.exitCode, 0);
    EXPECT_TRUE(exact.errLines.last().startsWith(u"1 file(s) found - 1 hit(s)"_s))
        << exact.errLines.last().toStdString();
    // Not recursive, so c.log in "sub" is left out and only b.txt with its two hits remains.
    const CliRun flat = RunCli({u"search"_s, u"-s"_s, u"hello"_s, u"-o"_s, u"Recursive=0"_s,
                                u"-f"_s, u"tsv"_s, dir.path()});
    ASSERT_EQ(flat.exitCode, 0);
    EXPECT_TRUE(flat.errLines.last().startsWith(u"1 file(s) found - 2 hit(s)"_s))
        << flat.errLines.last().toStdString();
}

TEST_F(SearchCliTest, UsageErrorsExitWithTwoAndNameTheProblem)
{
    // Each case pairs a command line with a word that its error output must contain; every case
    // must end with exit code 2.
    const struct
    {
        QStringList arguments;
        QString mentions;
    } cases[] = {
        {{u"search"_s}, u"no start directory"_s},
        {{u"search"_s, u"-o"_s, u"NoSuchOption=1"_s, dir.path()}, u"NoSuchOption"_s},
        {{u"search"_s, u"-o"_s, u"MaxSearchDepth=500"_s, dir.path()}, u"MaxSearchDepth"_s},
        {{u"search"_s, u"-f"_s, u"xml"_s, dir.path()}, u"xml"_s},
        {{u"search"_s, u"--bogus"_s, dir.path()}, u"bogus"_s},
        {{u"frobnicate"_s}, u"frobnicate"_s},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errLines.join(u'\n').contains(c.mentions))
            << run.errLines.join(u'\n').toStdString();
    }
}

TEST_F(SearchCliTest, MissingDirectoryIsReportedAndSearchStillEnds)
{
    // Start folders are joined with ";"; the first one does not exist, yet the second is still
    // searched.
    const CliRun run = RunCli(
        {u"search"_s, u"-m"_s, u"*.log"_s, dir.filePath(u"missing"_s) + u";"_s + dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    // The header and c.log, the only file that fits the "*.log" mask.
    EXPECT_EQ(run.outLines().size(), 2);
    EXPECT_TRUE(run.errLines.first().contains(u"missing"_s));
    // No search text, so the found file counts 0 hits.
    EXPECT_TRUE(run.errLines.last().startsWith(u"1 file(s) found - 0 hit(s) count - "_s));
}

TEST_F(SearchCliTest, CsvFormatIsTheExportFileFormat)
{
    const CliRun run = RunCli({u"search"_s, u"-n"_s, u"-f"_s, u"csv"_s, dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    // CSV rows end in CRLF, so splitting on CRLF leaves an empty last element.
    const QStringList lines = run.out.split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString(); // header, A.txt, b.txt, empty tail
    EXPECT_EQ(
        lines[0],
        u"\"Name\",\"Details\",\"Size\",\"Date Modified\",\"Location\",\"Hits Count\",\"Hash\""_s);
    // Every field is quoted, an empty Details field as "".
    EXPECT_TRUE(lines[1].startsWith(u"\"A.txt\",\"\",\"1 KB\","_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"\"b.txt\","_s));
    EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(SearchCliTest, StoredOptionsApplyUnlessGivenAndASearchWritesNoSettings)
{
    quarrix::test::TempDir config;
    QProcessEnvironment environment;
    // The settings folder does not exist yet, so its creation would show that something was
    // written.
    environment.insert(u"QUARRIX_CONFIG_HOME"_s, config.filePath(u"cfg"_s));
    const QStringList search = {u"search"_s, u"-n"_s, u"-s"_s, u"hello"_s, dir.path()};
    EXPECT_EQ(RunCli(search, environment).outLines().size(), 2); // header, b.txt
    // The folder is still absent after the search, so the search wrote no settings.
    EXPECT_FALSE(QFileInfo::exists(config.filePath(u"cfg"_s)));

    // Stores SkipBackupFiles as a dword 0 under Options, the same option that -o names.
    ASSERT_EQ(RunCli({u"settings"_s, u"set"_s, u"Options\\SkipBackupFiles"_s, u"0"_s, u"--type"_s,
                      u"dword"_s},
                     environment)
                  .exitCode,
              0);
    EXPECT_EQ(RunCli(search, environment).outLines().size(), 3); // the backup a.~txt too
    // An option given on the command line wins over the stored value.
    EXPECT_EQ(RunCli(search + QStringList{u"-o"_s, u"SkipBackupFiles=1"_s}, environment)
                  .outLines()
                  .size(),
              2);
}

// A start folder whose name is not UTF-8 reaches the program byte for byte (through a
// shell, since the test's process API would re-encode it), and so do the found paths.
TEST_F(SearchCliTest, StartFolderNamedInAnyBytesIsSearched)
{
    QProcess shell;
    // sh -c takes the argument after the script as $0 and the next one as $1, so $0 is the CLI
    // path and $1 the temporary folder; exec runs the CLI in place of the shell.
    shell.start(u"/bin/sh"_s,
                {u"-c"_s,
                 uR"sh(d="$1/caf$(printf '\351')" && mkdir "$d" && echo hello > "$d/x.txt" &&
                                   exec "$0" search -f tsv -s hello "$d")sh"_s,
                 QStringLiteral(QUARRIX_CLI_PATH), dir.path()});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QByteArray errors = shell.readAllStandardError();
    EXPECT_EQ(shell.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("warning")) << errors.toStdString();
    const QList<QByteArray> lines = shell.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 2);
    // lines[0] is the TSV header and lines[1] the only row.
    EXPECT_TRUE(lines[1].startsWith("x.txt\t")) << lines[1].toStdString();
    // The location column must hold the folder name's raw byte as created, not a re-encoded form.
    EXPECT_TRUE(lines[1].contains("/caf\xe9\t")) << lines[1].toStdString();
}

// Every output format takes its columns from the result list's column table: the table
// and text headers are its captions, the JSON keys its keys, in column order.
TEST_F(SearchCliTest, ColumnTableGivesEveryFormatsHeader)
{
    // The expected headers are built from the column table itself, so the test follows any change
    // to the captions or their order.
    QStringList captions;
    QStringList quoted;
    for (const quarrix::ResultColumn &column : quarrix::kResultColumns) {
        captions << column.caption.toString();
        quoted << u'"' + column.caption.toString() + u'"';
    }
    const struct
    {
        QString format;
        QString header;
    } cases[] = {
        {u"table"_s, captions.join(u"  "_s)},
        {u"tsv"_s, captions.join(u'\t')},
        {u"csv"_s, quoted.join(u',') + u'\r'},
    };
    // An empty folder yields no rows, so each format prints its header alone.
    const QString empty = dir.mkdir(u"empty"_s);
    for (const auto &c : cases) {
        const CliRun run = RunCli({u"search"_s, u"-f"_s, c.format, empty});
        ASSERT_EQ(run.exitCode, 0) << c.format.toStdString();
        // The header plus "\n" must be the whole output; for CSV, the "\r" at the end of its
        // expected header completes the CRLF.
        EXPECT_EQ(run.out, c.header + u'\n') << c.format.toStdString();
    }

    const CliRun json = RunCli({u"search"_s, u"-n"_s, u"-f"_s, u"json"_s, dir.path()});
    ASSERT_EQ(json.exitCode, 0);
    const QString line = json.outLines().value(0);
    // Each key must appear after the previous one on the first JSON row; starting from -1 lets the
    // first key sit at 0, and a missing key gives -1 and fails the check.
    qsizetype previous = -1;
    for (const quarrix::ResultColumn &column : quarrix::kResultColumns) {
        const qsizetype at = line.indexOf(u'"' + column.jsonKey.toString() + u"\":"_s);
        EXPECT_GT(at, previous) << column.jsonKey.toString().toStdString() << " in "
                                << line.toStdString();
        previous = at;
    }
}

// A walk that fails prints the rows found until then, says on standard error that the
// search did not complete and why, and exits with 1; delete then touches nothing.
TEST_F(SearchCliTest, FailedWalkIsReportedAndExitsWithOne)
{
    QProcessEnvironment failInSub;
    // The test-only variable names the folder where the walk is made to fail, here "sub".
    failInSub.insert(u"QUARRIX_TEST_WALK_FAIL"_s, dir.filePath(u"sub"_s));
    const CliRun run = RunCli({u"search"_s, u"-f"_s, u"tsv"_s, dir.path()}, failInSub);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.outLines();
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString(); // header, A.txt, b.txt
    EXPECT_TRUE(lines[1].startsWith(u"A.txt\t"_s));
    EXPECT_TRUE(lines[2].startsWith(u"b.txt\t"_s));
    ASSERT_FALSE(run.errLines.isEmpty());
    // The status line gives the reason for the failure and still counts the 2 files found before
    // it.
    EXPECT_TRUE(run.errLines.last().startsWith(
        u"The search did not complete: Too many files - 2 file(s) found - "_s))
        << run.errLines.last().toStdString();

    // A delete whose walk fails deletes nothing and prints no rows, so b.txt, which was found
    // before the failure, is still there.
    const CliRun deletion =
        RunCli({u"delete"_s, u"--yes"_s, u"--permanent"_s, dir.path()}, failInSub);
    EXPECT_EQ(deletion.exitCode, 1);
    EXPECT_TRUE(deletion.out.isEmpty()) << deletion.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"b.txt"_s)));
}

// Unsorted output comes out while the walk goes on: the walk is held in "sub" until the
// test has read a row, so every row read before lies outside it. Each format's rows are
// those of the sorted listing, in the order of the walk.
TEST_F(SearchCliTest, RowsReachAPipeBeforeTheWalkEnds)
{
    // For each format: the line end to split on and the number of header lines, JSON having none.
    const struct
    {
        QString format;
        QString lineEnd;
        int headerLines;
    } formats[] = {{u"tsv"_s, u"\n"_s, 1}, {u"csv"_s, u"\r\n"_s, 1}, {u"json"_s, u"\n"_s, 0}};
    for (const auto &f : formats) {
        SCOPED_TRACE(f.format.toStdString());
        const QStringList arguments{u"search"_s, u"-f"_s, f.format, dir.path()};
        QProcess process;
        // Starts from the system environment so the child keeps its usual variables, then adds the
        // hold on "sub".
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QUARRIX_TEST_WALK_HOLD"_s, dir.filePath(u"sub"_s));
        process.setProcessEnvironment(environment);
        // Sorting is turned off, because a sorted listing could only come out after the walk ends.
        process.start(QStringLiteral(QUARRIX_CLI_PATH),
                      arguments + QStringList{u"-o"_s, u"SortSearchResults=0"_s});
        QByteArray early;
        // Reads until the header and one row have arrived; CSV lines end in CRLF, so counting '\n'
        // works for all three formats.
        while (early.count('\n') < f.headerLines + 1 && process.waitForReadyRead(30000))
            early += process.readAllStandardOutput();
        ASSERT_GE(early.count('\n'), f.headerLines + 1) << early.toStdString();
        // A process still running at this point shows the row arrived before the walk finished.
        EXPECT_EQ(process.state(), QProcess::Running) << "the walk is held in sub";
        EXPECT_FALSE(early.contains("c.log"));
        // Standard input is closed before waiting for the end; the held run is expected to finish
        // only after that.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0);
        const QString streamed = QString::fromUtf8(early + process.readAllStandardOutput());
        QStringList streamedLines = streamed.split(f.lineEnd, Qt::SkipEmptyParts);
        // The reference run uses the same arguments with the default sorted output and no hold.
        QStringList sortedLines = RunCli(arguments).out.split(f.lineEnd, Qt::SkipEmptyParts);
        // Three rows: A.txt, b.txt and c.log; the backup and the hidden file stay out.
        ASSERT_EQ(streamedLines.size(), f.headerLines + 3) << streamed.toStdString();
        EXPECT_EQ(streamedLines.mid(0, f.headerLines), sortedLines.mid(0, f.headerLines));
        // Both lists are sorted so that the same rows in another order compare equal.
        streamedLines.sort();
        sortedLines.sort();
        EXPECT_EQ(streamedLines, sortedLines);
        EXPECT_TRUE(streamedLines.filter(u"c.log"_s).size() == 1);
        const QStringList errLines =
            QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(errLines.isEmpty());
        // No search text, so the status line counts 0 hits.
        EXPECT_TRUE(errLines.last().startsWith(u"3 file(s) found - 0 hit(s) count - "_s))
            << errLines.last().toStdString();
    }
}
