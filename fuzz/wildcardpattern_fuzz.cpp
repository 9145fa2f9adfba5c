#include "search/wildcardpattern.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Compiles the input's search string in every variant and runs its pieces and hit
// count over the input's text, checking that every answer lies within the text.
// Layout: the search string length, the search string (UTF-8), then the text (UTF-8).
namespace {

void Check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "wildcard pattern: %s\n", what);
        std::abort();
    }
}

void Exercise(const quarrix::WildcardPattern &pattern, QStringView text)
{
    for (int piece = 0; piece < pattern.PieceCount(); ++piece) {
        const qint64 width = pattern.PieceWidth(piece);
        Check(width >= 0, "negative piece width");
        for (qsizetype from = 0; from <= text.size();
             from += std::max<qsizetype>(1, text.size() / 3)) {
            const qsizetype at = pattern.FindPiece(piece, text, from);
            Check(at == -1 || (at >= from && at + width <= text.size()), "piece outside the text");
        }
    }
    const qint64 hits = pattern.CountHits(text);
    Check(hits >= 0 && hits <= text.size(), "hit count outside the text");
    Check(pattern.SearchLength() >= 0, "negative search length");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t searchBytes = std::min<size_t>(data[0], size - 1);
    const QString search =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(searchBytes));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1 + searchBytes),
                                           qsizetype(size - 1 - searchBytes));
    for (const auto variant :
         {quarrix::WildcardPattern::Variant::Plain, quarrix::WildcardPattern::Variant::Counting}) {
        for (const bool caseSensitive : {false, true}) {
            for (const bool extraChars : {false, true})
                Exercise(quarrix::WildcardPattern(search, variant, caseSensitive, extraChars),
                         text);
        }
    }
    return 0;
}
