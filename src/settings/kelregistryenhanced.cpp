#include "settings/kelregistryenhanced.h"

#include "core/asciicase.h"
#include "core/textfile.h"
#include "platform/codepage.h"
#include "settings/controlstatetext.h"
#include "settings/currency.h"
#include "settings/eregistryenhanced.h"
#include "settings/regfileformat.h"
#include "settings/registrydata.h"
#include "settings/registryexception.h"
#include "settings/sqliteregistryhive.h"

#include <QDateTime>
#include <QtEndian>
#include <atomic>
#include <bit>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The message language is process-wide: the instance that set LangType last decides it
// for all instances.
std::atomic<TLangType> g_messageLanguage{ltEnglish};

QString CantOpenFileMessage()
{
    return g_messageLanguage == ltFrench ? u"Impossible d'ouvrir le fichier."_s
                                         : u"Can't open file."_s;
}

QString UnknownDataTypeMessage()
{
    return g_messageLanguage == ltFrench ? u"Type de donn\u00e9e inconnu."_s
                                         : u"Unknown data type."_s;
}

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

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<int> HexPair(const QString &text, qsizetype at)
{
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return high * 16 + low;
}

// At least two upper-case digits; a negative value shows its 32-bit two's complement.
QString Hex2(qint32 value)
{
    return QString::number(static_cast<quint32>(value), 16).toUpper().rightJustified(2, u'0');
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

TKelRegistryEnhanced::TKelRegistryEnhanced()
{
    SetLangType(ltEnglish);
}

TKelRegistryEnhanced::~TKelRegistryEnhanced() = default;

void TKelRegistryEnhanced::SetLangType(TLangType value)
{
    FLangType = value;
    g_messageLanguage = value;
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
    FSplitter.SetBaseString(AValue);
    FSplitter.SetBreakString(u"\\"_s);
    FSplitter.SetAllowEmptyString(false);
    FSplitter.BreakApart();
    QStringList items = FSplitter.StringList();
    if (items.size() < 2)
        return {};
    items.removeLast();
    return u"\\"_s + items.join(u'\\');
}

QString TKelRegistryEnhanced::ValueNameOf(const QString &AValue)
{
    FSplitter.SetBaseString(AValue);
    FSplitter.SetBreakString(u"\\"_s);
    FSplitter.SetAllowEmptyString(false);
    FSplitter.BreakApart();
    const QStringList &items = FSplitter.StringList();
    return items.size() < 2 ? AValue : items.last();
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
        throw ERegistryEnhanced(UnknownDataTypeMessage());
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
                         {kRegSz, RegistryData::FromString(
                                      FBinaryType == btEncryptString ? Scramble(text) : text)});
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
    const std::optional<QString> plain = Unscramble(text);
    if (!plain)
        throw ERegistryException(
            u"The scrambled text of the value '%1' does not decode"_s.arg(name));
    return *plain;
}

QVariant TKelRegistryEnhanced::GetValue(const QString &AValue)
{
    if (FKey.isEmpty())
        return {};
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(AValue), false);
    if (!key)
        return {};
    const QString name = ValueNameOf(AValue);
    const std::optional<RegistryValue> value = hive->ReadValue(*key, name);
    if (!value)
        return {};
    switch (value->type) {
    case kRegSz:
    case kRegExpandSz:
        return ReadString(*value, name);
    case kRegDword:
        if (const std::optional<qint32> number = RegistryData::ToDword(value->data))
            return *number;
        throw ERegistryException(u"The DWORD value '%1' is not four bytes long"_s.arg(name));
    case kRegBinary: {
        // Only the first 2,048 bytes ever reach the buffer; the number is taken from
        // the first four (zero-padded when shorter), the byte from the first.
        FBuffer.fill(0);
        std::memcpy(FBuffer.data(), value->data.constData(),
                    std::min<size_t>(size_t(value->data.size()), FBuffer.size()));
        if (FBinaryType == btBinary32BitMax)
            return qFromLittleEndian<qint32>(FBuffer.data());
        if (FBinaryType == btBinary32BitMin)
            return QVariant::fromValue<quint8>(quint8(FBuffer[0]));
        return {};
    }
    default:
        RaiseUnknownDataType();
        return {};
    }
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
    // The reads are guarded: a value that cannot be read (a registry error, a scrambled
    // text that does not decode, a store that cannot be opened) counts as missing and
    // gives the default.
    std::optional<RegistryValue> value;
    try {
        const std::unique_ptr<RegistryHive> hive = NewHandle();
        const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(AValue), false);
        if (!key)
            return AValueDataDefault;
        const QString name = ValueNameOf(AValue);
        value = hive->ReadValue(*key, name);
        if (!value)
            return AValueDataDefault;
        switch (value->type) {
        case kRegSz:
        case kRegExpandSz:
            return ReadString(*value, name);
        case kRegDword:
            if (const std::optional<qint32> number = RegistryData::ToDword(value->data))
                return *number;
            return AValueDataDefault;
        case kRegBinary: {
            // Longer data than the 2,048-byte buffer is never read past it: the buffer
            // gets the first 2,048 bytes and the result is the data's real size.
            const qsizetype size = value->data.size();
            std::memcpy(FBuffer.data(), value->data.constData(),
                        std::min<size_t>(size_t(size), FBuffer.size()));
            return ToInt32(size);
        }
        default:
            break;
        }
    } catch (const ERegistryException &) {
        return AValueDataDefault;
    }
    RaiseUnknownDataType();
    return AValueDataDefault;
}

