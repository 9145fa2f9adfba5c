#include "core/kelbreakapart.h"

namespace quarrix {

namespace {

constexpr QChar kQuote = u'"';

// Lower-cases code unit by code unit, so the copy has the same length as the text and
// positions found in it are valid in the text.
QString LowerPerCodeUnit(QStringView text)
{
    QString lower(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        lower[i] = text[i].toLower();
    return lower;
}

bool HasOddQuotes(const QString &item)
{
    return item.count(kQuote) % 2 != 0;
}

void StripQuotes(QString &item)
{
    if (item.size() > 1 && item.front() == item.back() &&
        (item.front() == kQuote || item.front() == u'\''))
        item = item.mid(1, item.size() - 2);
}

} // namespace

bool TKelBreakApart::MatchesWithoutCase() const
{
    if (FCaseSensitive || FBreakString.isEmpty())
        return false;
    for (const QChar c : FBreakString) {
        if (!c.isLetter())
            return false;
    }
    return true;
}

void TKelBreakApart::BreakApart()
{
    FStringList.clear();
    if (MatchesWithoutCase())
        SplitAt(FBaseString, LowerPerCodeUnit(FBaseString), LowerPerCodeUnit(FBreakString));
    else
        SplitAt(FBaseString, FBaseString, FBreakString);
    if (FDoubleQuoteMode)
        MergeQuotedItems();
}

// Searches the separator in `searchText` (the text itself or its lower-case copy) and
// cuts the items from `text`, so that items keep their case.
void TKelBreakApart::SplitAt(QStringView text, QStringView searchText, QStringView separator)
{
    qsizetype start = 0;
    if (!separator.isEmpty()) {
        for (qsizetype found = searchText.indexOf(separator, start); found >= 0;
             found = searchText.indexOf(separator, start)) {
            AddItem(text.mid(start, found - start));
            start = found + separator.size();
        }
    }
    AddItem(text.mid(start));
}

void TKelBreakApart::AddItem(QStringView item)
{
    if (!item.isEmpty() || FAllowEmptyString)
        FStringList.append(item.toString());
}

// Joins the items that a quoted run spread over (`"a;b"` was cut into `"a` and `b"`)
// and removes the quotes around single items.
void TKelBreakApart::MergeQuotedItems()
{
    qsizetype i = 0;
    bool inQuote = false;
    while (i < FStringList.size()) {
        if (!FAllowEmptyString && FStringList[i] == QStringLiteral("\"\"")) {
            FStringList.removeAt(i);
            if (i >= FStringList.size())
                break;
        }
        if (!inQuote && HasOddQuotes(FStringList[i]) && FStringList[i].startsWith(kQuote) &&
            i < FStringList.size() - 1) {
            inQuote = true;
            ++i;
        }
        if (inQuote) {
            const QString item = FStringList[i];
            FStringList[i - 1] += FBreakString + item;
            if (HasOddQuotes(item) && item.endsWith(kQuote)) {
                StripQuotes(FStringList[i - 1]);
                inQuote = false;
            }
            FStringList.removeAt(i);
        } else {
            QString &item = FStringList[i];
            if (item.size() > 1 && item.startsWith(kQuote) && item.endsWith(kQuote))
                StripQuotes(item);
            ++i;
        }
    }
}

void TKelBreakApart::ReverseBreakApart()
{
    QString joined;
    bool first = true;
    for (const QString &item : std::as_const(FStringList)) {
        if (item.isEmpty() && !FAllowEmptyString)
            continue;
        if (!first)
            joined += FBreakString;
        joined += FDoubleQuoteMode ? kQuote + item + kQuote : item;
        first = false;
    }
    FBaseString = joined;
}

} // namespace quarrix
