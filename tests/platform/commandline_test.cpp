#include "platform/commandline.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix::platform;

// Every argument comes back with its exact bytes, also one that is not valid UTF-8, and
// an empty argument stays an argument.
TEST(CommandLine, ArgumentsKeepTheirBytes)
{
    const char *const argv[] = {"quarrix", "/data/caf\xe9", "caf\xc3\xa9", "", "a b"};
    const QStringList arguments = CommandLineArguments(int(std::size(argv)), argv);
    ASSERT_EQ(arguments.size(), 5);
    EXPECT_EQ(arguments[0], u"quarrix"_s);
    EXPECT_EQ(EncodePath(arguments[1]), QByteArray("/data/caf\xe9"));
    EXPECT_EQ(arguments[2], u"caf\u00e9"_s);
    EXPECT_TRUE(arguments[3].isEmpty());
    EXPECT_EQ(arguments[4], u"a b"_s);
}
