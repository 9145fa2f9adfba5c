#include "settings/currency.h"
#include "settings/eregistryenhanced.h"
#include "settings/registryexception.h"
#include "settings/settingsfolder.h"
#include "storefixture.h"

#include <QDateTime>
#include <cstring>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

using KelRegistryEnhancedTest = test::StoreTest;

TEST(KelRegistryEnhancedPaths, KeyFormsAndValuePathsFollowThePathRules)
{
    const struct
    {
        QString argument, keyForm, keyPart, valueName;
    } cases[] = {
        {u""_s, u""_s, u""_s, u""_s},
        {u"\\"_s, u""_s, u""_s, u"\\"_s},
        {u"Version"_s, u"\\Version"_s, u""_s, u"Version"_s},
        {u"Options\\"_s, u"\\Options"_s, u""_s, u"Options\\"_s},
        {u"\\Options\\\\"_s, u"\\Options\\"_s, u""_s, u"\\Options\\\\"_s},
        {u"Options\\SortSearchResults"_s, u"\\Options\\SortSearchResults"_s, u"\\Options"_s,
         u"SortSearchResults"_s},
        {u"Options\\\\SortSearchResults"_s, u"\\Options\\\\SortSearchResults"_s, u"\\Options"_s,
         u"SortSearchResults"_s},
        {u"History Lists\\Search Directory\\Count"_s, u"\\History Lists\\Search Directory\\Count"_s,
         u"\\History Lists\\Search Directory"_s, u"Count"_s},
    };
    TKelRegistryEnhanced store;
    for (const auto &c : cases) {
        EXPECT_EQ(TKelRegistryEnhanced::KeyForm(c.argument), c.keyForm) << c.argument.toStdString();
        EXPECT_EQ(store.KeyPartOf(c.argument), c.keyPart) << c.argument.toStdString();
        EXPECT_EQ(store.ValueNameOf(c.argument), c.valueName) << c.argument.toStdString();
    }
}

TEST_F(KelRegistryEnhancedTest, EachVariantKindIsStoredAsItsType)
{
    const QDateTime noon(QDate(1900, 1, 1), QTime(12, 0));
    const struct
    {
        const char *what;
        QVariant data;
        quint32 type;
        QByteArray bytes;
    } cases[] = {
        {"int", 42, kRegDword, RegistryData::FromDword(42)},
        {"negative", -7, kRegDword, RegistryData::FromDword(-7)},
        {"unsigned", QVariant(0xFFFFFFFFu), kRegDword, RegistryData::FromDword(-1)},
        {"64-bit", QVariant(qlonglong(0x1'0000'0005)), kRegDword, RegistryData::FromDword(5)},
        {"byte", QVariant::fromValue<quint8>(200), kRegDword, RegistryData::FromDword(200)},
        {"true", true, kRegDword, RegistryData::FromDword(1)},
        {"false", false, kRegDword, RegistryData::FromDword(0)},
        {"double", 1.5, kRegBinary, QByteArray("\0\0\0\0\0\0\xF8\x3F", 8)},
        {"currency", QVariant::fromValue(TCurrency{12345}), kRegBinary,
         QByteArray("\x39\x30\0\0\0\0\0\0", 8)},
        // 2.5 days after 30 December 1899
        {"date-time", noon, kRegBinary, QByteArray("\0\0\0\0\0\0\x04\x40", 8)},
        {"string", u"caf\u00e9"_s, kRegSz, RegistryData::FromString(u"caf\u00e9"_s)},
        {"narrow string", QByteArray("caf\xC3\xA9"), kRegSz,
         RegistryData::FromString(u"caf\u00e9"_s)},
    };
    for (const auto &c : cases) {
        m_store.SetValue(u"Kinds\\v"_s, c.data);
        const std::optional<RegistryValue> stored = Stored(u"Kinds"_s, u"v"_s);
        ASSERT_TRUE(stored.has_value()) << c.what;
        EXPECT_EQ(stored->type, c.type) << c.what;
        EXPECT_EQ(stored->data, c.bytes) << c.what;
    }
}

