#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace quarrix {

/// The history list of an input field (an editable combo box) as a list of texts.
class ComboHistory
{
public:
    static QStringList Items(const QComboBox *field);
    /// Replaces the history; the field keeps its text.
    static void SetItems(QComboBox *field, const QStringList &items);
    /// Recent-entries insertion of `text`: moved or inserted to the top, the field showing
    /// the top entry, the last entry dropped when more than `limit` remain. An empty text
    /// changes nothing and gives false. `entryCase` as for the list form.
    static bool InsertRecentEntry(QComboBox *field, const QString &text, int limit,
                                  Qt::CaseSensitivity entryCase = Qt::CaseInsensitive);
    /// The same with the field's own text.
    static bool InsertRecentEntry(QComboBox *field, int limit,
                                  Qt::CaseSensitivity entryCase = Qt::CaseInsensitive);
    /// Removes the entry equal to `text` without regard to case (the one of the same case
    /// when there are several); false when there is none.
    static bool RemoveEntry(QComboBox *field, const QString &text);
    /// Drops the entries after the first `count`; the field keeps its text.
    static void KeepFirst(QComboBox *field, int count);
};

} // namespace quarrix
