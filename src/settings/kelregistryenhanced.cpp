#include "settings/kelregistryenhanced.h"

#include "core/exception.h"
#include "platform/codepage.h"
#include "settings/currency.h"
#include "settings/eregistryenhanced.h"
#include "settings/registrydata.h"
#include "settings/registryexception.h"
#include "settings/sqliteregistryhive.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

enum class VariantKind
{
    Integer,
    Boolean,
    Double,
    Currency,
    DateTime,
    String,
    NarrowString,
    Other
};

VariantKind KindOf(const QVariant &data)
{
    if (!data.isValid())
        return VariantKind::Other;
    switch (data.typeId()) {
    case QMetaType::Bool:
        return VariantKind::Boolean;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return VariantKind::Integer;
    case QMetaType::Double:
        return VariantKind::Double;
    case QMetaType::QDateTime:
        return VariantKind::DateTime;
    case QMetaType::QString:
        return VariantKind::String;
    case QMetaType::QByteArray:
        return VariantKind::NarrowString;
    default:
        break;
    }
    if (data.metaType() == QMetaType::fromType<TCurrency>())
        return VariantKind::Currency;
    return VariantKind::Other;
}

// Integers wider than 32 bits keep their low 32 bits, as a conversion to a 32-bit
// signed integer does.
qint32 ToInt32(qint64 value)
{
    return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(value)));
}

QByteArray EightBytes(quint64 bits)
{
    QByteArray data(8, Qt::Uninitialized);
    qToLittleEndian<quint64>(bits, data.data());
    return data;
}

// A date-time as days since 30 December 1899 with the time of day as fraction; before
// that day the fraction still counts forwards, so it is subtracted from the negative
// day number.
double DaysSince1899(const QDateTime &dateTime)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// Sets the binary type for the length of one call, and back to btNone however it ends.
class TypedCall
{
public:
    TypedCall(TKelRegistryEnhanced &store, TBinaryType type) : m_store(store)
    {
        m_store.SetBinaryType(type);
    }
    ~TypedCall() { m_store.SetBinaryType(btNone); }
    TypedCall(const TypedCall &) = delete;
    TypedCall &operator=(const TypedCall &) = delete;

private:
    TKelRegistryEnhanced &m_store;
};

} // namespace

TKelRegistryEnhanced::TKelRegistryEnhanced() : TControlStateStore(*this), TRegistryKeyTools(*this)
{
    SetLangType(ltEnglish);
}

TKelRegistryEnhanced::~TKelRegistryEnhanced() = default;

void TKelRegistryEnhanced::SetLangType(TLangType value)
{
    FLangType = value;
    ERegistryEnhanced::SetMessageLanguage(value);
}

QString TKelRegistryEnhanced::KeyForm(const QString &AKey)
{
    if (AKey.isEmpty() || AKey == u"\\"_s)
        return {};
    QString form = AKey.endsWith(u'\\') ? AKey.chopped(1) : AKey;
    if (!form.startsWith(u'\\'))
        form.prepend(u'\\');
    return form;
}

QString TKelRegistryEnhanced::KeyPartOf(const QString &AValue)
{
    QStringList names = RegistryHive::SplitPath(AValue);
    if (names.size() < 2)
        return {};
    names.removeLast();
    return u"\\"_s + names.join(u'\\');
}

QString TKelRegistryEnhanced::ValueNameOf(const QString &AValue)
{
    const QStringList names = RegistryHive::SplitPath(AValue);
    return names.size() < 2 ? AValue : names.last();
}

std::unique_ptr<RegistryHive> TKelRegistryEnhanced::NewHandle() const
{
    return SqliteRegistryHive::OpenRoot(FRootKey);
}

std::optional<RegistryKey> TKelRegistryEnhanced::OpenKey(RegistryHive &hive, const QString &path,
                                                         bool create) const
{
    return hive.OpenKey(path, AccessMask(FAccess), create);
}

void TKelRegistryEnhanced::RaiseUnknownDataType() const
{
    if (FRaiseExceptions)
        throw ERegistryEnhanced::UnknownDataType();
}

bool TKelRegistryEnhanced::KeyExists(const QString &ASubKey)
{
    return NewHandle()->KeyExists(KeyOfSubKey(ASubKey));
}

