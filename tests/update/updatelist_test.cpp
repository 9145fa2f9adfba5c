/*
 * Tests the reading of an update list, an INI-style text from which the section named after the
 * program is read with its 64-bit keys preferred. It also tests the base name taken from a program
 * path and the check of whether a published version is newer than the running one.
 */
#include "update/updatelist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quarrix::ReadUpdateList;

TEST(UpdateList, ReadsTheProgramsSectionPreferringThe64BitKeys)
{
    // This list has CRLF line ends, spaces around "=", a comment line, a lower-case quoted key and
    // a second Version key. The expectations show that the section and key names match without
    // regard to case, that the first Version in the section wins, that quotes are dropped, and
    // that the later section's MD5Hash is not read.
    const QByteArray list = "[other]\r\n"
                            "Version=9.99.99\r\n"
                            "[Quarrix]\r\n"
                            "; the 64-bit build has its own installer\r\n"
                            "Version = 1.02.18\r\n"
                            "DownloadFileURL=http://h/dl/Setup32.exe\r\n"
                            "DownloadFileURL64=http://h/dl/Setup64.exe\r\n"
                            "ReadmeFileURL64=\r\n"
                            "ReadmeFileURL=http://h/readme.txt\r\n"
                            "updatepageurl=\"http://h/page/\"\r\n"
                            "SHA256Hash64=ABCDEF\r\n"
                            "SHA256Hash=000000\r\n"
                            "Version=0.00.01\r\n"
                            "[later]\r\n"
                            "MD5Hash=feed\r\n";
    const quarrix::TUpdateListEntry entry = ReadUpdateList(list, u"quarrix"_s);
    EXPECT_EQ(entry.Version, u"1.02.18"_s);
    EXPECT_EQ(entry.DownloadFileURL, u"http://h/dl/Setup64.exe"_s);
    // ReadmeFileURL64 is present but empty, so the plain key's value is taken.
    EXPECT_EQ(entry.ReadmeFileURL, u"http://h/readme.txt"_s) << "an empty 64 key falls back";
    EXPECT_EQ(entry.UpdatePageURL, u"http://h/page/"_s);
    EXPECT_EQ(entry.SHA256Hash, u"ABCDEF"_s);
    EXPECT_TRUE(entry.MD5Hash.isEmpty()) << "a key of another section";
    EXPECT_TRUE(entry.SHA1Hash.isEmpty());
}

TEST(UpdateList, WithoutTheSectionEveryValueIsEmpty)
{
    // The four lists are a section of another name, no bytes at all, a key outside any section
    // followed by an unclosed header, and three bytes beginning with a NUL.
    for (const QByteArray &list :
         {QByteArray("[other]\nVersion=2.00.00\n"), QByteArray(),
          QByteArray("Version=2.00.00\n[quarrix"), QByteArray("\0=\n", 3)}) {
        const quarrix::TUpdateListEntry entry = ReadUpdateList(list, u"quarrix"_s);
        EXPECT_TRUE(entry.Version.isEmpty()) << list.toStdString();
        EXPECT_TRUE(entry.DownloadFileURL.isEmpty()) << list.toStdString();
    }
}

TEST(UpdateList, ApplicationBaseNameEndsAtTheFirstDot)
{
    EXPECT_EQ(quarrix::ApplicationBaseName(u"/usr/bin/quarrix"_s), u"quarrix"_s);
    // The dot in "q.d" does not count because it lies in the directory part, and "quarrix.bin.old"
    // ends at its first dot.
    EXPECT_EQ(quarrix::ApplicationBaseName(u"/opt/q.d/quarrix.bin.old"_s), u"quarrix"_s);
}

TEST(UpdateList, VersionsCompareOrdinally)
{
    struct Case
    {
        const char16_t *running;
        const char16_t *published;
        bool newer;
    };
    // Newer means the published text sorts after the running one, character by character, with a
    // shorter prefix sorting first. So "10.00.00" is not newer than "9.05.00" because '1' sorts
    // before '9', and "1.02.17" is newer than "1.02".
    const Case cases[] = {
        {u"1.02.17", u"1.02.18", true},   {u"1.02.17", u"1.10.00", true},
        {u"9.05.00", u"10.00.00", false}, {u"1.02.17", u"1.02.17", false},
        {u"1.02", u"1.02.17", true},      {u"1.02.17", u"1.02", false},
        {u"1.02.17", u"", false},         {u"", u"0", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            quarrix::IsNewerVersion(QString::fromUtf16(c.running), QString::fromUtf16(c.published)),
            c.newer)
            << QString::fromUtf16(c.running).toStdString() << " against "
            << QString::fromUtf16(c.published).toStdString();
}