TEST_F(KelRegistryEnhancedTest, ValuesReadBackByTheirStoredType)
{
    m_store.SetValue(u"Version"_s, u"1.2.17.0"_s);
    m_store.SetValue(u"Options\\SortSearchResults"_s, true);
    m_store.SetValue(u"Options\\RecentlyUsedFileList"_s, 5);
    Store(u"Options"_s, u"Path"_s, {kRegExpandSz, RegistryData::FromString(u"%HOME%"_s)});

    EXPECT_EQ(m_store.GetValue(u"version"_s), QVariant(u"1.2.17.0"_s));
    EXPECT_EQ(m_store.GetValue(u"Options\\\\SortSearchResults"_s), QVariant(1));
    EXPECT_EQ(m_store.GetValueDefault(u"Options\\SortSearchResults"_s, false), QVariant(1));
    EXPECT_EQ(m_store.GetValueDefault(u"\\Options\\RecentlyUsedFileList\\"_s, 9), QVariant(5));
    EXPECT_EQ(m_store.GetValue(u"Options\\Path"_s), QVariant(u"%HOME%"_s)) << "not expanded";
    EXPECT_FALSE(m_store.GetValue(u"Options\\Missing"_s).isValid());
    EXPECT_TRUE(m_store.ValueExists(u"OPTIONS\\sortsearchresults"_s));
    EXPECT_FALSE(m_store.ValueExists(u"Nowhere\\Version"_s));
}

TEST_F(KelRegistryEnhancedTest, DefaultsStandInForWhatCannotBeRead)
{
    Store(u"Options"_s, u"Multi"_s, {kRegMultiSz, QByteArray("a\0\0\0\0\0", 6)});
    Store(u"Options"_s, u"Short"_s, {kRegDword, QByteArray("\x01", 1)});
    const QVariant fallback(u"default"_s);
    for (const QString &path :
         {u"Options\\Missing"_s, u"NoKey\\Value"_s, u"Options\\Multi"_s, u"Options\\Short"_s})
        EXPECT_EQ(m_store.GetValueDefault(path, fallback), fallback) << path.toStdString();

    m_store.SetRaiseExceptions(true);
    EXPECT_EQ(m_store.GetValueDefault(u"Options\\Missing"_s, fallback), fallback);
    EXPECT_THROW(m_store.GetValueDefault(u"Options\\Multi"_s, fallback), ERegistryEnhanced);
    EXPECT_THROW(m_store.GetValue(u"Options\\Multi"_s), ERegistryEnhanced);
    EXPECT_THROW(m_store.GetValue(u"Options\\Short"_s), ERegistryException);

    // A settings file that is not a database at all reads as an empty store.
    QFile damaged(SettingsFolder::HiveFile(hkCurrentUser));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    EXPECT_EQ(m_store.GetValueDefault(u"Options\\Missing"_s, fallback), fallback);
}

TEST_F(KelRegistryEnhancedTest, BinaryDataGivesItsSizeAndNeverOverrunsTheBuffer)
{
    Store(u"Bin"_s, u"six"_s, {kRegBinary, QByteArray("\x01\x02\x03\x04\x05\x06", 6)});
    Store(u"Bin"_s, u"large"_s, {kRegBinary, QByteArray(5000, '\x7F')});
    Store(u"Bin"_s, u"two"_s, {kRegBinary, QByteArray("\xFE\x01", 2)});
    EXPECT_EQ(m_store.GetValueDefault(u"Bin\\six"_s, -1), QVariant(6));
    EXPECT_EQ(m_store.GetValueDefault(u"Bin\\large"_s, -1), QVariant(5000));
    EXPECT_FALSE(m_store.GetValue(u"Bin\\six"_s).isValid());
    EXPECT_EQ(m_store.GetTypedValue(u"Bin\\six"_s, btBinary32BitMax), QVariant(0x04030201));
    EXPECT_EQ(m_store.GetTypedValue(u"Bin\\two"_s, btBinary32BitMax), QVariant(0x01FE));
    EXPECT_EQ(m_store.GetTypedValue(u"Bin\\two"_s, btBinary32BitMin).toInt(), 0xFE);
    EXPECT_EQ(m_store.GetTypedValue(u"Bin\\large"_s, btBinary32BitMax), QVariant(0x7F7F7F7F));
}

