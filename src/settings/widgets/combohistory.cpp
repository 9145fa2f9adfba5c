/*
 * Reads and rewrites the item list of an editable QComboBox. It keeps or sets the edit text
 * explicitly, because clearing or removing items changes that text. InsertRecentEntry works on a
 * copy of the items through the list form and rebuilds the box from the result.
 */
#include "settings/widgets/combohistory.h"

#include "core/kelcommonunit.h"

#include <QComboBox>

namespace quarrix {

QStringList ComboHistory::Items(const QComboBox *field)
{
    QStringList items;
    items.reserve(field->count());
    for (int i = 0; i < field->count(); ++i)
        items.append(field->itemText(i));
    return items;
}

void ComboHistory::SetItems(QComboBox *field, const QStringList &items)
{
    const QString text = field->currentText();
    field->clear();
    field->addItems(items);
    field->setCurrentIndex(-1);
    field->setEditText(text);
}

bool ComboHistory::InsertRecentEntry(QComboBox *field, const QString &text, int limit,
                                     Qt::CaseSensitivity entryCase)
{
    QStringList history = Items(field);
    QString fieldText;
    // The name is qualified because an unqualified lookup would find this class's own overloads.
    // When the list form gives false, the box is left untouched.
    if (!::quarrix::InsertRecentEntry(history, text, limit, &fieldText, entryCase))
        return false;
    field->clear();
    field->addItems(history);
    field->setCurrentIndex(history.isEmpty() ? -1 : 0);
    field->setEditText(fieldText);
    return true;
}

bool ComboHistory::InsertRecentEntry(QComboBox *field, int limit, Qt::CaseSensitivity entryCase)
{
    return InsertRecentEntry(field, field->currentText(), limit, entryCase);
}

bool ComboHistory::RemoveEntry(QComboBox *field, const QString &text)
{
    // A match of the same case is preferred. A case-insensitive match is taken only when there is
    // none.
    int index = field->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        index = field->findText(text, Qt::MatchFixedString);
    if (index < 0)
        return false;
    const QString fieldText = field->currentText();
    field->removeItem(index);
    field->setEditText(fieldText);
    return true;
}

// Removing the current item would make the combo box show another item's text (or
// none), so the text is put back.
void ComboHistory::KeepFirst(QComboBox *field, int count)
{
    const QString fieldText = field->currentText();
    // Each pass removes the item at index count as the next one slides down: five items with count
    // 3 lose index 3 twice.
    while (field->count() > count)
        field->removeItem(count);
    field->setEditText(fieldText);
}

} // namespace quarrix
