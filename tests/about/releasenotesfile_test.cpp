/*
 * Tests ReleaseNotesFile, which for a program path looks for "<name>.txt" beside the program first
 * and then under share/doc/<name>/ next to the program's folder. A folder with that name, a
 * missing file or an empty path gives an empty string, and a notes file beside the program wins
 * over the installed copy.
 */
#include "about/releasenotesfile.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ReleaseNotesFile;
using quarrix::test::TempDir;

namespace {

TEST(ReleaseNotesFile, BesideTheProgramThenTheInstalledCopy)
{
    TempDir dir;
    const QString program = dir.write(u"prefix/bin/quarrix"_s, "x");
    EXPECT_EQ(ReleaseNotesFile(program), QString());
    EXPECT_EQ(ReleaseNotesFile(QString()), QString());

    // A folder of that name is no notes file.
    dir.mkdir(u"prefix/bin/quarrix.txt"_s);
    EXPECT_EQ(ReleaseNotesFile(program), QString());

    const QString installed = dir.write(u"prefix/share/doc/quarrix/quarrix.txt"_s, "notes");
    EXPECT_EQ(ReleaseNotesFile(program), installed);

    const QString beside = dir.write(u"build/bin/quarrix.txt"_s, "notes");
    dir.write(u"build/share/doc/quarrix/quarrix.txt"_s, "other notes");
    EXPECT_EQ(ReleaseNotesFile(dir.write(u"build/bin/quarrix"_s, "x")), beside);
}

} // namespace