TEST_F(KelRegistryEnhancedTest, KindsWithoutATypeFollowTheBinaryType)
{
    const QVariant single(2.5f);
    m_store.SetValue(u"Other\\none"_s, single);
    EXPECT_FALSE(Stored(u"Other"_s, u"none"_s).has_value());
    m_store.SetTypedValue(u"Other\\scrambled"_s, single, btEncryptString);
    EXPECT_FALSE(Stored(u"Other"_s, u"scrambled"_s).has_value());

    m_store.SetTypedValue(u"Other\\expand"_s, single, btExpandString);
    EXPECT_EQ(Stored(u"Other"_s, u"expand"_s)->type, kRegExpandSz);
    EXPECT_EQ(m_store.GetValue(u"Other\\expand"_s), QVariant(u"2.5"_s));

    m_store.SetTypedValue(u"Other\\max"_s, QVariant(qulonglong(0x1'2345'6789)), btBinary32BitMax);
    EXPECT_EQ(Stored(u"Other"_s, u"max"_s)->data, QByteArray("\x89\x67\x45\x23", 4));
    EXPECT_EQ(m_store.GetTypedValue(u"Other\\max"_s, btBinary32BitMax), QVariant(0x23456789));
    m_store.SetTypedValue(u"Other\\min"_s, QVariant(qulonglong(0x1FF)), btBinary32BitMin);
    EXPECT_EQ(Stored(u"Other"_s, u"min"_s)->data, QByteArray("\xFF", 1));
    EXPECT_EQ(m_store.BinaryType(), btNone);

    m_store.SetRaiseExceptions(true);
    EXPECT_THROW(m_store.SetValue(u"Other\\none"_s, single), ERegistryEnhanced);
    m_store.SetLangType(ltFrench);
    try {
        m_store.SetValue(u"Other\\none"_s, QVariant());
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryEnhanced &e) {
        EXPECT_EQ(e.Message(), u"Type de donn\u00e9e inconnu."_s);
    }
    m_store.SetLangType(ltEnglish);
}

TEST_F(KelRegistryEnhancedTest, AnEmptyKeyMakesTheStoreOperationsDoNothing)
{
    m_store.SetValue(u"Options\\X"_s, 1);
    m_store.SetKey(QString());
    m_store.SetValue(u"Y"_s, 1);
    EXPECT_FALSE(m_store.GetValueDefault(u"Software\\Norvane\\Quarrix\\Options\\X"_s, 7).isValid());
    EXPECT_FALSE(m_store.GetValue(u"Software\\Norvane\\Quarrix\\Options\\X"_s).isValid());
    EXPECT_FALSE(m_store.DeleteKey(u"Software"_s));
    EXPECT_FALSE(m_store.DeleteValue(u"Software\\Norvane\\Quarrix\\Options\\X"_s));
    EXPECT_FALSE(m_store.RenameValue(u"Software\\Norvane\\Quarrix\\Options\\X"_s, u"Z"_s));
    // Existence and listing work from the root.
    EXPECT_TRUE(m_store.KeyExists(u"Software\\Norvane\\Quarrix\\Options"_s));
    EXPECT_TRUE(m_store.ValueExists(u"Software\\Norvane\\Quarrix\\Options\\X"_s));
    EXPECT_EQ(m_store.CountSubKeys(u""_s), 1);
    EXPECT_EQ(m_store.CountValueNames(u""_s), 0);
}

TEST_F(KelRegistryEnhancedTest, ListsFollowTheHiveOrdersAndSurviveMissingKeys)
{
    for (const QString &name : {u"zeta"_s, u"Alpha"_s, u"mid"_s})
        m_store.SetValue(u"List\\"_s + name, name);
    m_store.SetValue(u"List\\b\\v"_s, 1);
    m_store.SetValue(u"List\\A\\v"_s, 1);
    QStringList names;
    m_store.GetValueNames(u"List"_s, names);
    EXPECT_EQ(names, (QStringList{u"zeta"_s, u"Alpha"_s, u"mid"_s}));
    m_store.GetSubKeys(u"\\list\\"_s, names);
    EXPECT_EQ(names, (QStringList{u"A"_s, u"b"_s}));
    m_store.GetSubKeys(u"Missing"_s, names);
    EXPECT_EQ(names, (QStringList{u"A"_s, u"b"_s})) << "left untouched";
    EXPECT_EQ(m_store.CountValueNames(u"List"_s), 3);
    EXPECT_EQ(m_store.CountSubKeys(u"Missing"_s), 0);
}

