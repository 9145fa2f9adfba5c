/*
 * Exercises the enhanced registry store on a settings folder of each test's own: searching its key
 * tree by value name, data or key name, saving a key's values to a text file and loading lines
 * back, reporting file errors only when exceptions are enabled, and exporting a key tree to a .reg
 * file. The fixture points the store at its key below HKEY_CURRENT_USER, so every expected path
 * starts with kStore.
 */
#include "settings/eregistryenhanced.h"
#include "settings/regfileformat.h"
#include "storefixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

using RegistryKeyFilesTest = test::StoreTest;

const QString kStore = u"\\Software\\Norvane\\Quarrix"_s;

TEST_F(RegistryKeyFilesTest, SearchFindsValuesByNameOrDataAndKeysByName)
{
    m_store.SetValue(u"Version"_s, u"1.2.17.0"_s);
    m_store.SetValue(u"Options\\SortSearchResults"_s, true);
    m_store.SetValue(u"Options\\EditorPath"_s, u"/usr/bin/Sorter"_s);
    m_store.SetValue(u"Options\\MaxSearchDepth"_s, 17);
    m_store.SetValue(u"History Lists\\Search Mask\\Count"_s, 0);
    const QString options = kStore + u"\\Options"_s;
    // Each case runs Search afresh and compares the whole EntriesFound list, so order matters:
    // values come in creation order, subkeys alphabetically although History Lists was created
    // after Options, and a key's own values before those of its subkeys.
    const struct
    {
        QString subKey, text;
        TSearchOption option;
        bool recursive;
        QStringList expected;
    } cases[] = {
        {u"Options"_s,
         u""_s,
         opValue,
         false,
         {options + u"\\SortSearchResults"_s, options + u"\\EditorPath"_s,
          options + u"\\MaxSearchDepth"_s}},
        {u""_s, u""_s, opKey, false, {kStore + u"\\History Lists"_s, options}},
        {u""_s, u"SORT"_s, opValue, true, {options + u"\\SortSearchResults"_s}},
        {u""_s, u"sort"_s, opData, true, {options + u"\\EditorPath"_s}},
        {u""_s,
         u"sOrT"_s,
         opValueData,
         true,
         {options + u"\\SortSearchResults"_s, options + u"\\EditorPath"_s}},
        {u""_s, u"17"_s, opData, true, {kStore + u"\\Version"_s, options + u"\\MaxSearchDepth"_s}},
        {u""_s, u"MASK"_s, opKey, true, {kStore + u"\\History Lists\\Search Mask"_s}},
        {u""_s, u"mask"_s, opKey, false, {}},
        {u"Missing"_s, u""_s, opValue, true, {}},
    };
    for (const auto &c : cases) {
        m_store.Search(c.subKey, c.text, c.option, c.recursive);
        EXPECT_EQ(m_store.EntriesFound(), c.expected)
            << c.subKey.toStdString() << " / " << c.text.toStdString() << " / " << c.option;
    }
}

TEST_F(RegistryKeyFilesTest, KeyContentFilesSaveDataTextsAndLoadBackAsStrings)
{
    m_store.SetValue(u"Content\\Count"_s, 5);
    m_store.SetValue(u"Content\\Negative"_s, -2);
    m_store.SetValue(u"Content\\Text"_s, u"caf\u00e9"_s);
    m_store.SetValue(u"Content\\Equation"_s, u"a=b"_s);
    m_store.SetValue(u"Content\\Real"_s, 2.5);
    const QString file = m_config.filePath(u"content.txt"_s);
    // Each value is written as name, separator, data and CRLF in UTF-8; the double Real is written
    // with empty data.
    m_store.SaveKeyContentToFile(u"Content"_s, file, u"="_s);
    EXPECT_EQ(
        m_config.read(u"content.txt"_s),
        QByteArray("Count=5\r\nNegative=-2\r\nText=caf\xC3\xA9\r\nEquation=a=b\r\nReal=\r\n"));

    m_store.SetValue(u"Loaded\\Kept"_s, 1);
    // Loading adds to the key without clearing Kept, stores every value as kRegSz, and skips the
    // Equation line, whose data holds the separator a second time.
    m_store.LoadKeyContentFromFile(u"Loaded"_s, file, u"="_s);
    QStringList names;
    m_store.GetValueNames(u"Loaded"_s, names);
    EXPECT_EQ(names, (QStringList{u"Kept"_s, u"Count"_s, u"Negative"_s, u"Text"_s, u"Real"_s}));
    EXPECT_EQ(Stored(u"Loaded"_s, u"Count"_s)->type, kRegSz);
    EXPECT_EQ(m_store.GetValue(u"Loaded\\Count"_s), QVariant(u"5"_s));
    EXPECT_EQ(m_store.GetValue(u"Loaded\\Text"_s), QVariant(u"caf\u00e9"_s));
    EXPECT_EQ(m_store.GetValue(u"Loaded\\Real"_s), QVariant(u""_s));
}

TEST_F(RegistryKeyFilesTest, KeyContentLinesNameTheirValueByItsLastPart)
{
    // Only the part of a name after its last backslash is used, a line without the separator is
    // skipped, a bare LF also ends a line, and an empty name is kept as a value.
    const QString file = m_config.write(
        u"in.txt"_s, QByteArray("\xEF\xBB\xBFPath\\To\\Name::x\r\nno separator\r\n::empty name\n"));
    m_store.LoadKeyContentFromFile(u"K"_s, file, u"::"_s);
    QStringList names;
    m_store.GetValueNames(u"K"_s, names);
    EXPECT_EQ(names, (QStringList{u"Name"_s, u""_s}));
    EXPECT_EQ(m_store.GetValue(u"K\\Name"_s), QVariant(u"x"_s));
}