QVariant TKelRegistryEnhanced::GetTypedValueDefault(const QString &AValue,
                                                    const QVariant &AValueDataDefault,
                                                    TBinaryType ABinaryType)
{
    TypedCall typed(*this, ABinaryType);
    return GetValueDefault(AValue, AValueDataDefault);
}

void TKelRegistryEnhanced::GetValueNames(const QString &ASubKey, QStringList &AList)
{
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    if (const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfSubKey(ASubKey), false))
        AList = hive->ValueNames(*key);
}

int TKelRegistryEnhanced::CountValueNames(const QString &ASubKey)
{
    QStringList names;
    GetValueNames(ASubKey, names);
    return int(names.size());
}

void TKelRegistryEnhanced::GetSubKeys(const QString &ASubKey, QStringList &AList)
{
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    if (const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfSubKey(ASubKey), false))
        AList = hive->SubKeyNames(*key);
}

int TKelRegistryEnhanced::CountSubKeys(const QString &ASubKey)
{
    QStringList names;
    GetSubKeys(ASubKey, names);
    return int(names.size());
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
        hive->CopyKey(*store, OldKey, NewKey, deleteSource);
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
    hive->RenameValue(*key, ValueNameOf(OldValue), newName);
    return hive->QueryValue(*key, newName).has_value();
}

void TKelRegistryEnhanced::SetEncryptionParameters(const QString &ABaseKey, int ADecryptKey)
{
    FBaseKey = ABaseKey;
    FDecryptKey = ADecryptKey;
}

void TKelRegistryEnhanced::WriteString(const QString &AValue, const QString &text)
{
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const RegistryKey key = *OpenKey(*hive, KeyOfValue(AValue), true);
    hive->WriteValue(key, ValueNameOf(AValue), {kRegSz, RegistryData::FromString(text)});
}

// A missing value reads as the empty text; a value of another type than a string is a
// registry error, as a string read of it is.
QString TKelRegistryEnhanced::ReadStringOrEmpty(RegistryHive &hive, const RegistryKey &key,
                                                const QString &name) const
{
    const std::optional<RegistryValue> value = hive.ReadValue(key, name);
    if (!value)
        return {};
    if (value->type != kRegSz && value->type != kRegExpandSz)
        throw ERegistryException(u"Invalid data type for '%1'"_s.arg(name));
    return RegistryData::ToString(value->data);
}

QString TKelRegistryEnhanced::ReadStringOrEmpty(const QString &AValue)
{
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(AValue), false);
    return key ? ReadStringOrEmpty(*hive, *key, ValueNameOf(AValue)) : QString();
}

qint32 TKelRegistryEnhanced::ReadCount(RegistryHive &hive, const RegistryKey &key) const
{
    const std::optional<RegistryValue> value = hive.ReadValue(key, u"Count"_s);
    const std::optional<qint32> count =
        value && value->type == kRegDword ? RegistryData::ToDword(value->data) : std::nullopt;
    if (!count)
        throw ERegistryException(u"Failed to get data for 'Count'"_s);
    return *count;
}

// Deleting first guarantees that no item of an older, longer list survives.
RegistryKey TKelRegistryEnhanced::RecreateKey(RegistryHive &hive, const QString &ASubKey)
{
    if (const std::optional<RegistryKey> store = OpenKey(hive, StoreKey(), false);
        store && !RegistryHive::SplitPath(ASubKey).isEmpty())
        hive.DeleteKey(*store, ASubKey);
    return *OpenKey(hive, KeyOfSubKey(ASubKey), true);
}