bool TKelRegistryEnhanced::ValueExists(const QString &AValue)
{
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(AValue), false);
    return key && hive->QueryValue(*key, ValueNameOf(AValue)).has_value();
}

void TKelRegistryEnhanced::SetValue(const QString &AValue, const QVariant &AValueData)
{
    if (FKey.isEmpty())
        return;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const RegistryKey key = *OpenKey(*hive, KeyOfValue(AValue), true);
    const QString name = ValueNameOf(AValue);
    switch (KindOf(AValueData)) {
    case VariantKind::Integer:
        hive->WriteValue(key, name,
                         {kRegDword, RegistryData::FromDword(ToInt32(AValueData.toLongLong()))});
        break;
    case VariantKind::Boolean:
        hive->WriteValue(key, name, {kRegDword, RegistryData::FromDword(AValueData.toBool())});
        break;
    case VariantKind::Double:
        hive->WriteValue(key, name,
                         {kRegBinary, EightBytes(std::bit_cast<quint64>(AValueData.toDouble()))});
        break;
    case VariantKind::Currency:
        hive->WriteValue(
            key, name,
            {kRegBinary, EightBytes(quint64(AValueData.value<TCurrency>().tenThousandths))});
        break;
    case VariantKind::DateTime:
        hive->WriteValue(key, name,
                         {kRegBinary, EightBytes(std::bit_cast<quint64>(
                                          DaysSince1899(AValueData.toDateTime())))});
        break;
    case VariantKind::String:
    case VariantKind::NarrowString: {
        // A narrow string is text in the ANSI code page, decoded without loss.
        const QString text = KindOf(AValueData) == VariantKind::NarrowString
                                 ? platform::AnsiDecode(AValueData.toByteArray())
                                 : AValueData.toString();
        hive->WriteValue(key, name,
                         {kRegSz, RegistryData::FromString(FBinaryType == btEncryptString
                                                               ? FScrambler.Scramble(text)
                                                               : text)});
        break;
    }
    case VariantKind::Other:
        WriteOtherKind(*hive, key, name, AValueData);
        break;
    }
}

// Values of kinds without a stored type of their own (empty, single-precision, 64-bit
// unsigned, and anything else) are written by the binary type.
void TKelRegistryEnhanced::WriteOtherKind(RegistryHive &hive, const RegistryKey &key,
                                          const QString &name, const QVariant &data)
{
    switch (FBinaryType) {
    case btExpandString:
        hive.WriteValue(key, name, {kRegExpandSz, RegistryData::FromString(data.toString())});
        return;
    case btBinary32BitMax:
    case btBinary32BitMin: {
        // An empty value counts as 0; a value with no number form cannot be kept.
        bool ok = !data.isValid();
        const qint64 number = data.isValid() ? data.toLongLong(&ok) : 0;
        if (!ok) {
            RaiseUnknownDataType();
            return;
        }
        const QByteArray bytes = RegistryData::FromDword(ToInt32(number));
        hive.WriteValue(key, name,
                        {kRegBinary, FBinaryType == btBinary32BitMax ? bytes : bytes.first(1)});
        return;
    }
    case btEncryptString:
        return; // only strings are scrambled; other kinds are not written in this mode
    case btNone:
        RaiseUnknownDataType();
        return;
    }
}

void TKelRegistryEnhanced::SetTypedValue(const QString &AValue, const QVariant &AValueData,
                                         TBinaryType ABinaryType)
{
    TypedCall typed(*this, ABinaryType);
    SetValue(AValue, AValueData);
}

QVariant TKelRegistryEnhanced::ReadString(const RegistryValue &value, const QString &name) const
{
    const QString text = RegistryData::ToString(value.data);
    if (value.type != kRegSz || FBinaryType != btEncryptString)
        return text;
    const std::optional<QString> plain = FScrambler.Unscramble(text);
    if (!plain)
        throw ERegistryException(
            u"The scrambled text of the value '%1' does not decode"_s.arg(name));
    return *plain;
}

