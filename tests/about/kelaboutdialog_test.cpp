/*
 * Tests how TKelAboutDialog turns a file version string and option flags into its version texts,
 * and how it builds the about box. A FakeVersionInfo reader passed to SetVersionInfo supplies the
 * version, or the build's own version is used when none is set. Without version information, the
 * dialog falls back to the configured version line and the program file's modification date.
 * PrepareBox gathers every line of the box into a TAboutBoxContent, and Execute hands that content
 * to a runner. The language test shows that the text table from Texts() is shared, so the last
 * SetLangType call on any instance sets the texts for all of them.
 */
#include "about/kelaboutdialog.h"

#include "about/compiledversioninfo.h"
#include "core/programversion.h"
#include "fakeversioninfo.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::TAboutBoxContent;
using quarrix::TKelAboutDialog;
using quarrix::TKelAboutDialogOptions;
using quarrix::test::FakeVersionInfo;
using quarrix::test::TempDir;
using namespace quarrix;

namespace {

// These are the defaults plus the 64-bit marker and the tool logo. As the table below shows, with
// opFormatVersionInfo set the minor and release parts are padded to two digits and the build is
// joined with 'b'.
constexpr TKelAboutDialogOptions kMainWindowOptions =
    TKelAboutDialog::kDefaultOptions | opShowBuild64bit | opShowToolLogo;
constexpr TKelAboutDialogOptions kUnformatted =
    TKelAboutDialog::kDefaultOptions & ~TKelAboutDialogOptions(opFormatVersionInfo);

// One row holds the file version fed in, the options, and the expected LongVersion, BuildNumber,
// ExtractVersion(true) and ExtractVersion(false).
struct VersionCase
{
    const char *fileVersion;
    TKelAboutDialogOptions options;
    const char *longVersion;
    const char *buildNumber;
    const char *withBuild;
    const char *withoutBuild;
};

const VersionCase kVersionCases[] = {
    {"1.2.17.0", kMainWindowOptions, "1.02.17", "0", "1.02.17b0", "1.02.17"},
    {"2.0.5.13", kMainWindowOptions, "2.00.05", "13", "2.00.05b13", "2.00.05"},
    {"2.0.5.13", kUnformatted, "2.0.5", "13", "2.0.5.13", "2.0.5"},
    {"3.1", kMainWindowOptions, "3.1", "0", "3.1b0", "3.1"},
    {"1.2.17.0", kMainWindowOptions & ~TKelAboutDialogOptions(opShowBuildNumber), "1.02.17", "0",
     "1.02.17", "1.02.17"},
    {"10.20.300.4", kMainWindowOptions, "10.20.300", "4", "10.20.300b4", "10.20.300"},
};

TEST(KelAboutDialog, VersionTextsFromTheVersionInformation)
{
    for (const VersionCase &c : kVersionCases) {
        // The trace labels each failure with the row's version and numeric options, because one
        // loop checks every row.
        SCOPED_TRACE(std::string(c.fileVersion) + " options " + std::to_string(c.options.toInt()));
        // A fresh dialog for each row keeps options and reader state from carrying over between
        // rows.
        TKelAboutDialog dialog;
        dialog.SetOptions(c.options);
        dialog.SetVersionInfo(FakeVersionInfo::WithVersion(QString::fromLatin1(c.fileVersion)));
        EXPECT_EQ(dialog.LongVersion(), QString::fromLatin1(c.longVersion));
        EXPECT_EQ(dialog.BuildNumber(), QString::fromLatin1(c.buildNumber));
        EXPECT_EQ(dialog.ExtractVersion(true), QString::fromLatin1(c.withBuild));
        EXPECT_EQ(dialog.ExtractVersion(false), QString::fromLatin1(c.withoutBuild));
        // Using the version information makes it the version line.
        EXPECT_EQ(dialog.Version(), u"Version "_s + QString::fromLatin1(c.longVersion));
    }
}

// No reader is injected here, so the dialog reads the compiled version. CompiledVersionInfo
// reports program::kFileVersion under "FileVersion", and an unknown name gives a null QString.
TEST(KelAboutDialog, TheRunningProgramsVersionComesFromTheBuild)
{
    TKelAboutDialog dialog;
    dialog.SetOptions(kMainWindowOptions);
    const QString version = QString::fromUtf16(program::kFileVersion);
    EXPECT_EQ(CompiledVersionInfo().Value(u"FileVersion"), version);
    // Only the major part is compared, because formatting may pad the later parts. Adding the dot
    // keeps a major of "1" from matching a version like "12.x".
    EXPECT_TRUE(version.startsWith(dialog.ExtractVersion(false).section(u'.', 0, 0) + u'.'));
    // The build suffix is the fourth dot-separated part of the compiled version, appended after
    // 'b'.
    EXPECT_EQ(dialog.ExtractVersion(true),
              dialog.ExtractVersion(false) + u'b' + version.section(u'.', 3, 3));
    EXPECT_EQ(CompiledVersionInfo().Value(u"NoSuchName"), QString());
}

// Without version information the configured version line is used as it stands.
TEST(KelAboutDialog, ConfiguredVersionLineWithoutVersionInformation)
{
    // In each case version information is either disabled (enabled false) or its reader is cleared
    // with nullptr (reader false). Either way the configured line is used. The expected text
    // follows a leading "Version " word up to the next blank: a lowercase word, no prefix or the
    // bare word all give an empty string, and "Version  4.5 beta" gives "4.5".
    const struct
    {
        bool enabled;
        bool reader;
        QString version;
        QString expected;
    } cases[] = {
        {false, true, u"Version x.xx.xx"_s, u"x.xx.xx"_s},
        {true, false, u"Version x.xx.xx"_s, u"x.xx.xx"_s},
        {false, true, u"1.0"_s, QString()},
        {false, true, u"version 1.0"_s, QString()},
        {false, true, u"Version"_s, QString()},
        {false, true, u"Version  4.5 beta"_s, u"4.5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        TKelAboutDialog dialog;
        TKelAboutDialogOptions options = TKelAboutDialog::kDefaultOptions;
        options.setFlag(opEnableVersionInfo, c.enabled);
        dialog.SetOptions(options);
        if (!c.reader)
            dialog.SetVersionInfo(nullptr);
        dialog.SetVersion(c.version);
        // There is no build to append here, so the texts with and without the build must be the
        // same.
        EXPECT_EQ(dialog.ExtractVersion(true), c.expected);
        EXPECT_EQ(dialog.ExtractVersion(false), c.expected);
        // Version() returns the configured line unchanged, whatever could or could not be
        // extracted from it.
        EXPECT_EQ(dialog.Version(), c.version);
    }
}

// A program file last written at noon of the date.
QString ProgramWrittenOn(const TempDir &dir, const QDate &date)
{
    // The file is written with one byte, then opened read-write because setFileTime works on an
    // open file.
    QFile program(dir.write(u"program"_s, "x"));
    EXPECT_TRUE(program.open(QIODevice::ReadWrite));
    EXPECT_TRUE(
        program.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
    // The caller passes the returned path to SetVersionFile, so DateBuild reads this modification
    // time.
    return program.fileName();
}

TEST(KelAboutDialog, DateBuildOfTheVersionFile)
{
    // DateBuildText gives a two-digit year, then month and day padded to two digits, joined by
    // dots. An invalid QDate gives an empty string.
    EXPECT_EQ(TKelAboutDialog::DateBuildText(QDate(2023, 5, 7)), u"23.05.07"_s);
    EXPECT_EQ(TKelAboutDialog::DateBuildText(QDate(2009, 12, 31)), u"09.12.31"_s);
    EXPECT_EQ(TKelAboutDialog::DateBuildText(QDate()), QString());

    TempDir dir;
    TKelAboutDialog dialog;
    dialog.SetVersionFile(ProgramWrittenOn(dir, QDate(2023, 5, 7)));
    EXPECT_EQ(dialog.DateBuild(), u"23.05.07"_s);
    // A version file that does not exist gives an empty DateBuild instead of an error.
    dialog.SetVersionFile(dir.filePath(u"missing"_s));
    EXPECT_EQ(dialog.DateBuild(), QString());
}

TEST(KelAboutDialog, BoxShowsTheVersionInformationAndTheConfiguredLines)
{
    TempDir dir;
    TKelAboutDialog dialog;
    dialog.SetOptions(kMainWindowOptions);
    dialog.SetVersionInfo(FakeVersionInfo::WithVersion(u"1.2.17.0"_s));
    // Release notes are looked up beside this "tool" file, under its name plus ".txt". None exist
    // yet, so the first box has no notes and no icon hint.
    dialog.SetVersionFile(dir.write(u"tool"_s, "x"));
    dialog.SetAuthor(u"The author"_s);
    dialog.SetEmail(u"tool@norvane.example"_s);
    dialog.SetURL(u"https://norvane.example/"_s);
    dialog.SetText(u"A credit line"_s);

    // With formatting on, the version line is built from "Version", the long version, " - Build "
    // plus the build number, and " (64-bit)" from opShowBuild64bit. The caption is "About " plus
    // the application name, which comes from the fake version information.
    TAboutBoxContent box = dialog.PrepareBox();
    EXPECT_EQ(box.caption, u"About Sample Tool"_s);
    EXPECT_EQ(box.application, u"Sample Tool"_s);
    EXPECT_EQ(box.version, u"Version 1.02.17 - Build 0 (64-bit)"_s);
    EXPECT_EQ(box.copyright, u"Copyright (C) 2026 Norvane"_s);
    EXPECT_EQ(dialog.Copyright(), box.copyright);
    EXPECT_EQ(dialog.Version(), u"Version 1.02.17"_s);
    EXPECT_EQ(box.author, u"The author"_s);
    EXPECT_EQ(box.email, u"tool@norvane.example"_s);
    EXPECT_EQ(box.url, u"https://norvane.example/"_s);
    EXPECT_EQ(box.text, u"A credit line"_s);
    EXPECT_EQ(box.memoryCaption, u"Physical memory available to Windows :"_s);
    // On failure, the memory text is streamed so the message shows what was produced.
    EXPECT_TRUE(box.physicalMemory.endsWith(u" KB"_s)) << box.physicalMemory.toStdString();
    EXPECT_TRUE(box.physicalMemoryError.isEmpty());
    EXPECT_FALSE(box.osInfo.isEmpty());
    EXPECT_TRUE(box.showAuthor && box.showEmail && box.showOSInfo && box.showText && box.showURL &&
                box.showToolLogo);
    EXPECT_FALSE(box.showWindowsLogo);
    // No release notes beside the program: no hint on the icon.
    EXPECT_TRUE(box.releaseNotesFile.isEmpty());
    EXPECT_TRUE(box.iconHint.isEmpty());

    // The defaults lack opShowToolLogo, so clearing these flags also hides the tool logo.
    // Unformatted, the box shows the raw file version with no 64-bit suffix.
    dialog.SetOptions(TKelAboutDialog::kDefaultOptions &
                      ~TKelAboutDialogOptions(opFormatVersionInfo | opShowAuthor | opShowURL));
    // The notes file is written after the first PrepareBox. It is found on the next call, so the
    // lookup runs on each PrepareBox.
    const QString notes = dir.write(u"tool.txt"_s, "notes");
    box = dialog.PrepareBox();
    EXPECT_EQ(box.version, u"Version 1.2.17.0"_s);
    EXPECT_FALSE(box.showAuthor || box.showURL || box.showToolLogo);
    EXPECT_EQ(box.releaseNotesFile, notes);
    EXPECT_EQ(box.iconHint, u"Double-click"_s);
}

// Without version information the title is the application's and the build is the
// date of the program file.
TEST(KelAboutDialog, BoxWithoutVersionInformationShowsTheDateBuild)
{
    TempDir dir;
    TKelAboutDialog dialog;
    dialog.SetVersionFile(ProgramWrittenOn(dir, QDate(2023, 5, 7)));
    dialog.SetCopyright(u"Copyright (C) someone"_s);
    dialog.SetOptions(TKelAboutDialog::kDefaultOptions &
                      ~TKelAboutDialogOptions(opEnableVersionInfo));
    TAboutBoxContent box = dialog.PrepareBox();
    EXPECT_EQ(box.application, QCoreApplication::applicationName());
    // The date build replaces the build number, and formatting joins it with " - Build ".
    EXPECT_EQ(box.version, u"Version x.xx.xx - Build 23.05.07"_s);
    EXPECT_EQ(box.copyright, u"Copyright (C) someone"_s);

    // Options() returns the current flags, so one more flag can be cleared from them. Unformatted,
    // the date is joined to the default line with a dot.
    dialog.SetOptions(dialog.Options() & ~TKelAboutDialogOptions(opFormatVersionInfo));
    EXPECT_EQ(dialog.PrepareBox().version, u"Version x.xx.xx.23.05.07"_s);
}

TEST(KelAboutDialog, LanguageSetLastAppliesToEveryInstance)
{
    TKelAboutDialog english;
    TKelAboutDialog french;
    // Setting French on one instance changes the shared table, so the English instance's box also
    // shows French memory texts and the "KO" unit.
    french.SetLangType(ltFrench);
    EXPECT_EQ(TKelAboutDialog::Texts().captionPrefix, u"A propos de"_s);
    EXPECT_EQ(english.PrepareBox().memoryCaption, u"Mémoire physique disponible pour Windows :"_s);
    EXPECT_TRUE(english.PrepareBox().physicalMemory.endsWith(u" KO"_s));
    // Switching back through the other instance puts English captions on the French instance's
    // box. LangType() still reports each instance's own setting.
    english.SetLangType(ltEnglish);
    EXPECT_EQ(french.PrepareBox().caption.section(u' ', 0, 0), u"About"_s);
    EXPECT_EQ(french.LangType(), ltFrench);
}

TEST(KelAboutDialog, ExecuteHandsTheBoxToTheRunner)
{
    TKelAboutDialog dialog;
    // With no runner set, Execute shows nothing and returns false.
    EXPECT_FALSE(dialog.Execute());
    QStringList shown;
    dialog.SetBoxRunner([&shown](const TAboutBoxContent &box) {
        shown << box.version;
        return true;
    });
    // With a runner set, Execute passes the prepared content to it once and returns the runner's
    // result.
    EXPECT_TRUE(dialog.Execute());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"Version "_s));
}

} // namespace