void TKelRegistryEnhanced::SetFont(const QString &AValue, const TFontInfo &AFont)
{
    if (!FKey.isEmpty())
        WriteString(AValue, TControlStateText::FontText(AFont));
}

TFontInfo &TKelRegistryEnhanced::GetFont(const QString &AValue, TFontInfo &AFont)
{
    if (FKey.isEmpty())
        return AFont;
    const QString text = ReadStringOrEmpty(AValue);
    if (!text.isEmpty())
        TControlStateText::ApplyFontText(text, AFont);
    return AFont;
}

void TKelRegistryEnhanced::SetListViewInfo(const QString &AValue, const QList<int> &AColumnWidths)
{
    if (!FKey.isEmpty())
        WriteString(AValue, TControlStateText::ColumnWidthsText(AColumnWidths));
}

void TKelRegistryEnhanced::GetListViewInfo(const QString &AValue, QList<int> &AColumnWidths)
{
    if (FKey.isEmpty())
        return;
    const QString text = ReadStringOrEmpty(AValue);
    if (!text.isEmpty())
        TControlStateText::ApplyColumnWidthsText(text, AColumnWidths);
}

void TKelRegistryEnhanced::ImportListViewInfo(const QString &ASubKey, const QString &AValue,
                                              bool DeleteSubKey)
{
    if (FKey.isEmpty() || !KeyExists(ASubKey))
        return;
    const QString sizes = GetValueDefault(ASubKey + u"\\Columns\\Sizes"_s, QString()).toString();
    if (DeleteSubKey)
        DeleteKey(ASubKey);
    SetValue(AValue, TControlStateText::ImportedColumnWidths(sizes));
}

void TKelRegistryEnhanced::SetFormInfo(const QString &AValue, const TFormPlacement &AForm)
{
    if (!FKey.isEmpty())
        WriteString(AValue, TControlStateText::PlacementText(AForm));
}

void TKelRegistryEnhanced::GetFormInfo(const QString &AValue, TFormPlacement &AForm,
                                       bool CenterDefault, const QSize &AScreen)
{
    if (FKey.isEmpty())
        return;
    QString text;
    {
        const std::unique_ptr<RegistryHive> hive = NewHandle();
        if (const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfValue(AValue), false))
            text = ReadStringOrEmpty(*hive, *key, ValueNameOf(AValue));
    }
    if (!text.isEmpty()) {
        TControlStateText::ApplyPlacementText(text, AForm);
    } else if (CenterDefault) {
        AForm.Left = (AScreen.width() - AForm.Width) / 2;
        AForm.Top = (AScreen.height() - AForm.Height) / 2;
    }
}

void TKelRegistryEnhanced::ImportFormInfo(const QString &ASubKey, const QString &AValue,
                                          bool DeleteSubKey)
{
    if (FKey.isEmpty() || !KeyExists(ASubKey))
        return;
    auto read = [&](const QString &name, const QString &fallback) {
        return GetValueDefault(ASubKey + u'\\' + name, fallback).toString();
    };
    const QString text = TControlStateText::ImportedPlacement(
        read(u"Height"_s, u"0"_s), read(u"Left"_s, u"0"_s), read(u"Top"_s, u"0"_s),
        read(u"Width"_s, u"0"_s), read(u"WindowState"_s, u"1"_s));
    if (DeleteSubKey)
        DeleteKey(ASubKey);
    SetValue(AValue, text);
}

void TKelRegistryEnhanced::SetCheckListBox(const QString &ASubKey,
                                           const QList<TCheckListItem> &AItems)
{
    if (FKey.isEmpty())
        return;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const RegistryKey key = RecreateKey(*hive, ASubKey);
    for (const TCheckListItem &item : AItems)
        hive->WriteValue(key, item.Text, {kRegDword, RegistryData::FromDword(item.Checked)});
}

QList<TCheckListItem> &TKelRegistryEnhanced::GetCheckListBox(const QString &ASubKey,
                                                             QList<TCheckListItem> &AItems,
                                                             bool CheckAllFirstTime)
{
    if (FKey.isEmpty())
        return AItems;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfSubKey(ASubKey), false);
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

void TKelRegistryEnhanced::SetMenu(const QString &ASubKey, const QStringList &ACaptions)
{
    if (FKey.isEmpty())
        return;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const RegistryKey key = RecreateKey(*hive, ASubKey);
    hive->WriteValue(key, u"Count"_s,
                     {kRegDword, RegistryData::FromDword(ToInt32(ACaptions.size()))});
    for (qsizetype i = 0; i < ACaptions.size(); ++i)
        hive->WriteValue(key, u"Item%1"_s.arg(i), {kRegSz, RegistryData::FromString(ACaptions[i])});
}

