#pragma once

#include "core/langtype.h"
#include "search/kelbreakapart.h"
#include "settings/controlstate.h"
#include "settings/registryhive.h"
#include "settings/registrytypes.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

namespace quarrix {

/// How strings and values of kinds without a stored type of their own are written and
/// read.
enum TBinaryType
{
    btNone,
    btEncryptString,
    btExpandString,
    btBinary32BitMax,
    btBinary32BitMin
};

/// What Search compares: value names, data texts, either, or subkey names.
enum TSearchOption
{
    opValue,
    opData,
    opValueData,
    opKey
};

/// The settings store: named, typed values below one key of a root key's hive.
///
/// Values are named by value paths (subkey names and a value name joined by "\",
/// relative to Key). Every operation opens its own handle on the hive, does one thing
/// and closes it, so nothing is cached and every read sees the store as it is now.
/// Values pass in and out as QVariant: empty, Boolean, integers, double, TCurrency,
/// QDateTime or string. With an empty Key the operations on the store do nothing.
class TKelRegistryEnhanced
{
public:
    TKelRegistryEnhanced();
    ~TKelRegistryEnhanced();
    TKelRegistryEnhanced(const TKelRegistryEnhanced &) = delete;
    TKelRegistryEnhanced &operator=(const TKelRegistryEnhanced &) = delete;

    TAccess Access() const { return FAccess; }
    void SetAccess(TAccess value) { FAccess = value; }
    TBinaryType BinaryType() const { return FBinaryType; }
    void SetBinaryType(TBinaryType value) { FBinaryType = value; }
    const QString &Key() const { return FKey; }
    void SetKey(const QString &value) { FKey = value; }
    TLangType LangType() const { return FLangType; }
    /// Also chooses the language of the messages of every instance.
    void SetLangType(TLangType value);
    TRootKey RootKey() const { return FRootKey; }
    void SetRootKey(TRootKey value) { FRootKey = value; }
    bool RaiseExceptions() const { return FRaiseExceptions; }
    void SetRaiseExceptions(bool value) { FRaiseExceptions = value; }
    /// Hits of the last Search.
    const QStringList &EntriesFound() const { return FEntriesFound; }

    bool KeyExists(const QString &ASubKey);
    bool ValueExists(const QString &AValue);
    void SetValue(const QString &AValue, const QVariant &AValueData);
    void SetTypedValue(const QString &AValue, const QVariant &AValueData, TBinaryType ABinaryType);
    QVariant GetValue(const QString &AValue);
    QVariant GetTypedValue(const QString &AValue, TBinaryType ABinaryType);
    QVariant GetValueDefault(const QString &AValue, const QVariant &AValueDataDefault);
    QVariant GetTypedValueDefault(const QString &AValue, const QVariant &AValueDataDefault,
                                  TBinaryType ABinaryType);
    void GetValueNames(const QString &ASubKey, QStringList &AList);
    int CountValueNames(const QString &ASubKey);
    void GetSubKeys(const QString &ASubKey, QStringList &AList);
    int CountSubKeys(const QString &ASubKey);
    bool DeleteKey(const QString &AKey);
    bool DeleteValue(const QString &AValue);
    bool CopyKey(const QString &OldKey, const QString &NewKey);
    bool RenameKey(const QString &OldKey, const QString &NewKey);
    bool CopyValue(const QString &OldValue, const QString &NewValue);
    bool RenameValue(const QString &OldValue, const QString &NewValue);
    void SetEncryptionParameters(const QString &ABaseKey, int ADecryptKey);