// Only the first four bytes of binary data are ever looked at, and never past the
// data's end: shorter data counts as padded with zero bytes.
QVariant TKelRegistryEnhanced::ReadBinary(const QByteArray &data, bool binaryAsSize) const
{
    if (binaryAsSize)
        return ToInt32(data.size());
    std::array<char, 4> head{};
    std::memcpy(head.data(), data.constData(), std::min<size_t>(size_t(data.size()), head.size()));
    if (FBinaryType == btBinary32BitMax)
        return qFromLittleEndian<qint32>(head.data());
    if (FBinaryType == btBinary32BitMin)
        return QVariant::fromValue<quint8>(quint8(head[0]));
    return {};
}

// The one decoding of stored data for GetValue and GetValueDefault: nothing for a type
// the store does not read; a registry error for data that does not decode.
std::optional<QVariant> TKelRegistryEnhanced::DecodeValue(const RegistryValue &value,
                                                          const QString &name,
                                                          bool binaryAsSize) const
{
    switch (value.type) {
    case kRegSz:
    case kRegExpandSz:
        return ReadString(value, name);
    case kRegDword:
        if (const std::optional<qint32> number = RegistryData::ToDword(value.data))
            return *number;
        throw ERegistryException(u"The DWORD value '%1' is not four bytes long"_s.arg(name));
    case kRegBinary:
        return ReadBinary(value.data, binaryAsSize);
    default:
        return std::nullopt;
    }
}

std::optional<RegistryValue> TKelRegistryEnhanced::ReadStoredValue(const QString &AValue) const
{
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(AValue), false);
    if (!key)
        return std::nullopt;
    return hive->ReadValue(*key, ValueNameOf(AValue));
}

QVariant TKelRegistryEnhanced::GetValue(const QString &AValue)
{
    if (FKey.isEmpty())
        return {};
    const std::optional<RegistryValue> value = ReadStoredValue(AValue);
    if (!value)
        return {};
    const std::optional<QVariant> decoded = DecodeValue(*value, ValueNameOf(AValue), false);
    if (!decoded)
        RaiseUnknownDataType();
    return decoded.value_or(QVariant());
}

QVariant TKelRegistryEnhanced::GetTypedValue(const QString &AValue, TBinaryType ABinaryType)
{
    TypedCall typed(*this, ABinaryType);
    return GetValue(AValue);
}

QVariant TKelRegistryEnhanced::GetValueDefault(const QString &AValue,
                                               const QVariant &AValueDataDefault)
{
    if (FKey.isEmpty())
        return {};
    std::optional<QVariant> decoded;
    // The reads are guarded: a value that cannot be read (a registry error, data that
    // does not decode, a store that cannot be opened) counts as missing and gives the
    // default, so a damaged settings file never stops the program.
    try {
        const std::optional<RegistryValue> value = ReadStoredValue(AValue);
        if (!value)
            return AValueDataDefault;
        decoded = DecodeValue(*value, ValueNameOf(AValue), true);
    } catch (const ERegistryException &) {
        return AValueDataDefault;
    }
    if (!decoded)
        RaiseUnknownDataType();
    return decoded.value_or(AValueDataDefault);
}

QVariant TKelRegistryEnhanced::GetTypedValueDefault(const QString &AValue,
                                                    const QVariant &AValueDataDefault,
                                                    TBinaryType ABinaryType)
{
    TypedCall typed(*this, ABinaryType);
    return GetValueDefault(AValue, AValueDataDefault);
}

// Replaces the list with the names the hive lists for the key; the list is left as it
// is when the key cannot be opened.
void TKelRegistryEnhanced::ListNames(const QString &ASubKey, NameList names,
                                     QStringList &AList) const
{
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    if (const std::optional<RegistryKey> key = OpenSubKey(*hive, ASubKey, false))
        AList = (hive.get()->*names)(*key);
}

int TKelRegistryEnhanced::CountNames(const QString &ASubKey, NameList names) const
{
    QStringList list;
    ListNames(ASubKey, names, list);
    return int(list.size());
}

void TKelRegistryEnhanced::GetValueNames(const QString &ASubKey, QStringList &AList)
{
    ListNames(ASubKey, &RegistryHive::ValueNames, AList);
}

int TKelRegistryEnhanced::CountValueNames(const QString &ASubKey)
{
    return CountNames(ASubKey, &RegistryHive::ValueNames);
}