QStringList &TKelRegistryEnhanced::GetMenu(const QString &ASubKey, QStringList &ACaptions)
{
    if (FKey.isEmpty())
        return ACaptions;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfSubKey(ASubKey), false);
    if (!key)
        return ACaptions;
    ACaptions.clear();
    const qint32 count = ReadCount(*hive, *key);
    for (qint32 i = 0; i < count; ++i)
        ACaptions.append(ReadStringOrEmpty(*hive, *key, u"Item%1"_s.arg(i)));
    return ACaptions;
}

void TKelRegistryEnhanced::SetComboBox(const QString &ASubKey, const THistoryList &AComboBox,
                                       bool ShowText)
{
    if (FKey.isEmpty())
        return;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const RegistryKey key = RecreateKey(*hive, ASubKey);
    hive->WriteValue(key, u"Count"_s,
                     {kRegDword, RegistryData::FromDword(ToInt32(AComboBox.Items.size()))});
    hive->WriteValue(key, u"Text"_s,
                     {kRegSz, RegistryData::FromString(ShowText ? AComboBox.Text : QString())});
    for (qsizetype i = 0; i < AComboBox.Items.size(); ++i)
        hive->WriteValue(key, u"Item%1"_s.arg(i),
                         {kRegSz, RegistryData::FromString(AComboBox.Items[i])});
}

THistoryList &TKelRegistryEnhanced::GetComboBox(const QString &ASubKey, THistoryList &AComboBox,
                                                bool ShowText)
{
    if (FKey.isEmpty())
        return AComboBox;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfSubKey(ASubKey), false);
    if (!key)
        return AComboBox;
    AComboBox.Items.clear();
    AComboBox.Text = ShowText ? ReadStringOrEmpty(*hive, *key, u"Text"_s) : QString();
    const qint32 count = ReadCount(*hive, *key);
    for (qint32 i = 0; i < count; ++i)
        AComboBox.Items.append(ReadStringOrEmpty(*hive, *key, u"Item%1"_s.arg(i)));
    return AComboBox;
}

void TKelRegistryEnhanced::Search(const QString &ASubKey, const QString &AString,
                                  TSearchOption ASearchOption, bool Recursive)
{
    FEntriesFound.clear();
    if (FKey.isEmpty())
        return;
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    SearchKey(*hive, KeyOfSubKey(ASubKey), AsciiCase::Lower(AString), AString.isEmpty(),
              ASearchOption, Recursive);
}

void TKelRegistryEnhanced::SearchKey(RegistryHive &hive, const QString &path,
                                     const QString &lowered, bool anything, TSearchOption option,
                                     bool recursive)
{
    const std::optional<RegistryKey> key = OpenKey(hive, path, false);
    if (!key)
        return;
    const QStringList subKeys = hive.SubKeyNames(*key);
    if (option != opKey) {
        for (const QString &name : hive.ValueNames(*key)) {
            bool hit = anything;
            if (!hit && option != opData)
                hit = AsciiCase::Lower(name).contains(lowered);
            if (!hit && option != opValue) {
                const std::optional<RegistryValue> value = hive.ReadValue(*key, name);
                hit = value && AsciiCase::Lower(RegistryData::ToText(*value)).contains(lowered);
            }
            if (hit)
                FEntriesFound.append(path + u'\\' + name);
        }
    }
    for (const QString &subKey : subKeys) {
        if (option == opKey && (anything || AsciiCase::Lower(subKey).contains(lowered)))
            FEntriesFound.append(path + u'\\' + subKey);
        if (recursive)
            SearchKey(hive, path + u'\\' + subKey, lowered, anything, option, recursive);
    }
}

void TKelRegistryEnhanced::SaveKeyContentToFile(const QString &ASubKey, const QString &AFilename,
                                                const QString &ABreakString)
{
    if (FKey.isEmpty())
        return;
    TextFileContent content; // ANSI code page, CR LF after every line
    {
        const std::unique_ptr<RegistryHive> hive = NewHandle();
        const std::optional<RegistryKey> key = OpenKey(*hive, KeyOfSubKey(ASubKey), false);
        if (!key)
            return;
        for (const QString &name : hive->ValueNames(*key)) {
            const std::optional<RegistryValue> value = hive->ReadValue(*key, name);
            content.AppendLine(name + ABreakString +
                                   (value ? RegistryData::ToText(*value) : QString()),
                               LineBreak::CrLf);
        }
    }
    // A file that cannot be written is reported only when asked to; the store's callers
    // otherwise treat saving as best effort.
    if (!TextFile::Write(AFilename, content) && FRaiseExceptions)
        throw ERegistryEnhanced(CantOpenFileMessage());
}

