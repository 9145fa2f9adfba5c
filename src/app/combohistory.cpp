/*
 * Keeps an editable combo box's drop-down list as a history of recent entries, rewriting its items
 * while keeping the text being edited.
 */
#include "app/combohistory.h"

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
    // Index -1 keeps the rebuilt list from selecting its first item, which would overwrite the
    // edit text restored on the next line.
    field->setCurrentIndex(-1);
    field->setEditText(text);
}

bool ComboHistory::InsertRecentEntry(QComboBox *field, const QString &text, int limit)
{
    QStringList history = Items(field);
    QString fieldText;
    // The shared history rule decides where the entry goes and what the field shows; when it
    // returns false, the field is left untouched.
    if (!::quarrix::InsertRecentEntry(history, text, limit, &fieldText))
        return false;
    field->clear();
    field->addItems(history);
    field->setCurrentIndex(history.isEmpty() ? -1 : 0);
    field->setEditText(fieldText);
    return true;
}

bool ComboHistory::InsertRecentEntry(QComboBox *field, int limit)
{
    return InsertRecentEntry(field, field->currentText(), limit);
}

bool ComboHistory::RemoveEntry(QComboBox *field, const QString &text)
{
    // MatchFixedString compares without regard to case, so removing "Foo" also removes an entry
    // "foo".
    const int index = field->findText(text, Qt::MatchFixedString);
    if (index < 0)
        return false;
    const QString fieldText = field->currentText();
    field->removeItem(index);
    field->setEditText(fieldText);
    return true;
}

} // namespace quarrix
