/*
 * Tests that UpdateAddresses uses a stored list or page address when one is given and the built-in
 * one otherwise, choosing each of the two on its own.
 */
#include "update/updateaddresses.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(UpdateAddresses, StoredOptionsReplaceTheBuiltInAddresses)
{
    const quarrix::TUpdateAddresses builtIn = quarrix::UpdateAddresses({}, {});
    const quarrix::TUpdateAddresses stored =
        quarrix::UpdateAddresses(u"https://a/list.txt"_s, u"https://a/"_s);
    EXPECT_EQ(stored.UpdateFileURL, u"https://a/list.txt"_s);
    EXPECT_EQ(stored.UpdatePageURL, u"https://a/"_s);
    const quarrix::TUpdateAddresses pageOnly = quarrix::UpdateAddresses({}, u"https://b/"_s);
    EXPECT_EQ(pageOnly.UpdateFileURL, builtIn.UpdateFileURL);
    EXPECT_EQ(pageOnly.UpdatePageURL, u"https://b/"_s);
}