void TKelRegistryEnhanced::LoadKeyContentFromFile(const QString &ASubKey, const QString &AFilename,
                                                  const QString &ABreakString)
{
    if (FKey.isEmpty())
        return;
    const std::optional<TextFileContent> content = TextFile::Read(AFilename);
    if (!content) {
        if (FRaiseExceptions)
            throw ERegistryEnhanced(CantOpenFileMessage());
        return;
    }
    TKelBreakApart line;
    line.SetBreakString(ABreakString);
    line.SetAllowEmptyString(true);
    const std::unique_ptr<RegistryHive> hive = NewHandle();
    for (const QString &text : content->lines) {
        line.SetBaseString(text);
        line.BreakApart();
        const QStringList &items = line.StringList();
        if (items.size() != 2)
            continue; // a data text that holds the separator does not come back
        const RegistryKey key = *OpenKey(*hive, KeyOfSubKey(ASubKey), true);
        hive->WriteValue(key, ValueNameOf(items[0]), {kRegSz, RegistryData::FromString(items[1])});
    }
}

bool TKelRegistryEnhanced::ExportKeyToRegFile(const QString &ASubKey, const QString &AFileName)
{
    if (FKey.isEmpty())
        return false;
    QString text = RegFileFormat::Header();
    {
        const std::unique_ptr<RegistryHive> hive = NewHandle();
        text += ExportKey(*hive, KeyOfSubKey(ASubKey));
    }
    // The whole file is made first and then replaces any older one at once, so a failed
    // export never leaves half a file. A file that cannot be written raises nothing;
    // the result tells callers that want to report it.
    return TextFile::WriteBytes(AFileName, platform::AnsiEncode(text));
}

QString TKelRegistryEnhanced::ExportKey(RegistryHive &hive, const QString &path) const
{
    QString text = RegFileFormat::KeySection(FRootKey, path);
    const std::optional<RegistryKey> key = OpenKey(hive, path, false);
    if (!key)
        return text;
    for (const QString &name : hive.ValueNames(*key)) {
        if (const std::optional<RegistryValue> value = hive.ReadValue(*key, name))
            text += RegFileFormat::ValueEntry(name, *value);
    }
    for (const QString &subKey : hive.SubKeyNames(*key))
        text += ExportKey(hive, path + u'\\' + subKey);
    return text;
}

// Scrambling hides a text from a casual look and nothing more: it is NOT encryption.
// Anyone with the stored text and a little patience gets the text back, with or without
// the parameters. It is kept so that values scrambled by earlier versions stay
// readable; nothing secret (passwords, keys, tokens) may ever be stored with it.
//
// The output starts with the seed as two hexadecimal digits; then for each code unit
// the running value (starting at the seed) becomes ((running + unit) mod 255) XOR the
// next character of the base key (cycling), written as two digits. An empty base key
// leaves the XOR out.
QString TKelRegistryEnhanced::Scramble(const QString &text) const
{
    QString out = Hex2(FDecryptKey);
    qint32 running = FDecryptKey;
    qsizetype position = -1;
    for (const QChar c : text) {
        int keyChar = 0;
        if (!FBaseKey.isEmpty()) {
            position = (position + 1) % FBaseKey.size();
            keyChar = FBaseKey[position].unicode();
        }
        running = ToInt32(((qint64(running) + c.unicode()) % 255) ^ keyChar);
        out += Hex2(running);
    }
    return out;
}

// The reverse of Scramble; nothing when the text is not two or more hexadecimal digits
// (a trailing odd digit is ignored).
std::optional<QString> TKelRegistryEnhanced::Unscramble(const QString &text) const
{
    if (text.size() < 2)
        return std::nullopt;
    std::optional<int> previous = HexPair(text, 0);
    if (!previous)
        return std::nullopt;
    QString out;
    qsizetype position = -1;
    for (qsizetype at = 2; at + 1 < text.size(); at += 2) {
        const std::optional<int> scrambled = HexPair(text, at);
        if (!scrambled)
            return std::nullopt;
        int keyChar = 0;
        if (!FBaseKey.isEmpty()) {
            position = (position + 1) % FBaseKey.size();
            keyChar = FBaseKey[position].unicode();
        }
        const int f = *scrambled ^ keyChar;
        const int unit = *previous < f ? f - *previous : f - *previous + 255;
        out += QChar(char16_t(unit));
        previous = scrambled;
    }
    return out;
}

} // namespace quarrix
