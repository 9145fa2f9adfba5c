#pragma once

#include <QString>
#include <QStringList>

namespace quarrix {

/// Cuts a text into items at a separator and joins items back with it. Items may be
/// enclosed in double quotes (DoubleQuoteMode) so that they can hold the separator.
/// An instance keeps no state between calls beyond its properties and its list.
class TKelBreakApart
{
public:
    const QString &BaseString() const { return FBaseString; }
    void SetBaseString(const QString &value) { FBaseString = value; }
    const QString &BreakString() const { return FBreakString; }
    void SetBreakString(const QString &value) { FBreakString = value; }
    bool AllowEmptyString() const { return FAllowEmptyString; }
    void SetAllowEmptyString(bool value) { FAllowEmptyString = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    bool DoubleQuoteMode() const { return FDoubleQuoteMode; }
    void SetDoubleQuoteMode(bool value) { FDoubleQuoteMode = value; }
    const QStringList &StringList() const { return FStringList; }
    QStringList &StringList() { return FStringList; }
    void SetStringList(const QStringList &value) { FStringList = value; }

    /// Replaces StringList with the items of BaseString.
    void BreakApart();
    /// Replaces BaseString with the items of StringList joined by BreakString.
    void ReverseBreakApart();

private:
    bool MatchesWithoutCase() const;
    void SplitAt(QStringView text, QStringView searchText, QStringView separator);
    void AddItem(QStringView item);
    void MergeQuotedItems();

    QString FBaseString;
    QString FBreakString;
    bool FAllowEmptyString = false;
    bool FCaseSensitive = false;
    bool FDoubleQuoteMode = false;
    QStringList FStringList;
};

} // namespace quarrix
