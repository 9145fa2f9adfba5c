/*
 * Checks FindNormalizer::Normalize against a table of inputs and options. foIgnoreAccentedChars
 * maps the accented letters in its table to plain ones and maps several quote marks to an
 * apostrophe. Without foCaseSensitive, only A to Z are lowered.
 */
#include "listview/findnormalizer.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::FindNormalizer;
using quarrix::TFindOptions;

TEST(FindNormalizer, FoldsAccentsAndCaseByTheOptions)
{
    // foCaseSensitive alone leaves the text untouched; with no options "É" stays a capital because
    // only ASCII letters change case.
    const struct
    {
        QString text;
        TFindOptions options;
        QString expected;
    } cases[] = {
        {u"CAFÉ.txt"_s, quarrix::foIgnoreAccentedChars, u"cafe.txt"_s},
        {u"CAFÉ.txt"_s, quarrix::foCaseSensitive, u"CAFÉ.txt"_s},
        {u"CAFÉ.txt"_s, {}, u"cafÉ.txt"_s},
        {u"àáâãäå ç èéêë íîï ñ òóôõöø ùûü"_s,
         quarrix::foIgnoreAccentedChars | quarrix::foCaseSensitive,
         u"aaaaaa c eeee iii n oooooo uuu"_s},
        {u"ÀÁÂÃÄÅ Ç ÈÉÊË ÍÎÏ Ñ ÒÓÔÕÖØ ÙÛÜ"_s,
         quarrix::foIgnoreAccentedChars | quarrix::foCaseSensitive,
         u"AAAAAA C EEEE III N OOOOOO UUU"_s},
        // ì, ú and their capitals are not in the folding table.
        {u"ìúÌÚ"_s, quarrix::foIgnoreAccentedChars, u"ìúÌÚ"_s},
        {u"l`a\u00B4b\u2018c\u2019d"_s, quarrix::foIgnoreAccentedChars, u"l'a'b'c'd"_s},
        // Only A to Z change case; other capitals stay.
        {u"ÆØ Straße ΣA"_s, {}, u"ÆØ straße Σa"_s},
    };
    // A failure prints the input and the option bits so the failing row can be found.
    for (const auto &c : cases)
        EXPECT_EQ(FindNormalizer::Normalize(c.text, c.options), c.expected)
            << c.text.toStdString() << " options " << c.options.toInt();
}