TEST_F(KelRegistryEnhancedTest, RenameValueRenamesInPlaceOrMovesAcrossKeys)
{
    m_store.SetValue(u"Options\\DisplayFileVersion"_s, 0);
    m_store.SetValue(u"Options\\DisplayFileDetails"_s, 1);
    EXPECT_FALSE(
        m_store.RenameValue(u"Options\\DisplayFileVersion"_s, u"Options\\DisplayFileDetails"_s));
    EXPECT_EQ(m_store.GetValue(u"Options\\DisplayFileVersion"_s), QVariant(0));
    EXPECT_EQ(m_store.GetValue(u"Options\\DisplayFileDetails"_s), QVariant(1));

    EXPECT_TRUE(m_store.DeleteValue(u"Options\\DisplayFileDetails"_s));
    EXPECT_TRUE(
        m_store.RenameValue(u"Options\\DisplayFileVersion"_s, u"Options\\DisplayFileDetails"_s));
    EXPECT_FALSE(m_store.ValueExists(u"Options\\DisplayFileVersion"_s));
    EXPECT_EQ(Stored(u"Options"_s, u"DisplayFileDetails"_s)->type, kRegDword);

    m_store.SetValue(u"A\\text"_s, u"moved"_s);
    EXPECT_TRUE(m_store.RenameValue(u"A\\text"_s, u"B\\C\\text2"_s));
    EXPECT_FALSE(m_store.ValueExists(u"A\\text"_s));
    EXPECT_EQ(m_store.GetValue(u"B\\C\\text2"_s), QVariant(u"moved"_s));
    EXPECT_FALSE(m_store.RenameValue(u"A\\gone"_s, u"B\\gone"_s));

    // An existing target in another key stays, and so does the source, whatever its
    // type; key parts that differ only in case name the same key.
    Store(u"A"_s, u"list"_s, {kRegMultiSz, QByteArray("a\0\0\0\0\0", 6)});
    EXPECT_FALSE(m_store.RenameValue(u"A\\list"_s, u"B\\C\\text2"_s));
    EXPECT_TRUE(m_store.ValueExists(u"A\\list"_s));
    EXPECT_EQ(m_store.GetValue(u"B\\C\\text2"_s), QVariant(u"moved"_s));
    EXPECT_TRUE(m_store.RenameValue(u"B\\C\\text2"_s, u"b\\c\\text3"_s));
    EXPECT_EQ(m_store.GetValue(u"B\\C\\text3"_s), QVariant(u"moved"_s));
}

TEST_F(KelRegistryEnhancedTest, CopyValueKeepsStringsExpandableStringsAndDwordsOnly)
{
    Store(u"From"_s, u"sz"_s, {kRegSz, RegistryData::FromString(u"text"_s)});
    Store(u"From"_s, u"expand"_s, {kRegExpandSz, RegistryData::FromString(u"%X%"_s)});
    Store(u"From"_s, u"dword"_s, {kRegDword, RegistryData::FromDword(-3)});
    Store(u"From"_s, u"binary"_s, {kRegBinary, QByteArray("ab")});
    for (const QString &name : {u"sz"_s, u"expand"_s, u"dword"_s}) {
        EXPECT_TRUE(m_store.CopyValue(u"From\\"_s + name, u"To\\"_s + name));
        EXPECT_EQ(Stored(u"To"_s, name)->type, Stored(u"From"_s, name)->type);
        EXPECT_EQ(Stored(u"To"_s, name)->data, Stored(u"From"_s, name)->data);
    }
    EXPECT_FALSE(m_store.CopyValue(u"From\\binary"_s, u"To\\binary"_s));
    m_store.SetRaiseExceptions(true);
    EXPECT_THROW(m_store.CopyValue(u"From\\binary"_s, u"To\\binary"_s), ERegistryEnhanced);
    EXPECT_THROW(m_store.CopyValue(u"From\\missing"_s, u"To\\missing"_s), ERegistryEnhanced);
}

