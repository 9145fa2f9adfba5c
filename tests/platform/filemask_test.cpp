/*
 * Checks FileMask::Matches against a table of masks and names: case is ignored, * matches any run
 * and ? exactly one character, a mask ending in .* also matches a name without that dot, and
 * brackets are plain characters.
 */
#include "platform/filemask.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::platform::FileMask;

// A mask ending in a dot rejects names where a star would have to cover a dot, as the notes.txt,
// readme.md and a.bc.d rows show; the *a*b*c rows need backtracking, since in xxaxxbxxbxc the
// first b is not the one that leads to the final c.
TEST(FileMask, WindowsRules)
{
    const struct
    {
        QString mask, name;
        bool matches;
    } cases[] = {
        {u"*"_s, u"anything.txt"_s, true},
        {u"*"_s, u".profile"_s, true},
        {u"*.*"_s, u"notes.txt"_s, true},
        {u"*.*"_s, u"Makefile"_s, true},
        {u"*.*"_s, u".hidden"_s, true},
        {u"*.txt"_s, u"a.txt"_s, true},
        {u"*.txt"_s, u"A.TXT"_s, true},
        {u"*.TXT"_s, u"a.txt"_s, true},
        {u"*.txt"_s, u"a.txt.bak"_s, false},
        {u"*.txt"_s, u"atxt"_s, false},
        {u"a?c"_s, u"abc"_s, true},
        {u"a?c"_s, u"ac"_s, false},
        {u"a?c"_s, u"abbc"_s, false},
        {u"??"_s, u"ab"_s, true},
        {u"??"_s, u"abc"_s, false},
        {u"readme.*"_s, u"README"_s, true},
        {u"readme.*"_s, u"readme.md"_s, true},
        {u"readme.*"_s, u"readme2"_s, false},
        {u"read*.*"_s, u"readme"_s, true},
        {u"report.2024.*"_s, u"report.2024"_s, true},
        {u"report.2024.*"_s, u"report.2024.pdf"_s, true},
        {u"*."_s, u"Makefile"_s, true},
        {u"*."_s, u"notes.txt"_s, false},
        {u"readme."_s, u"README"_s, true},
        {u"readme."_s, u"readme.md"_s, false},
        {u"a.b*."_s, u"a.bcd"_s, true},
        {u"a.b*."_s, u"a.bc.d"_s, false},
        {u"*a*b*c"_s, u"xxaxxbxxbxc"_s, true},
        {u"*a*b*c"_s, u"xxaxxbxxbx"_s, false},
        {u"a*"_s, u""_s, false},
        {u"ÉTÉ.*"_s, u"été.txt"_s, true},
        {u"x;y.txt"_s, u"x;y.txt"_s, true},
        {u"[ab].txt"_s, u"a.txt"_s, false},
        {u"[ab].txt"_s, u"[ab].txt"_s, true},
    };
    for (const auto &c : cases) {
        // The message prints both strings, so a failing row can be found without its index.
        EXPECT_EQ(FileMask::Matches(c.mask, c.name), c.matches)
            << c.mask.toStdString() << " vs " << c.name.toStdString();
    }
}
