#include "settings/controlstatestore.h"

#include "core/exception.h"
#include "settings/controlstatetext.h"
#include "settings/kelregistryenhanced.h"
#include "settings/registrydata.h"
#include "settings/registryexception.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

bool TControlStateStore::NoStore() const
{
    return m_store.Key().isEmpty();
}

void TControlStateStore::WriteString(const QString &AValue, const QString &text)
{
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    const RegistryKey key = *m_store.OpenKey(*hive, m_store.KeyOfValue(AValue), true);
    hive->WriteValue(key, TKelRegistryEnhanced::ValueNameOf(AValue),
                     {kRegSz, RegistryData::FromString(text)});
}

// A missing value reads as the empty text; a value of another type than a string is a
// registry error, as a string read of it is.
QString TControlStateStore::ReadStringOrEmpty(RegistryHive &hive, const RegistryKey &key,
                                              const QString &name)
{
    const std::optional<RegistryValue> value = hive.ReadValue(key, name);
    if (!value)
        return {};
    if (value->type != kRegSz && value->type != kRegExpandSz)
        throw ERegistryException(u"Invalid data type for '%1'"_s.arg(name));
    return RegistryData::ToString(value->data);
}

QString TControlStateStore::ReadStringOrEmpty(const QString &AValue)
{
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    const std::optional<RegistryKey> key =
        m_store.OpenKey(*hive, m_store.KeyOfValue(AValue), false);
    return key ? ReadStringOrEmpty(*hive, *key, TKelRegistryEnhanced::ValueNameOf(AValue))
               : QString();
}

qint32 TControlStateStore::ReadCount(RegistryHive &hive, const RegistryKey &key)
{
    const std::optional<RegistryValue> value = hive.ReadValue(key, u"Count"_s);
    const std::optional<qint32> count =
        value && value->type == kRegDword ? RegistryData::ToDword(value->data) : std::nullopt;
    if (!count)
        throw ERegistryException(u"Failed to get data for 'Count'"_s);
    return *count;
}

QStringList TControlStateStore::ReadItems(RegistryHive &hive, const RegistryKey &key)
{
    QStringList items;
    const qint32 count = ReadCount(hive, key);
    for (qint32 i = 0; i < count; ++i)
        items.append(ReadStringOrEmpty(hive, key, u"Item%1"_s.arg(i)));
    return items;
}

void TControlStateStore::WriteItems(RegistryHive &hive, const RegistryKey &key,
                                    const QStringList &items, const std::optional<QString> &text)
{
    hive.WriteValue(key, u"Count"_s,
                    {kRegDword, RegistryData::FromDword(static_cast<qint32>(items.size()))});
    if (text)
        hive.WriteValue(key, u"Text"_s, {kRegSz, RegistryData::FromString(*text)});
    for (qsizetype i = 0; i < items.size(); ++i)
        hive.WriteValue(key, u"Item%1"_s.arg(i), {kRegSz, RegistryData::FromString(items[i])});
}

// Deleting first guarantees that no item of an older, longer list survives.
RegistryKey TControlStateStore::RecreateKey(RegistryHive &hive, const QString &ASubKey)
{
    if (const std::optional<RegistryKey> store = m_store.OpenKey(hive, m_store.StoreKey(), false);
        store && !RegistryHive::SplitPath(ASubKey).isEmpty())
        IgnoreResult(hive.DeleteKey(*store, ASubKey), "a key that is not there needs no deleting");
    return *m_store.OpenSubKey(hive, ASubKey, true);
}

void TControlStateStore::SetFont(const QString &AValue, const TFontInfo &AFont)
{
    if (!NoStore())
        WriteString(AValue, TControlStateText::FontText(AFont));
}

TFontInfo &TControlStateStore::GetFont(const QString &AValue, TFontInfo &AFont)
{
    if (NoStore())
        return AFont;
    const QString text = ReadStringOrEmpty(AValue);
    if (!text.isEmpty())
        TControlStateText::ApplyFontText(text, AFont);
    return AFont;
}

void TControlStateStore::SetListViewInfo(const QString &AValue, const QList<int> &AColumnWidths)
{
    if (!NoStore())
        WriteString(AValue, TControlStateText::ColumnWidthsText(AColumnWidths));
}

void TControlStateStore::GetListViewInfo(const QString &AValue, QList<int> &AColumnWidths)
{
    if (NoStore())
        return;
    const QString text = ReadStringOrEmpty(AValue);
    if (!text.isEmpty())
        TControlStateText::ApplyColumnWidthsText(text, AColumnWidths);
}