void TKelRegistryEnhanced::GetSubKeys(const QString &ASubKey, QStringList &AList)
{
    ListNames(ASubKey, &RegistryHive::SubKeyNames, AList);
}

int TKelRegistryEnhanced::CountSubKeys(const QString &ASubKey)
{
    return CountNames(ASubKey, &RegistryHive::SubKeyNames);
}

bool TKelRegistryEnhanced::DeleteKey(const QString &AKey)
{
    // An argument that names no subkey would name the store key itself; deleting every
    // setting at once is never what such a call means, so it is refused.
    if (FKey.isEmpty() || RegistryHive::SplitPath(AKey).isEmpty())
        return false;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> store = OpenKey(*hive, StoreKey(), false);
    return store && hive->DeleteKey(*store, AKey);
}

bool TKelRegistryEnhanced::DeleteValue(const QString &AValue)
{
    if (FKey.isEmpty())
        return false;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(AValue), false);
    return key && hive->DeleteValue(*key, ValueNameOf(AValue));
}

bool TKelRegistryEnhanced::CopyOrMoveKey(const QString &OldKey, const QString &NewKey,
                                         bool deleteSource)
{
    if (FKey.isEmpty() || KeyExists(NewKey))
        return false;
    {
        const std::unique_ptr<RegistryHive> hive = NewHandle();
        const std::optional<RegistryKey> store = OpenKey(*hive, StoreKey(), false);
        if (!store)
            return false;
        IgnoreResult(hive->CopyKey(*store, OldKey, NewKey, deleteSource),
                     "the result is whether the target exists afterwards");
    }
    return KeyExists(NewKey);
}

bool TKelRegistryEnhanced::CopyKey(const QString &OldKey, const QString &NewKey)
{
    return CopyOrMoveKey(OldKey, NewKey, false);
}

bool TKelRegistryEnhanced::RenameKey(const QString &OldKey, const QString &NewKey)
{
    return CopyOrMoveKey(OldKey, NewKey, true);
}

bool TKelRegistryEnhanced::CopyValue(const QString &OldValue, const QString &NewValue)
{
    if (FKey.isEmpty())
        return false;
    {
        const std::unique_ptr<RegistryHive> hive = NewHandle();
        std::optional<RegistryValue> data;
        if (const std::optional<RegistryKey> from = OpenKey(*hive, KeyOfValue(OldValue), false))
            data = hive->ReadValue(*from, ValueNameOf(OldValue));
        if (data && (data->type == kRegSz || data->type == kRegExpandSz)) {
            data->data = RegistryData::FromString(RegistryData::ToString(data->data));
        } else if (data && data->type == kRegDword) {
            if (!RegistryData::ToDword(data->data))
                throw ERegistryException(
                    u"The DWORD value '%1' is not four bytes long"_s.arg(OldValue));
        } else {
            RaiseUnknownDataType();
            data.reset();
        }
        if (data) {
            const RegistryKey to = *OpenKey(*hive, KeyOfValue(NewValue), true);
            hive->WriteValue(to, ValueNameOf(NewValue), *data);
        }
    }
    return ValueExists(NewValue);
}

bool TKelRegistryEnhanced::RenameValue(const QString &OldValue, const QString &NewValue)
{
    if (FKey.isEmpty())
        return false;
    // Key parts name one key whatever their case. Across keys an existing target stays
    // as it is, as within a key: copying onto it would leave the old value deleted and
    // nothing moved.
    if (KeyPartOf(OldValue).compare(KeyPartOf(NewValue), Qt::CaseInsensitive) != 0) {
        if (ValueExists(NewValue))
            return false;
        return CopyValue(OldValue, NewValue) && DeleteValue(OldValue);
    }
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(OldValue), false);
    if (!key)
        return false;
    const QString newName = ValueNameOf(NewValue);
    if (hive->QueryValue(*key, newName))
        return false;
    IgnoreResult(hive->RenameValue(*key, ValueNameOf(OldValue), newName),
                 "the result is whether the new name exists afterwards");
    return hive->QueryValue(*key, newName).has_value();
}

void TKelRegistryEnhanced::SetEncryptionParameters(const QString &ABaseKey, int ADecryptKey)
{
    FScrambler.SetParameters(ABaseKey, ADecryptKey);
}

} // namespace quarrix
