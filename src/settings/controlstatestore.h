#pragma once

#include "settings/controlstate.h"
#include "settings/registryhive.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace quarrix {

class TKelRegistryEnhanced;

/// The state of common controls kept in the settings store, on plain data (the
/// widgets' adapters live with the windows). A font, a placement and column widths are
/// one string value each (value paths); a check list, a menu and a history list are a
/// key each (subkeys). Like the store, it does nothing while the store's Key is empty.
class TControlStateStore
{
public:
    explicit TControlStateStore(TKelRegistryEnhanced &store) : m_store(store) {}

    void SetFont(const QString &AValue, const TFontInfo &AFont);
    /// Applies a stored, non-empty font text; throws EConvertError when it is malformed.
    TFontInfo &GetFont(const QString &AValue, TFontInfo &AFont);
    void SetListViewInfo(const QString &AValue, const QList<int> &AColumnWidths);
    void GetListViewInfo(const QString &AValue, QList<int> &AColumnWidths);
    /// Moves the widths of the older layout (ASubKey\Columns\Sizes) to AValue.
    void ImportListViewInfo(const QString &ASubKey, const QString &AValue, bool DeleteSubKey);
    void SetFormInfo(const QString &AValue, const TFormPlacement &AForm);
    /// Applies a stored placement; a missing key or empty value centres the form on a
    /// screen of the given size when CenterDefault.
    void GetFormInfo(const QString &AValue, TFormPlacement &AForm, bool CenterDefault,
                     const QSize &AScreen);
    /// Moves the placement of the older layout (separate values under ASubKey) to AValue.
    void ImportFormInfo(const QString &ASubKey, const QString &AValue, bool DeleteSubKey);
    void SetCheckListBox(const QString &ASubKey, const QList<TCheckListItem> &AItems);
    QList<TCheckListItem> &GetCheckListBox(const QString &ASubKey, QList<TCheckListItem> &AItems,
                                           bool CheckAllFirstTime);
    void SetMenu(const QString &ASubKey, const QStringList &ACaptions);
    /// Replaces the captions when the key exists; throws ERegistryException when it
    /// has no Count.
    QStringList &GetMenu(const QString &ASubKey, QStringList &ACaptions);
    void SetComboBox(const QString &ASubKey, const THistoryList &AComboBox, bool ShowText);
    /// Replaces the history when the key exists; throws ERegistryException when it has
    /// no Count.
    THistoryList &GetComboBox(const QString &ASubKey, THistoryList &AComboBox, bool ShowText);

private:
    bool NoStore() const;
    void WriteString(const QString &AValue, const QString &text);
    QString ReadStringOrEmpty(const QString &AValue);
    static QString ReadStringOrEmpty(RegistryHive &hive, const RegistryKey &key,
                                     const QString &name);
    static qint32 ReadCount(RegistryHive &hive, const RegistryKey &key);
    /// Reads Count and then Item0 ... Item<Count-1>.
    static QStringList ReadItems(RegistryHive &hive, const RegistryKey &key);
    /// Writes Count, then Text when there is one, then Item0 ... in list order.
    static void WriteItems(RegistryHive &hive, const RegistryKey &key, const QStringList &items,
                           const std::optional<QString> &text);
    RegistryKey RecreateKey(RegistryHive &hive, const QString &ASubKey);

    TKelRegistryEnhanced &m_store;
};

} // namespace quarrix
