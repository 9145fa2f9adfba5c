/*
 * Brings texts into a comparable form in one pass over their UTF-16 units: accent folding through
 * a fixed table when accents are ignored, then ASCII upper case to lower case unless case counts.
 */
#include "listview/findnormalizer.h"

namespace quarrix {

char16_t FindNormalizer::FoldAccent(char16_t c)
{
    // The folding table leaves out ì, ú, Ì and Ú on purpose: only these letters fold.
    struct Fold
    {
        char16_t from;
        char16_t to;
    };
    static constexpr Fold kFolds[] = {
        {u'à', u'a'},       {u'á', u'a'},       {u'â', u'a'}, {u'ã', u'a'},  {u'ä', u'a'},
        {u'å', u'a'},       {u'ç', u'c'},       {u'è', u'e'}, {u'é', u'e'},  {u'ê', u'e'},
        {u'ë', u'e'},       {u'í', u'i'},       {u'î', u'i'}, {u'ï', u'i'},  {u'ñ', u'n'},
        {u'ò', u'o'},       {u'ó', u'o'},       {u'ô', u'o'}, {u'õ', u'o'},  {u'ö', u'o'},
        {u'ø', u'o'},       {u'ù', u'u'},       {u'û', u'u'}, {u'ü', u'u'},  {u'À', u'A'},
        {u'Á', u'A'},       {u'Â', u'A'},       {u'Ã', u'A'}, {u'Ä', u'A'},  {u'Å', u'A'},
        {u'Ç', u'C'},       {u'È', u'E'},       {u'É', u'E'}, {u'Ê', u'E'},  {u'Ë', u'E'},
        {u'Í', u'I'},       {u'Î', u'I'},       {u'Ï', u'I'}, {u'Ñ', u'N'},  {u'Ò', u'O'},
        {u'Ó', u'O'},       {u'Ô', u'O'},       {u'Õ', u'O'}, {u'Ö', u'O'},  {u'Ø', u'O'},
        {u'Ù', u'U'},       {u'Û', u'U'},       {u'Ü', u'U'}, {u'`', u'\''}, {u'\u00B4', u'\''},
        {u'\u2018', u'\''}, {u'\u2019', u'\''},
    };
    // A linear scan of the table; characters not in it, surrogate halves included, come back
    // unchanged.
    for (const Fold &fold : kFolds) {
        if (fold.from == c)
            return fold.to;
    }
    return c;
}

QString FindNormalizer::Normalize(const QString &text, TFindOptions options)
{
    QString result = text;
    for (QChar &c : result) {
        char16_t unit = c.unicode();
        // Folding runs before lowering, so 'Ê' becomes 'E' and then 'e'; with case sensitivity on
        // it stays 'E'.
        if (options.testFlag(foIgnoreAccentedChars))
            unit = FoldAccent(unit);
        // Only A to Z are lowered; other capitals such as 'Ω' keep their case.
        if (!options.testFlag(foCaseSensitive) && unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit - u'A' + u'a');
        c = QChar(unit);
    }
    return result;
}

} // namespace quarrix
