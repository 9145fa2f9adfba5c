#pragma once

#include "core/langtype.h"
#include "settings/controlstatestore.h"
#include "settings/registryhive.h"
#include "settings/registrykeytools.h"
#include "settings/registrytypes.h"
#include "settings/stringscrambler.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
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

/// The settings store: named, typed values below one key of a root key's hive.
///
/// Values are named by value paths (subkey names and a value name joined by "\",
/// relative to Key). Every operation opens its own handle on the hive, does one thing
/// and closes it, so nothing is cached and every read sees the store as it is now.
/// Values pass in and out as QVariant: empty, Boolean, integers, double, TCurrency,
/// QDateTime or string. With an empty Key the operations on the store do nothing.
///
/// This class keeps the values themselves; it offers the control-state operations of
/// TControlStateStore and the key tools of TRegistryKeyTools (Search, the key content
/// files, the registration file export) as its own, so one object serves every caller.
class TKelRegistryEnhanced : public TControlStateStore, public TRegistryKeyTools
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

    /// Path rules: the absolute form of a key argument ("" for empty or "\", else one
    /// trailing "\" removed and a leading one ensured).
    static QString KeyForm(const QString &AKey);
    /// The absolute key part of a value path ("" when it names no subkey).
    static QString KeyPartOf(const QString &AValue);
    /// The value name of a value path.
    static QString ValueNameOf(const QString &AValue);

    /// Where the store's keys lie, for the store's helper classes: a new handle on the
    /// root's hive; keys opened with the store's access; the absolute paths of the store
    /// key, of the key that holds a value and of a subkey argument.
    std::unique_ptr<RegistryHive> NewHandle() const;
    std::optional<RegistryKey> OpenKey(RegistryHive &hive, const QString &path, bool create) const;
    QString StoreKey() const { return KeyForm(FKey); }
    QString KeyOfValue(const QString &AValue) const { return StoreKey() + KeyPartOf(AValue); }
    QString KeyOfSubKey(const QString &ASubKey) const { return StoreKey() + KeyForm(ASubKey); }
    std::optional<RegistryKey> OpenSubKey(RegistryHive &hive, const QString &ASubKey,
                                          bool create) const
    {
        return OpenKey(hive, KeyOfSubKey(ASubKey), create);
    }

private:
    using NameList = QStringList (RegistryHive::*)(const RegistryKey &);

    void RaiseUnknownDataType() const;
    void WriteOtherKind(RegistryHive &hive, const RegistryKey &key, const QString &name,
                        const QVariant &data);
    std::optional<RegistryValue> ReadStoredValue(const QString &AValue) const;
    std::optional<QVariant> DecodeValue(const RegistryValue &value, const QString &name,
                                        bool binaryAsSize) const;
    QVariant ReadString(const RegistryValue &value, const QString &name) const;
    QVariant ReadBinary(const QByteArray &data, bool binaryAsSize) const;
    void ListNames(const QString &ASubKey, NameList names, QStringList &AList) const;
    int CountNames(const QString &ASubKey, NameList names) const;
    bool CopyOrMoveKey(const QString &OldKey, const QString &NewKey, bool deleteSource);

    TAccess FAccess = kAllAccess;
    TBinaryType FBinaryType = btNone;
    QString FKey;
    TLangType FLangType = ltEnglish;
    TRootKey FRootKey = hkCurrentUser;
    TStringScrambler FScrambler;
    bool FRaiseExceptions = false;
};

} // namespace quarrix