TEST_F(RegistryKeyFilesTest, FileErrorsAreReportedOnlyWhenAsked)
{
    m_store.SetValue(u"K\\v"_s, 1);
    const QString unwritable = m_config.filePath(u"no/such/folder/file.txt"_s);
    // With exceptions off, both calls on a path in a missing folder fail without any sign.
    m_store.SaveKeyContentToFile(u"K"_s, unwritable, u"="_s);
    m_store.LoadKeyContentFromFile(u"K"_s, unwritable, u"="_s);
    m_store.SetRaiseExceptions(true);
    EXPECT_THROW(m_store.SaveKeyContentToFile(u"K"_s, unwritable, u"="_s), ERegistryEnhanced);
    try {
        m_store.LoadKeyContentFromFile(u"K"_s, unwritable, u"="_s);
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryEnhanced &e) {
        EXPECT_EQ(e.Message(), u"Can't open file."_s);
    }
    // A missing key is not an error even with exceptions on, and no file is created for it.
    m_store.SaveKeyContentToFile(u"Missing"_s, m_config.filePath(u"none.txt"_s), u"="_s);
    EXPECT_FALSE(QFile::exists(m_config.filePath(u"none.txt"_s)));
}

TEST(RegFileFormat, BinaryDataRunsOverLinesOf26And25Bytes)
{
    QByteArray data(60, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 5);
    // Sixty bytes of i*5 give a first line of 26 bytes after the value name, a second of 25 and a
    // last of 9; byte 51 is 255 and byte 52 wraps to 260 - 256 = 4.
    const QStringList lines =
        RegFileFormat::ValueEntry(u"b"_s, {kRegBinary, data}).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(u"\"b\"=hex:00,05,"_s));
    EXPECT_EQ(lines[0].count(u','), 26);
    EXPECT_TRUE(lines[0].endsWith(u",\\"_s));
    EXPECT_EQ(lines[1].count(u','), 25);
    EXPECT_TRUE(lines[1].endsWith(u",\\"_s));
    EXPECT_EQ(lines[2], u"FF,04,09,0E,13,18,1D,22,27"_s);
    // The entry ends with CRLF, so the split leaves an empty last element.
    EXPECT_EQ(lines[3], u""_s);
    EXPECT_EQ(RegFileFormat::ValueEntry(u"e"_s, {kRegBinary, {}}), u"\"e\"=hex:\r\n"_s);
}

TEST_F(RegistryKeyFilesTest, ExportWritesTheKeyTreeByteForByte)
{
    m_store.SetValue(u"Version"_s, u"1.2.17.0"_s);
    // The unnamed default value, exported as @, is stored after Version and so follows it in the
    // file.
    Store(u""_s, u""_s, {kRegSz, RegistryData::FromString(u"default"_s)});
    m_store.SetValue(u"Options\\a\\b"_s, u"say \"hi\" in C:\\dir"_s);
    m_store.SetValue(u"Options\\Depth"_s, -1);
    m_store.SetValue(u"Options\\Ratio"_s, 0.5);
    Store(u"Options"_s, u"Path"_s, {kRegExpandSz, RegistryData::FromString(u"%HOME%\u00e9"_s)});
    Store(u"Options"_s, u"Lines"_s, {kRegMultiSz, QByteArray("a\0\0\0\0\0", 6)});
    Store(u"Options"_s, u"a\\b"_s, {kRegDword, RegistryData::FromDword(0x1A)});
    m_store.SetValue(u"Empty"_s, 0);
    m_store.DeleteValue(u"Empty"_s);
    m_store.SetValue(u"Empty\\x"_s, 0);
    m_store.DeleteValue(u"Empty\\x"_s);

    const QString file = m_config.filePath(u"store.reg"_s);
    // Sections follow the tree depth first with subkeys alphabetical, each after an empty line;
    // the emptied key Empty still gets one, an integer becomes a dword, the double becomes eight
    // binary bytes, and quotes and backslashes are escaped in names and data.
    m_store.ExportKeyToRegFile(u""_s, file);
    EXPECT_EQ(m_config.read(u"store.reg"_s),
              QByteArray("REGEDIT4\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix]\r\n"
                         "\"Version\"=\"1.2.17.0\"\r\n"
                         "@=\"default\"\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\Empty]\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\Options]\r\n"
                         "\"Depth\"=dword:FFFFFFFF\r\n"
                         "\"Ratio\"=hex:00,00,00,00,00,00,E0,3F\r\n"
                         "\"Path\"=\"%HOME%\xC3\xA9\"\r\n"
                         "\"Lines\"=\"\"\r\n"
                         "\"a\\\\b\"=dword:0000001A\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\Options\\a]\r\n"
                         "\"b\"=\"say \\\"hi\\\" in C:\\\\dir\"\r\n"));

    // A missing key still yields the header and its own section heading, with no values below it.
    m_store.ExportKeyToRegFile(u"Missing"_s, file);
    EXPECT_EQ(
        m_config.read(u"store.reg"_s),
        QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\Quarrix\\Missing]\r\n"));
}

} // namespace
