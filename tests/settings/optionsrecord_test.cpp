/*
 * Checks that OptionsTable::SetFromText sets a record field chosen by option name from its text
 * form, and that a rejected name or value returns false with an error message and leaves the
 * record at its defaults.
 */
#include "settings/optionsrecord.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::OptionsTable;
using quarrix::TOptionsRecord;

TEST(OptionsRecord, SetsOptionsByNameFromText)
{
    TOptionsRecord r;
    QString error;
    // The name matches in any case, and both "0" and "true" parse as booleans.
    EXPECT_TRUE(OptionsTable::SetFromText(r, u"skipbackupfiles"_s, u"0"_s, &error));
    EXPECT_FALSE(r.SkipBackupFiles);
    EXPECT_TRUE(OptionsTable::SetFromText(r, u"DisplayFileHash"_s, u"true"_s, &error));
    EXPECT_TRUE(r.DisplayFileHash);
    EXPECT_TRUE(OptionsTable::SetFromText(r, u"MaxSearchDepth"_s, u"128"_s, &error));
    EXPECT_EQ(r.MaxSearchDepth, 128);
    EXPECT_TRUE(OptionsTable::SetFromText(r, u"ProxyPort"_s, u"8080"_s, &error));
    EXPECT_EQ(r.ProxyPort, u"8080"_s);
}

TEST(OptionsRecord, RejectsUnknownNamesAndBadValues)
{
    const struct
    {
        QString name, value;
    } bad[] = {
        {u"NoSuchOption"_s, u"1"_s},       {u"SortSearchResults"_s, u"yes"_s},
        {u"MaxSearchDepth"_s, u"129"_s},   {u"RecentlyUsedFileList"_s, u"-1"_s},
        {u"MaxSearchDepth"_s, u"eight"_s}, {u"ProxyPort"_s, u"80a"_s},
    };
    for (const auto &c : bad) {
        TOptionsRecord r;
        QString error;
        EXPECT_FALSE(OptionsTable::SetFromText(r, c.name, c.value, &error)) << c.name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        // MaxSearchDepth accepts 128 but not 129, and ProxyPort is kept as text yet still refuses
        // "80a"; each failed call must leave the defaults, depth 8 and sorting on, as they were.
        EXPECT_EQ(r.MaxSearchDepth, 8);
        EXPECT_TRUE(r.SortSearchResults);
    }
}
