/*
 * Tests TKelBreakApart, set up through its setters. BreakApart splits BaseString into StringList;
 * ReverseBreakApart joins StringList into BaseString. Each table row sets the separator, whether
 * empty items are kept, case sensitivity and double-quote mode. The last test edits the list
 * returned by StringList between a split and a join, and the expected text shows those edits reach
 * the join.
 */
#include "core/kelbreakapart.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::TKelBreakApart;

namespace {

// One row: the text, the settings and the expected items; the round-trip table leaves the items
// empty.
struct SplitCase
{
    QString text;
    QString separator;
    bool allowEmpty;
    bool caseSensitive;
    bool doubleQuotes;
    QStringList items;
};

// Returned by value, so each row gets a fresh splitter.
TKelBreakApart Splitter(const QString &separator, bool allowEmpty, bool caseSensitive,
                        bool doubleQuotes)
{
    TKelBreakApart splitter;
    splitter.SetBreakString(separator);
    splitter.SetAllowEmptyString(allowEmpty);
    splitter.SetCaseSensitive(caseSensitive);
    splitter.SetDoubleQuoteMode(doubleQuotes);
    return splitter;
}

} // namespace

TEST(KelBreakApart, SplitsTextIntoItems)
{
    // Empty text gives no item unless empty items are allowed, then one. The first match wins, so
    // a---b split at -- leaves -b. An empty separator keeps the text whole, and matching ignores
    // case, accented letters included, unless case counts. In quote mode a closed quoted item may
    // hold the separator and loses its quotes; the last rows pin how quotes that do not pair up
    // come out.
    const SplitCase cases[] = {
        {u""_s, u";"_s, false, false, false, {}},
        {u""_s, u";"_s, true, false, false, {u""_s}},
        {u"a;;b"_s, u";"_s, false, false, false, {u"a"_s, u"b"_s}},
        {u"a;;b"_s, u";"_s, true, false, false, {u"a"_s, u""_s, u"b"_s}},
        {u";a;"_s, u";"_s, false, false, false, {u"a"_s}},
        {u";a;"_s, u";"_s, true, false, false, {u""_s, u"a"_s, u""_s}},
        {u"a--b--"_s, u"--"_s, false, false, false, {u"a"_s, u"b"_s}},
        {u"a---b"_s, u"--"_s, false, false, false, {u"a"_s, u"-b"_s}},
        {u"a;b"_s, u""_s, false, false, false, {u"a;b"_s}},
        {u"XandYANDz"_s, u"and"_s, false, false, false, {u"X"_s, u"Y"_s, u"z"_s}},
        {u"XandYANDz"_s, u"and"_s, false, true, false, {u"X"_s, u"YANDz"_s}},
        {u"xa1yA1z"_s, u"a1"_s, false, false, false, {u"x"_s, u"yA1z"_s}},
        {u"\u00e9T\u00c9t"_s, u"\u00e9"_s, false, false, false, {u"T"_s, u"t"_s}},
        // Double-quote pass.
        {u"\"a;b\";c"_s, u";"_s, false, false, true, {u"a;b"_s, u"c"_s}},
        {u"\"x\";y"_s, u";"_s, false, false, true, {u"x"_s, u"y"_s}},
        {u"\"a;b"_s, u";"_s, false, false, true, {u"\"a;b"_s}},
        {u"\"a\";\"b\""_s, u";"_s, false, false, true, {u"a"_s, u"b"_s}},
        {u"a;\"\";b;\"\""_s, u";"_s, false, false, true, {u"a"_s, u"b"_s}},
        {u"a;\"\";b"_s, u";"_s, true, false, true, {u"a"_s, u""_s, u"b"_s}},
        {u"\"a;b;c\";d"_s, u";"_s, false, false, true, {u"a;b;c"_s, u"d"_s}},
        {u"'q';\"r"_s, u";"_s, false, false, true, {u"'q'"_s, u"\"r"_s}},
        {u"\"a\"b\";c"_s, u";"_s, false, false, true, {u"\"a\"b\";c"_s}},
    };
    for (const auto &c : cases) {
        TKelBreakApart splitter =
            Splitter(c.separator, c.allowEmpty, c.caseSensitive, c.doubleQuotes);
        splitter.SetBaseString(c.text);
        splitter.BreakApart();
        EXPECT_EQ(splitter.StringList(), c.items)
            << c.text.toStdString() << " sep " << c.separator.toStdString() << " empty "
            << c.allowEmpty << " case " << c.caseSensitive << " quotes " << c.doubleQuotes;
        // Splitting leaves BaseString unchanged.
        EXPECT_EQ(splitter.BaseString(), c.text);
    }
}

