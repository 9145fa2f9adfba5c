/*
 * Runs the command line with --version and expects exit code 0, only the version line plus a
 * newline on standard output, and no error lines.
 */
#include "clirun.h"
#include "core/programversion.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CliRun;
using quarrix::test::RunCli;

namespace {

TEST(VersionCli, PrintsNameAndVersionOnStandardOutput)
{
    const CliRun run = RunCli({u"--version"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, quarrix::program::VersionLine() + u'\n');
    EXPECT_TRUE(run.out.startsWith(u"quarrix "_s));
    EXPECT_TRUE(run.errLines.isEmpty());
}

} // namespace
