/*
 * Tests the SystemDescription helpers. PrettyName reads the PRETTY_NAME value out of os-release
 * text, OsInfoLine joins that name with a 64-bit marker and the kernel release, and MemoryText
 * turns bytes into grouped whole kilobytes. The last two tests run against the live machine
 * through the platform helpers, so they check the shape of the results rather than fixed values.
 */
#include "about/systemdescription.h"

#include "platform/systeminfo.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace SystemDescription = quarrix::SystemDescription;

namespace {

// The os-release of a Debian 12 machine, as the file lays it out.
constexpr char16_t kDebianOsRelease[] = uR"os(PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"
NAME="Debian GNU/Linux"
VERSION_ID="12"
VERSION="12 (bookworm)"
VERSION_CODENAME=bookworm
ID=debian
HOME_URL="https://www.debian.org/"
)os";

TEST(SystemDescription, OsLineFromAnOsReleaseFile)
{
    const QString name = SystemDescription::PrettyName(kDebianOsRelease);
    EXPECT_EQ(name, u"Debian GNU/Linux 12 (bookworm)"_s);
    // The word inside the parentheses is passed in by the caller. A false 64-bit flag drops the
    // marker, and an empty kernel release drops the parenthesized part.
    EXPECT_EQ(SystemDescription::OsInfoLine(name, u"6.1.0-18-amd64"_s, true, u"Build"_s),
              u"Debian GNU/Linux 12 (bookworm) 64-bit (Build 6.1.0-18-amd64)"_s);
    EXPECT_EQ(SystemDescription::OsInfoLine(name, u"6.1.0-18-686"_s, false, u"Build"_s),
              u"Debian GNU/Linux 12 (bookworm) (Build 6.1.0-18-686)"_s);
    EXPECT_EQ(SystemDescription::OsInfoLine(name, QString(), true, u"Build"_s),
              u"Debian GNU/Linux 12 (bookworm) 64-bit"_s);
}

// Parsing rules shown by the cases: an unquoted value is taken as is, and single quotes keep
// backslashes literal. Double quotes drop the backslash before a quote or '$'. Comment lines are
// skipped, leading blanks and CRLF endings are tolerated, and the last assignment wins. An empty
// or absent value gives "Linux", and an unterminated double quote keeps its trailing backslash.
TEST(SystemDescription, PrettyNameReadsShellQuotingAndFallsBackToLinux)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"PRETTY_NAME=Plain"_s, u"Plain"_s},
        {u"PRETTY_NAME='Single \\quoted'"_s, u"Single \\quoted"_s},
        {u"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\""_s, u"Say \"hi\" $HOME"_s},
        {u"# PRETTY_NAME=\"Comment\"\nNAME=x\r\n  PRETTY_NAME=\"Indented\"\r\n"_s, u"Indented"_s},
        {u"PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Second\""_s, u"Second"_s},
        {u"NAME=\"No pretty name\""_s, u"Linux"_s},
        {u"PRETTY_NAME=\"\""_s, u"Linux"_s},
        {u"PRETTY_NAME=\"unterminated\\"_s, u"unterminated\\"_s},
        {QString(), u"Linux"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemDescription::PrettyName(c.text), c.expected) << c.text.toStdString();
}

TEST(SystemDescription, RunningSystemLineStartsWithItsName)
{
    // This reads the same file the platform helper names. If it cannot be read, the text stays
    // empty and PrettyName gives "Linux", so the prefix check still holds.
    QFile file(quarrix::platform::OsReleaseFile());
    const QString text =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const QString line = SystemDescription::CurrentOsInfoLine(u"Build"_s);
    EXPECT_TRUE(line.startsWith(SystemDescription::PrettyName(text))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(u" (Build "_s + quarrix::platform::KernelRelease() + u')'))
        << line.toStdString();
}

// Whole kilobytes, truncated, grouped by the locale's thousands separator.
TEST(SystemDescription, MemoryTextUsesTheLocalesSeparator)
{
    // This is 16,690,180 kilobytes plus 1,023 bytes. The spare bytes are truncated, never rounded
    // up, just as 1,023 bytes alone give "0 KB".
    const quint64 bytes = 16690180ull * 1024 + 1023;
    const QLocale french(QLocale::French, QLocale::France);
    // The French group separator is read from the locale instead of being written out, since it is
    // a single whitespace character whose exact code the locale data decides.
    const QString blank = french.groupSeparator();
    ASSERT_EQ(blank.size(), 1);
    EXPECT_TRUE(blank[0].isSpace());
    EXPECT_EQ(SystemDescription::MemoryText(bytes, french, u"KO"_s),
              u"16"_s + blank + u"690"_s + blank + u"180 KO"_s);
    EXPECT_EQ(SystemDescription::MemoryText(bytes, QLocale(QLocale::English), u"KB"_s),
              u"16,690,180 KB"_s);
    EXPECT_EQ(SystemDescription::MemoryText(1023, QLocale(QLocale::English), u"KB"_s), u"0 KB"_s);
}

TEST(SystemDescription, PhysicalMemoryIsKnown)
{
    // An empty optional would mean the size could not be determined.
    const std::optional<quint64> memory = quarrix::platform::PhysicalMemoryBytes();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(*memory, 0u);
}

} // namespace
