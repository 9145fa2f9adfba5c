/*
 * Drives the CLI's settings command, whose subcommands set, get, delete, search, export, save and
 * load values in a store kept in a per-test folder named by QUARRIX_CONFIG_HOME. Each test first
 * fills the store through set, then checks the exit codes and output of the other subcommands.
 * Files are written into a second temporary folder.
 */
#include "clirun.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using quarrix::test::CliRun;

// Runs quarrix-cli with the settings folder of one test.
class SettingsCommandTest : public ::testing::Test
{
protected:
    // Each run gets a fresh environment holding only the config home, and the "settings" word goes
    // in front, so callers pass just the subcommand and its arguments.
    CliRun Run(const QStringList &arguments) const
    {
        QProcessEnvironment environment;
        environment.insert(u"QUARRIX_CONFIG_HOME"_s, m_config.path());
        return quarrix::test::RunCli(QStringList{u"settings"_s} + arguments, environment);
    }
    // ASSERT_EQ in a void helper returns only from the helper, so a failed set is reported but the
    // test goes on.
    void Set(const QStringList &arguments) const
    {
        const CliRun run = Run(QStringList{u"set"_s} + arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    }

    quarrix::test::TempDir m_config;
    quarrix::test::TempDir m_files;
};

TEST_F(SettingsCommandTest, ExportOfAWrittenStoreMatchesTheRegistrationFormat)
{
    // Without --type the value is stored as a string, which the export shows in quotes.
    Set({u"Version"_s, u"1.2.17.0"_s});
    Set({u"Options\\RecentlyUsedFileList"_s, u"5"_s, u"--type"_s, u"dword"_s});
    Set({u"Options\\EditorPath"_s, u"C:\\Program Files\\\"Ed\"\u00e9"_s});
    // 4294967295 is the largest 32-bit value and comes out as dword:FFFFFFFF; "--type=dword" shows
    // that the option's joined form works as well.
    Set({u"History Lists\\Search Mask\\Count"_s, u"4294967295"_s, u"--type=dword"_s});
    const QString file = m_files.filePath(u"store.reg"_s);
    ASSERT_EQ(Run({u"export"_s, file}).exitCode, 0);
    // The export uses CRLF line ends, a blank line before each key header and keys in sorted path
    // order, with the empty "History Lists" key given its own section; dwords are written as eight
    // hex digits, and backslashes and quotes inside strings are escaped.
    EXPECT_EQ(m_files.read(u"store.reg"_s),
              QByteArray("REGEDIT4\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix]\r\n"
                         "\"Version\"=\"1.2.17.0\"\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\History Lists]\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\History Lists\\Search "
                         "Mask]\r\n"
                         "\"Count\"=dword:FFFFFFFF\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\Options]\r\n"
                         "\"RecentlyUsedFileList\"=dword:00000005\r\n"
                         "\"EditorPath\"=\"C:\\\\Program Files\\\\\\\"Ed\\\"\xC3\xA9\"\r\n"));

    // Naming a key limits the export to that key, so the file starts at Options.
    ASSERT_EQ(Run({u"export"_s, u"Options"_s, file}).exitCode, 0);
    EXPECT_TRUE(m_files.read(u"store.reg"_s)
                    .startsWith("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\"
                                "Options]\r\n\"RecentlyUsedFileList\""));
    // A target folder that does not exist gives exit code 1.
    EXPECT_EQ(Run({u"export"_s, m_files.filePath(u"no/such/dir/x.reg"_s)}).exitCode, 1);
}

TEST_F(SettingsCommandTest, GetSetDeleteAndSearchWorkOnValuePaths)
{
    // "--" ends the options, so a negative number is not taken for one.
    Set({u"Options\\MaxSearchDepth"_s, u"--type"_s, u"dword"_s, u"--"_s, u"-3"_s});
    Set({u"Options\\SortSearchResults"_s, u"1"_s, u"--type"_s, u"dword"_s});
    Set({u"Options\\ProxyPort"_s, u"8080"_s});
    // Value paths are matched without regard to case, as the first get shows, and search finds
    // "SORT" in SortSearchResults; usage errors exit with 2, and a missing value exits with 1.
    const struct
    {
        QStringList arguments;
        int exitCode;
        QByteArray out;
    } cases[] = {
        {{u"get"_s, u"options\\maxsearchdepth"_s}, 0, "-3\n"},
        {{u"get"_s, u"Options\\ProxyPort"_s}, 0, "8080\n"},
        {{u"get"_s, u"Options\\Missing"_s}, 1, ""},
        {{u"search"_s, u"SORT"_s, u"--recursive"_s},
         0,
         "\\Software\\Norvane\\Quarrix\\Options\\SortSearchResults\n"},
        {{u"search"_s, u""_s, u"--key"_s}, 0, "\\Software\\Norvane\\Quarrix\\Options\n"},
        {{u"search"_s, u"80"_s, u"--data"_s, u"Options"_s},
         0,
         "\\Software\\Norvane\\Quarrix\\Options\\ProxyPort\n"},
        {{u"delete"_s, u"Options\\ProxyPort"_s}, 0, ""},
        {{u"delete"_s, u"Options\\ProxyPort"_s}, 1, ""},
        {{u"get"_s, u"Options\\ProxyPort"_s}, 1, ""},
        {{u"set"_s, u"X"_s, u"big"_s, u"--type"_s, u"dword"_s}, 2, ""},
        {{u"set"_s, u"X"_s, u"1"_s, u"--type"_s, u"qword"_s}, 2, ""},
        {{u"search"_s, u"x"_s, u"--key"_s, u"--data"_s}, 2, ""},
        {{u"frobnicate"_s}, 2, ""},
        {{u"get"_s}, 2, ""},
    };
    // The cases share one store, so the first delete of ProxyPort succeeds, the second fails and
    // the get after them finds nothing.
    for (const auto &c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString() << "\n"
                                            << run.errLines.join(u'\n').toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(c.out)) << c.arguments.join(u' ').toStdString();
    }
}

TEST_F(SettingsCommandTest, KeyContentFilesSaveAndLoadThroughTheCommand)
{
    Set({u"Options\\Count"_s, u"5"_s, u"--type"_s, u"dword"_s});
    Set({u"Options\\Name"_s, u"x"_s});
    const QString file = m_files.filePath(u"content.txt"_s);
    // save writes each value of the key as its name, the separator and its data, one CRLF-ended
    // line per value.
    ASSERT_EQ(Run({u"save"_s, u"Options"_s, file, u"="_s}).exitCode, 0);
    EXPECT_EQ(m_files.read(u"content.txt"_s), QByteArray("Count=5\r\nName=x\r\n"));
    // load reads the file back into a new key, "Copy".
    ASSERT_EQ(Run({u"load"_s, u"Copy"_s, file, u"="_s}).exitCode, 0);
    EXPECT_EQ(Run({u"get"_s, u"Copy\\Count"_s}).out, u"5\n"_s);
    // Saving a key that does not exist fails with exit code 1.
    EXPECT_EQ(Run({u"save"_s, u"Missing"_s, file, u"="_s}).exitCode, 1);
    const CliRun missingFile = Run({u"load"_s, u"Copy"_s, m_files.filePath(u"none.txt"_s), u"="_s});
    EXPECT_EQ(missingFile.exitCode, 1);
    EXPECT_TRUE(missingFile.errLines.join(u'\n').contains(u"Can't open file."_s));
}

} // namespace