    /// Control state, on plain data (the widgets' adapters live with the windows).
    /// A font, a placement and column widths are one string value each (value paths);
    /// a check list, a menu and a history list are a key each (subkeys).
    void SetFont(const QString &AValue, const TFontInfo &AFont);
    /// Applies a stored, non-empty font text; throws EConvertError when it is malformed.
    TFontInfo &GetFont(const QString &AValue, TFontInfo &AFont);
    void SetListViewInfo(const QString &AValue, const QList<int> &AColumnWidths);
    void GetListViewInfo(const QString &AValue, QList<int> &AColumnWidths);
    void ImportListViewInfo(const QString &ASubKey, const QString &AValue, bool DeleteSubKey);
    void SetFormInfo(const QString &AValue, const TFormPlacement &AForm);
    /// Applies a stored placement; a missing key or empty value centres the form on a
    /// screen of the given size when CenterDefault.
    void GetFormInfo(const QString &AValue, TFormPlacement &AForm, bool CenterDefault,
                     const QSize &AScreen);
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

    /// Fills EntriesFound with the paths of the values (or, with opKey, the subkeys) of
    /// the start key whose name or data text contains AString, ASCII case ignored; all
    /// of them when AString is empty; the subkeys' too when Recursive.
    void Search(const QString &ASubKey, const QString &AString, TSearchOption ASearchOption,
                bool Recursive);
    /// Writes one line per value of the start key: name, ABreakString, data text.
    void SaveKeyContentToFile(const QString &ASubKey, const QString &AFilename,
                              const QString &ABreakString);
    /// Writes the lines of a key content file with exactly two items as string values.
    void LoadKeyContentFromFile(const QString &ASubKey, const QString &AFilename,
                                const QString &ABreakString);
    /// Writes the start key's tree as a registration file (REGEDIT4); returns whether
    /// the file was written.
    bool ExportKeyToRegFile(const QString &ASubKey, const QString &AFileName);

    /// Path rules: the absolute form of a key argument ("" for empty or "\", else one
    /// trailing "\" removed and a leading one ensured).
    static QString KeyForm(const QString &AKey);
    /// The absolute key part of a value path ("" when it names no subkey).
    QString KeyPartOf(const QString &AValue);
    /// The value name of a value path.
    QString ValueNameOf(const QString &AValue);

private:
    std::unique_ptr<RegistryHive> NewHandle() const;
    std::optional<RegistryKey> OpenKey(RegistryHive &hive, const QString &path, bool create) const;
    QString StoreKey() const { return KeyForm(FKey); }
    QString KeyOfValue(const QString &AValue) { return StoreKey() + KeyPartOf(AValue); }
    QString KeyOfSubKey(const QString &ASubKey) const { return StoreKey() + KeyForm(ASubKey); }
    void RaiseUnknownDataType() const;
    void WriteOtherKind(RegistryHive &hive, const RegistryKey &key, const QString &name,
                        const QVariant &data);
    QVariant ReadString(const RegistryValue &value, const QString &name) const;
    bool CopyOrMoveKey(const QString &OldKey, const QString &NewKey, bool deleteSource);
    void WriteString(const QString &AValue, const QString &text);
    QString ReadStringOrEmpty(const QString &AValue);
    QString ReadStringOrEmpty(RegistryHive &hive, const RegistryKey &key,
                              const QString &name) const;
    qint32 ReadCount(RegistryHive &hive, const RegistryKey &key) const;
    RegistryKey RecreateKey(RegistryHive &hive, const QString &ASubKey);
    void SearchKey(RegistryHive &hive, const QString &path, const QString &lowered, bool anything,
                   TSearchOption option, bool recursive);
    QString ExportKey(RegistryHive &hive, const QString &path) const;
    QString Scramble(const QString &text) const;
    std::optional<QString> Unscramble(const QString &text) const;

    TAccess FAccess = kAllAccess;
    QString FBaseKey;
    TBinaryType FBinaryType = btNone;
    int FDecryptKey = 0;
    QString FKey;
    TLangType FLangType = ltEnglish;
    TRootKey FRootKey = hkCurrentUser;
    TKelBreakApart FSplitter;
    QStringList FEntriesFound;
    bool FRaiseExceptions = false;
    std::array<char, 2048> FBuffer{};
};

} // namespace quarrix