void TControlStateStore::ImportListViewInfo(const QString &ASubKey, const QString &AValue,
                                            bool DeleteSubKey)
{
    if (NoStore() || !m_store.KeyExists(ASubKey))
        return;
    const QString sizes =
        m_store.GetValueDefault(ASubKey + u"\\Columns\\Sizes"_s, QString()).toString();
    if (DeleteSubKey)
        IgnoreResult(m_store.DeleteKey(ASubKey),
                     "an old layout left behind is imported again, to the same result");
    m_store.SetValue(AValue, TControlStateText::ImportedColumnWidths(sizes));
}

void TControlStateStore::SetFormInfo(const QString &AValue, const TFormPlacement &AForm)
{
    if (!NoStore())
        WriteString(AValue, TControlStateText::PlacementText(AForm));
}

void TControlStateStore::GetFormInfo(const QString &AValue, TFormPlacement &AForm,
                                     bool CenterDefault, const QSize &AScreen)
{
    if (NoStore())
        return;
    const QString text = ReadStringOrEmpty(AValue);
    if (!text.isEmpty()) {
        IgnoreResult(TControlStateText::ApplyPlacementText(text, AForm),
                     "a text without exactly five items leaves the placement as it is");
    } else if (CenterDefault) {
        AForm.Left = (AScreen.width() - AForm.Width) / 2;
        AForm.Top = (AScreen.height() - AForm.Height) / 2;
    }
}

void TControlStateStore::ImportFormInfo(const QString &ASubKey, const QString &AValue,
                                        bool DeleteSubKey)
{
    if (NoStore() || !m_store.KeyExists(ASubKey))
        return;
    auto read = [&](const QString &name, const QString &fallback) {
        return m_store.GetValueDefault(ASubKey + u'\\' + name, fallback).toString();
    };
    const QString text = TControlStateText::ImportedPlacement(
        read(u"Height"_s, u"0"_s), read(u"Left"_s, u"0"_s), read(u"Top"_s, u"0"_s),
        read(u"Width"_s, u"0"_s), read(u"WindowState"_s, u"1"_s));
    if (DeleteSubKey)
        IgnoreResult(m_store.DeleteKey(ASubKey),
                     "an old layout left behind is imported again, to the same result");
    m_store.SetValue(AValue, text);
}

void TControlStateStore::SetCheckListBox(const QString &ASubKey,
                                         const QList<TCheckListItem> &AItems)
{
    if (NoStore())
        return;
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    const RegistryKey key = RecreateKey(*hive, ASubKey);
    for (const TCheckListItem &item : AItems)
        hive->WriteValue(key, item.Text, {kRegDword, RegistryData::FromDword(item.Checked)});
}

QList<TCheckListItem> &TControlStateStore::GetCheckListBox(const QString &ASubKey,
                                                           QList<TCheckListItem> &AItems,
                                                           bool CheckAllFirstTime)
{
    if (NoStore())
        return AItems;
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    const std::optional<RegistryKey> key = m_store.OpenSubKey(*hive, ASubKey, false);
    if (!key) {
        if (CheckAllFirstTime) {
            for (TCheckListItem &item : AItems)
                item.Checked = true;
        }
        return AItems;
    }
    AItems.clear();
    for (const QString &name : hive->ValueNames(*key)) {
        const std::optional<RegistryValue> value = hive->ReadValue(*key, name);
        const std::optional<qint32> checked =
            value && value->type == kRegDword ? RegistryData::ToDword(value->data) : std::nullopt;
        AItems.append({name, checked.value_or(0) != 0});
    }
    return AItems;
}

void TControlStateStore::SetMenu(const QString &ASubKey, const QStringList &ACaptions)
{
    if (NoStore())
        return;
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    WriteItems(*hive, RecreateKey(*hive, ASubKey), ACaptions, std::nullopt);
}

QStringList &TControlStateStore::GetMenu(const QString &ASubKey, QStringList &ACaptions)
{
    if (NoStore())
        return ACaptions;
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    if (const std::optional<RegistryKey> key = m_store.OpenSubKey(*hive, ASubKey, false)) {
        ACaptions.clear();
        ACaptions = ReadItems(*hive, *key);
    }
    return ACaptions;
}

void TControlStateStore::SetComboBox(const QString &ASubKey, const THistoryList &AComboBox,
                                     bool ShowText)
{
    if (NoStore())
        return;
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    WriteItems(*hive, RecreateKey(*hive, ASubKey), AComboBox.Items,
               ShowText ? AComboBox.Text : QString());
}

THistoryList &TControlStateStore::GetComboBox(const QString &ASubKey, THistoryList &AComboBox,
                                              bool ShowText)
{
    if (NoStore())
        return AComboBox;
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    if (const std::optional<RegistryKey> key = m_store.OpenSubKey(*hive, ASubKey, false)) {
        AComboBox.Items.clear();
        AComboBox.Text = ShowText ? ReadStringOrEmpty(*hive, *key, u"Text"_s) : QString();
        AComboBox.Items = ReadItems(*hive, *key);
    }
    return AComboBox;
}

} // namespace quarrix