TEST(KelBreakApart, JoinsItems)
{
    // Joining drops empty items unless they are allowed, so {"", ""} gives empty text; quote mode
    // wraps each kept item in quotes, an empty one as "".
    const SplitCase cases[] = {
        {u"a;b"_s, u";"_s, false, false, false, {u"a"_s, u""_s, u"b"_s}},
        {u"a;;b"_s, u";"_s, true, false, false, {u"a"_s, u""_s, u"b"_s}},
        {u""_s, u";"_s, true, false, false, {}},
        {u""_s, u";"_s, false, false, false, {u""_s, u""_s}},
        {u"a;"_s, u";"_s, true, false, false, {u"a"_s, u""_s}},
        {u"\"a\";\"b\""_s, u";"_s, false, false, true, {u"a"_s, u"b"_s}},
        {u"\"a\";\"\""_s, u";"_s, true, false, true, {u"a"_s, u""_s}},
        {u"\"b\""_s, u";"_s, false, false, true, {u""_s, u"b"_s}},
    };
    for (const auto &c : cases) {
        TKelBreakApart joiner =
            Splitter(c.separator, c.allowEmpty, c.caseSensitive, c.doubleQuotes);
        // A stale base string must be replaced, not extended.
        joiner.SetBaseString(u"old"_s);
        joiner.SetStringList(c.items);
        joiner.ReverseBreakApart();
        EXPECT_EQ(joiner.BaseString(), c.text) << c.items.join(u'|').toStdString();
        // Joining leaves the list as it was.
        EXPECT_EQ(joiner.StringList(), c.items);
    }
}

TEST(KelBreakApart, SplitAndJoinRoundTrip)
{
    // Each text must come back unchanged after a split and a join.
    const SplitCase cases[] = {
        {u"C:/a;D:/b c;e"_s, u";"_s, false, false, false, {}},
        {u"Software\\Norvane\\Quarrix"_s, u"\\"_s, false, false, false, {}},
        {u"a;;b;"_s, u";"_s, true, false, false, {}},
        {u"\"a;b\";\"c\""_s, u";"_s, false, false, true, {}},
        {u"1.2.17.0"_s, u"."_s, false, true, false, {}},
    };
    for (const auto &c : cases) {
        TKelBreakApart splitter =
            Splitter(c.separator, c.allowEmpty, c.caseSensitive, c.doubleQuotes);
        splitter.SetBaseString(c.text);
        splitter.BreakApart();
        splitter.ReverseBreakApart();
        EXPECT_EQ(splitter.BaseString(), c.text);
    }
}

TEST(KelBreakApart, CallersEditTheListBetweenCalls)
{
    TKelBreakApart splitter = Splitter(u"\\"_s, false, false, false);
    splitter.SetBaseString(u"Software\\Norvane\\Quarrix"_s);
    splitter.BreakApart();
    // The list is edited in place, and the join picks up the removed and the appended item.
    splitter.StringList().removeLast();
    splitter.StringList().append(u"Other"_s);
    splitter.ReverseBreakApart();
    EXPECT_EQ(splitter.BaseString(), u"Software\\Norvane\\Other"_s);
}