TEST_F(KelRegistryEnhancedTest, KeysAreCopiedRenamedAndDeletedWithTheirTrees)
{
    m_store.SetValue(u"Old\\Sub\\v"_s, 1);
    m_store.SetValue(u"Taken\\w"_s, 2);
    EXPECT_FALSE(m_store.CopyKey(u"Old"_s, u"Taken"_s));
    EXPECT_FALSE(m_store.ValueExists(u"Taken\\Sub\\v"_s));
    EXPECT_TRUE(m_store.CopyKey(u"Old"_s, u"Copy\\"_s));
    EXPECT_EQ(m_store.GetValue(u"Copy\\Sub\\v"_s), QVariant(1));
    EXPECT_TRUE(m_store.RenameKey(u"Old"_s, u"New"_s));
    EXPECT_FALSE(m_store.KeyExists(u"Old"_s));
    EXPECT_EQ(m_store.GetValue(u"New\\Sub\\v"_s), QVariant(1));
    EXPECT_FALSE(m_store.RenameKey(u"Missing"_s, u"Other"_s));

    EXPECT_TRUE(m_store.DeleteKey(u"New"_s));
    EXPECT_FALSE(m_store.KeyExists(u"New\\Sub"_s));
    EXPECT_FALSE(m_store.DeleteKey(u"New"_s));
    EXPECT_FALSE(m_store.DeleteKey(u"\\"_s)) << "the store key itself is never deleted";
    EXPECT_TRUE(m_store.KeyExists(u""_s));
}

TEST_F(KelRegistryEnhancedTest, ScrambledStringsRoundTripAndAreNotReadablePlainly)
{
    m_store.SetEncryptionParameters(u"BaseKey"_s, 0x2A);
    const QString texts[] = {u"secret? no: just hidden"_s, u"\u00ff\u0001x"_s, u""_s};
    for (const QString &text : texts) {
        m_store.SetTypedValue(u"S\\v"_s, text, btEncryptString);
        EXPECT_EQ(m_store.BinaryType(), btNone);
        const QString stored = m_store.GetValue(u"S\\v"_s).toString();
        EXPECT_TRUE(stored.startsWith(u"2A"_s));
        EXPECT_EQ(stored.size(), 2 + 2 * text.size());
        EXPECT_EQ(m_store.GetTypedValue(u"S\\v"_s, btEncryptString), QVariant(text));
        EXPECT_EQ(m_store.GetTypedValueDefault(u"S\\v"_s, u"d"_s, btEncryptString), QVariant(text));
    }
    // Without a base key the XOR step is left out, and the transform still reverses.
    m_store.SetEncryptionParameters(QString(), 7);
    m_store.SetTypedValue(u"S\\v"_s, u"abc"_s, btEncryptString);
    EXPECT_EQ(m_store.GetValue(u"S\\v"_s), QVariant(u"0768CA2E"_s));
    EXPECT_EQ(m_store.GetTypedValue(u"S\\v"_s, btEncryptString), QVariant(u"abc"_s));

    m_store.SetValue(u"S\\plain"_s, u"not hex"_s);
    EXPECT_EQ(m_store.GetTypedValueDefault(u"S\\plain"_s, u"d"_s, btEncryptString),
              QVariant(u"d"_s));
    EXPECT_THROW(m_store.GetTypedValue(u"S\\plain"_s, btEncryptString), ERegistryException);
    EXPECT_EQ(m_store.BinaryType(), btNone);
}

TEST_F(KelRegistryEnhancedTest, WritesThroughAReadOnlyStoreAreRegistryErrors)
{
    m_store.SetValue(u"Options\\v"_s, 1);
    m_store.SetAccess(kRead);
    EXPECT_EQ(m_store.GetValue(u"Options\\v"_s), QVariant(1));
    EXPECT_THROW(m_store.SetValue(u"Options\\v"_s, 2), ERegistryException);
    EXPECT_THROW(m_store.SetValue(u"NewKey\\v"_s, 2), ERegistryException);
    EXPECT_THROW(m_store.DeleteValue(u"Options\\v"_s), ERegistryException);
    m_store.SetAccess(kAllAccess);
    EXPECT_EQ(m_store.GetValue(u"Options\\v"_s), QVariant(1));
    EXPECT_FALSE(m_store.KeyExists(u"NewKey"_s));
}

TEST_F(KelRegistryEnhancedTest, TwoStoresSeeEachOthersWritesAtOnce)
{
    TKelRegistryEnhanced other;
    other.SetKey(u"Software\\Norvane\\Quarrix\\"_s);
    m_store.SetValue(u"Options\\Shared"_s, u"first"_s);
    EXPECT_EQ(other.GetValue(u"options\\shared"_s), QVariant(u"first"_s));
    other.SetValue(u"Options\\Shared"_s, u"second"_s);
    EXPECT_EQ(m_store.GetValue(u"Options\\Shared"_s), QVariant(u"second"_s));
    other.DeleteKey(u"Options"_s);
    EXPECT_EQ(m_store.GetValueDefault(u"Options\\Shared"_s, u"gone"_s), QVariant(u"gone"_s));
}

} // namespace
