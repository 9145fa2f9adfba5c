/*
 * Tests the SQLite-backed registry hive directly: case-insensitive names that keep their spelling,
 * enumeration order, byte-exact values of any type, access masks on opened keys, whole-tree copy,
 * move and delete, one file shared by two connections, lock timeouts, read-only files, and where
 * root hives and the settings folder are placed. Each test builds its hive on a file in its own
 * temporary folder, opens keys through the fixture's Open, which creates missing keys with full
 * access, and writes text values in the UTF-16 layout built by Text.
 */
#include "settings/registryexception.h"
#include "settings/settingsfolder.h"
#include "settings/sqliteregistryhive.h"
#include "support/tempdir.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using std::chrono::milliseconds;

namespace {

class SqliteRegistryHiveTest : public ::testing::Test
{
protected:
    QString File() const { return m_dir.filePath(u"hive.sqlite3"_s); }
    // When opening or creating fails, the test is marked failed but a default RegistryKey is still
    // returned so the test body goes on.
    RegistryKey Open(SqliteRegistryHive &hive, const QString &path, quint32 access = kKeyAllAccess)
    {
        const std::optional<RegistryKey> key = hive.OpenKey(path, access, true);
        EXPECT_TRUE(key.has_value()) << path.toStdString();
        return key.value_or(RegistryKey{});
    }
    static RegistryValue Text(const QString &text)
    {
        // utf16() ends with a null unit, so (size + 1) * 2 bytes take the string plus its
        // terminator; "1" gives 4 bytes.
        QByteArray data(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
        return {kRegSz, data};
    }

    test::TempDir m_dir;
};

// Holds the write lock of a database file in a raw connection until Commit.
class WriteLockHolder
{
public:
    explicit WriteLockHolder(const QString &file)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &m_db);
        // BEGIN IMMEDIATE takes the write lock at once rather than at the first write, so other
        // connections meet it straight away.
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Closing with the transaction still open discards it and releases the lock.
    ~WriteLockHolder() { sqlite3_close(m_db); }
    void Commit() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3 *m_db = nullptr;
};

TEST_F(SqliteRegistryHiveTest, NamesCompareWithoutCaseAndKeepTheirCase)
{
    SqliteRegistryHive hive(File());
    const RegistryKey created = Open(hive, u"\\Software\\Norvane"_s);
    // A missing leading backslash, a doubled one and a trailing one are ignored, and the returned
    // path keeps the spelling asked for rather than the stored one.
    const RegistryKey again = Open(hive, u"SOFTWARE\\\\norvane\\"_s);
    EXPECT_EQ(created.id, again.id);
    EXPECT_EQ(again.path, u"\\SOFTWARE\\norvane"_s);
    EXPECT_EQ(hive.SubKeyNames(Open(hive, u""_s)), QStringList{u"Software"_s});

    hive.WriteValue(created, u"Count"_s, Text(u"1"_s));
    // Writing under another case replaces the value but keeps the name it was created with.
    hive.WriteValue(created, u"COUNT"_s, Text(u"2"_s));
    EXPECT_EQ(hive.ValueNames(created), QStringList{u"Count"_s});
    EXPECT_EQ(hive.ReadValue(created, u"count"_s)->data, Text(u"2"_s).data);
    // Case folding is not limited to ASCII letters.
    hive.WriteValue(created, u"Ärger"_s, Text(u"x"_s));
    EXPECT_TRUE(hive.ReadValue(created, u"äRGER"_s).has_value());
    EXPECT_TRUE(hive.KeyExists(u"\\software\\NORVANE"_s));
    EXPECT_FALSE(hive.KeyExists(u"\\software\\other"_s));
}

TEST_F(SqliteRegistryHiveTest, SubkeysEnumerateAlphabeticallyAndValuesInCreationOrder)
{
    SqliteRegistryHive hive(File());
    for (const QString &name : {u"beta"_s, u"Alpha"_s, u"gamma"_s, u"Beta2"_s, u"alpha1"_s})
        Open(hive, u"\\Top\\"_s + name);
    // Subkeys are sorted without regard to case, so Alpha and alpha1 come before beta and Beta2.
    EXPECT_EQ(hive.SubKeyNames(Open(hive, u"\\Top"_s)),
              (QStringList{u"Alpha"_s, u"alpha1"_s, u"beta"_s, u"Beta2"_s, u"gamma"_s}));

    const RegistryKey key = Open(hive, u"\\Top"_s);
    for (const QString &name : {u"zulu"_s, u"Alpha"_s, u"mike"_s, u"bravo"_s})
        hive.WriteValue(key, name, Text(name));
    hive.WriteValue(key, u"alpha"_s, Text(u"rewritten"_s)); // keeps its place
    // Deletion finds the name in any case and reports false once it is gone.
    EXPECT_TRUE(hive.DeleteValue(key, u"MIKE"_s));
    EXPECT_FALSE(hive.DeleteValue(key, u"mike"_s));
    EXPECT_TRUE(hive.RenameValue(key, u"zulu"_s, u"Yankee"_s)); // becomes the newest
    EXPECT_EQ(hive.ValueNames(key), (QStringList{u"Alpha"_s, u"bravo"_s, u"Yankee"_s}));
    EXPECT_EQ(hive.ReadValue(key, u"yankee"_s)->data, Text(u"zulu"_s).data);
}

TEST_F(SqliteRegistryHiveTest, EveryTypeComesBackAsStored)
{
    const struct
    {
        quint32 type;
        QByteArray data;
    } cases[] = {
        {kRegSz, Text(u"h\u00e9llo \U0001F600"_s).data},
        {kRegExpandSz, Text(u"%HOME%\\x"_s).data},
        {kRegBinary, QByteArray("\x00\x01\xFF\x80", 4)},
        {kRegBinary, QByteArray()},
        {kRegDword, QByteArray("\xFE\xFF\xFF\xFF", 4)},
        {kRegMultiSz, QByteArray("a\0\0\0b\0\0\0\0\0", 10)},
        {kRegQword, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {kRegNone, QByteArray("raw")},
        {0x7FFF'FFFFu, QByteArray("any other type")},
    };
    SqliteRegistryHive hive(File());
    const RegistryKey key = Open(hive, u"\\Types"_s);
    for (const auto &c : cases) {
        // Two cases share kRegBinary, so the data size is appended to keep their names apart,
        // letting the empty binary be checked on its own.
        const QString name = u"v%1"_s.arg(c.type) + QString::number(c.data.size());
        hive.WriteValue(key, name, {c.type, c.data});
        const std::optional<RegistryValue> back = hive.ReadValue(key, name);
        ASSERT_TRUE(back.has_value()) << c.type;
        EXPECT_EQ(back->type, c.type);
        EXPECT_EQ(back->data, c.data) << c.type;
        // QueryValue reports type and size without the data, and holds nothing for a missing name.
        const std::optional<RegistryValueInfo> info = hive.QueryValue(key, name);
        EXPECT_EQ(info->type, c.type);
        EXPECT_EQ(info->size, c.data.size());
    }
    EXPECT_FALSE(hive.QueryValue(key, u"missing"_s).has_value());
}

TEST_F(SqliteRegistryHiveTest, NamesThatAreNotValidUtf16SurviveUnchanged)
{
    SqliteRegistryHive hive(File());
    // A lone surrogate unit is not valid UTF-16, yet key and value names holding it come back
    // unchanged.
    const QString odd = u"bad"_s + QChar(0xDC81) + u"name"_s;
    const RegistryKey key = Open(hive, u"\\"_s + odd);
    hive.WriteValue(key, odd, Text(odd));
    EXPECT_EQ(hive.SubKeyNames(Open(hive, u""_s)), QStringList{odd});
    EXPECT_EQ(hive.ValueNames(key), QStringList{odd});

    // After a letter that folds, names that differ only in such a unit stay apart, and
    // are still found whatever the case of their letters.
    const QString first = u"A"_s + QChar(0xDCFF);
    const QString second = u"A"_s + QChar(0xDCFE);
    hive.WriteValue(key, first, Text(u"first"_s));
    hive.WriteValue(key, second, Text(u"second"_s));
    // The two names differ only in a unit that has no case, so both stay apart in creation order;
    // the lowercase lookup shows that folding still applies to the letter before it.
    EXPECT_EQ(hive.ValueNames(key), (QStringList{odd, first, second}));
    const std::optional<RegistryValue> read = hive.ReadValue(key, u"a"_s + QChar(0xDCFF));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->data, Text(u"first"_s).data);
}

TEST_F(SqliteRegistryHiveTest, AccessMaskDecidesWhatAnOpenKeyMayDo)
{
    SqliteRegistryHive hive(File());
    Open(hive, u"\\K\\Sub"_s);
    hive.WriteValue(Open(hive, u"\\K"_s), u"v"_s, Text(u"1"_s));

    // kKeyRead allows reading values and listing subkeys; kKeyWrite allows writing values.
    const RegistryKey readOnly = *hive.OpenKey(u"\\K"_s, kKeyRead, false);
    EXPECT_TRUE(hive.ReadValue(readOnly, u"v"_s).has_value());
    EXPECT_EQ(hive.SubKeyNames(readOnly), QStringList{u"Sub"_s});
    const RegistryKey writeOnly = *hive.OpenKey(u"\\K"_s, kKeyWrite, false);
    hive.WriteValue(writeOnly, u"w"_s, Text(u"2"_s));

    const struct
    {
        const char *what;
        std::function<void()> run;
    } denied[] = {
        {"write read-only",
         [&] {
             hive.WriteValue(readOnly, u"v"_s, Text(u"x"_s));
         }},
        {"delete value read-only",
         [&] {
             hive.DeleteValue(readOnly, u"v"_s);
         }},
        {"rename value read-only",
         [&] {
             hive.RenameValue(readOnly, u"v"_s, u"n"_s);
         }},
        {"delete key read-only",
         [&] {
             hive.DeleteKey(readOnly, u"Sub"_s);
         }},
        {"copy key read-only",
         [&] {
             hive.CopyKey(readOnly, u"Sub"_s, u"New"_s, false);
         }},
        {"create read-only",
         [&] {
             hive.OpenKey(u"\\K\\Missing"_s, kKeyRead, true);
         }},
        {"read write-only",
         [&] {
             hive.ReadValue(writeOnly, u"v"_s);
         }},
        {"list values write-only",
         [&] {
             hive.ValueNames(writeOnly);
         }},
        {"list keys write-only",
         [&] {
             hive.SubKeyNames(writeOnly);
         }},
    };
    // Every denied operation throws ERegistryException, including creating a key through an open
    // for reading only.
    for (const auto &c : denied)
        EXPECT_THROW(c.run(), ERegistryException) << c.what;
    // The denied calls changed nothing: v keeps its value, Missing was not created and Sub still
    // exists.
    EXPECT_EQ(hive.ReadValue(Open(hive, u"\\K"_s), u"v"_s)->data, Text(u"1"_s).data);
    EXPECT_FALSE(hive.KeyExists(u"\\K\\Missing"_s));
    EXPECT_TRUE(hive.KeyExists(u"\\K\\Sub"_s));
}

TEST_F(SqliteRegistryHiveTest, KeyTreesAreDeletedCopiedAndMovedWhole)
{
    SqliteRegistryHive hive(File());
    const RegistryKey root = Open(hive, u""_s);
    hive.WriteValue(Open(hive, u"\\A"_s), u"top"_s, Text(u"t"_s));
    hive.WriteValue(Open(hive, u"\\A\\B\\C"_s), u"deep"_s, Text(u"d"_s));
    hive.WriteValue(Open(hive, u"\\A\\B"_s), u"mid"_s, Text(u"m"_s));

    // The source name matches in any case, and the whole tree with its values and subkeys is
    // copied while the source stays.
    EXPECT_TRUE(hive.CopyKey(root, u"a"_s, u"Copy\\Of\\A"_s, false));
    EXPECT_EQ(hive.ReadValue(Open(hive, u"\\Copy\\Of\\A\\B\\C"_s), u"deep"_s)->data,
              Text(u"d"_s).data);
    EXPECT_EQ(hive.SubKeyNames(Open(hive, u"\\Copy\\Of\\A"_s)), QStringList{u"B"_s});
    EXPECT_TRUE(hive.KeyExists(u"\\A\\B\\C"_s));

    EXPECT_FALSE(hive.CopyKey(root, u"A"_s, u"copy\\of\\a"_s, false)) << "target exists";
    EXPECT_FALSE(hive.CopyKey(root, u"Missing"_s, u"Else"_s, false)) << "source missing";
    // Copying onto an existing key, from a missing one or below the source itself returns false
    // and creates nothing.
    EXPECT_FALSE(hive.CopyKey(root, u"A"_s, u"a\\B\\Inner"_s, false)) << "into itself";
    EXPECT_FALSE(hive.KeyExists(u"\\Else"_s));

    // Passing true moves the tree: the copy is made and the source removed.
    EXPECT_TRUE(hive.CopyKey(root, u"A\\B"_s, u"Moved"_s, true));
    EXPECT_FALSE(hive.KeyExists(u"\\A\\B"_s));
    EXPECT_EQ(hive.ReadValue(Open(hive, u"\\Moved\\C"_s), u"deep"_s)->data, Text(u"d"_s).data);

    EXPECT_TRUE(hive.DeleteKey(root, u"Copy"_s));
    EXPECT_FALSE(hive.KeyExists(u"\\Copy\\Of\\A\\B\\C"_s));
    EXPECT_FALSE(hive.DeleteKey(root, u"Copy"_s));
    // Deleting removes the whole subtree; the root itself cannot be deleted.
    EXPECT_FALSE(hive.DeleteKey(root, u""_s)) << "the root stays";
    EXPECT_EQ(hive.SubKeyNames(root), (QStringList{u"A"_s, u"Moved"_s}));
}

TEST_F(SqliteRegistryHiveTest, TwoConnectionsSeeEachOthersWritesAtOnce)
{
    SqliteRegistryHive first(File());
    SqliteRegistryHive second(File());
    const RegistryKey a = Open(first, u"\\Shared"_s);
    const RegistryKey b = Open(second, u"\\shared"_s);
    first.WriteValue(a, u"v"_s, Text(u"one"_s));
    // Each connection reads the other's write at once, and names match in any case across
    // connections.
    EXPECT_EQ(second.ReadValue(b, u"V"_s)->data, Text(u"one"_s).data);
    second.WriteValue(b, u"v"_s, Text(u"two"_s));
    EXPECT_EQ(first.ReadValue(a, u"v"_s)->data, Text(u"two"_s).data);

    // A write through a key that the other connection deleted meanwhile is an error.
    EXPECT_TRUE(second.DeleteKey(Open(second, u""_s), u"Shared"_s));
    // The handle a still refers to the key the other connection deleted, so writing through it
    // throws rather than recreating the key.
    EXPECT_THROW(first.WriteValue(a, u"v"_s, Text(u"three"_s)), ERegistryException);
    EXPECT_FALSE(first.KeyExists(u"\\Shared"_s));
}

TEST_F(SqliteRegistryHiveTest, AnOperationMeetingAnotherWriterFailsOnlyAfterItsTimeout)
{
    // A zero timeout makes an operation fail at once when the file's write lock is held elsewhere.
    SqliteRegistryHive impatient(File(), milliseconds(0));
    const RegistryKey key = Open(impatient, u"\\Locked"_s);
    {
        WriteLockHolder other(File());
        // Reads begin immediate transactions too, so both meet the lock.
        EXPECT_THROW(impatient.WriteValue(key, u"v"_s, Text(u"x"_s)), ERegistryException);
        EXPECT_THROW(impatient.ReadValue(key, u"v"_s), ERegistryException);
    }
    // The holder was destroyed at the end of the block without committing, so the lock is free
    // again and the failed write left no value.
    EXPECT_FALSE(impatient.ReadValue(key, u"v"_s).has_value()) << "the failed write left nothing";
}

TEST_F(SqliteRegistryHiveTest, AWriterWaitsForAnotherCopysTransactionInsteadOfFailing)
{
    SqliteRegistryHive patient(File()); // default: waits up to five seconds
    const RegistryKey key = Open(patient, u"\\Locked"_s);
    // The lock is held when the writer thread starts, and Commit releases it within the default
    // timeout, so the write succeeds instead of throwing.
    WriteLockHolder other(File());
    std::latch started(1);
    bool threw = false;
    std::thread writer([&] {
        started.count_down();
        try {
            patient.WriteValue(key, u"v"_s, Text(u"waited"_s));
        } catch (const ERegistryException &) {
            threw = true;
        }
    });
    started.wait();
    other.Commit();
    // join orders the thread's write of threw before the check below.
    writer.join();
    EXPECT_FALSE(threw);
    EXPECT_EQ(patient.ReadValue(key, u"v"_s)->data, Text(u"waited"_s).data);
}

// A file this user may read but not write (the file read-only, in a read-only folder and
// then in a writable one) is opened read-only: it reads as usual, and each change fails
// saying why.
TEST_F(SqliteRegistryHiveTest, FileThatCannotBeWrittenIsReadAndRefusesChanges)
{
    // geteuid is zero for root, whose writes are not stopped by permission bits.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file (scripts/test.sh runs these tests unprivileged)";
    {
        SqliteRegistryHive hive(File());
        hive.WriteValue(Open(hive, u"\\A"_s), u"v"_s, Text(u"kept"_s));
    }
    constexpr QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner;
    // The file becomes readable but not writable by its owner, and gives group and others nothing.
    ASSERT_TRUE(QFile::setPermissions(File(), QFile::ReadOwner));
    // The read-only folder first, while no write-ahead log or index is left beside the file.
    for (const QFile::Permissions folder : {readable, readable | QFile::WriteOwner}) {
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), folder));
        SqliteRegistryHive hive(File());
        // Opening an existing key without creating it still works on the read-only file.
        const std::optional<RegistryKey> key = hive.OpenKey(u"\\A"_s, kKeyAllAccess, false);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(hive.ReadValue(*key, u"v"_s)->data, Text(u"kept"_s).data);
        EXPECT_EQ(hive.ValueNames(*key), QStringList{u"v"_s});
        const std::function<void()> changes[] = {
            [&] { hive.WriteValue(*key, u"v"_s, Text(u"new"_s)); },
            [&] { hive.DeleteValue(*key, u"v"_s); },
            [&] { hive.OpenKey(u"\\B"_s, kKeyAllAccess, true); },
        };
        for (const auto &change : changes) {
            try {
                change();
                ADD_FAILURE() << "a change of a read-only file did not fail";
            } catch (const ERegistryException &error) {
                // Every change, creating a key included, must fail with a message naming the
                // cause.
                EXPECT_TRUE(error.Message().contains(u"may read it but not write it"_s))
                    << error.Message().toStdString();
            }
        }
    }
}

TEST_F(SqliteRegistryHiveTest, RootHivesLiveInTheSettingsFolder)
{
    const QByteArray saved = qgetenv("QUARRIX_CONFIG_HOME");
    const QString folder = m_dir.filePath(u"config/nested"_s);
    // The settings folder is pointed at a path that does not exist yet, so OpenRoot must create it
    // together with its parent.
    qputenv("QUARRIX_CONFIG_HOME", QFile::encodeName(folder));
    {
        std::unique_ptr<RegistryHive> hive = SqliteRegistryHive::OpenRoot(hkCurrentUser);
        hive->OpenKey(u"\\Software"_s, kKeyAllAccess, true);
    }
    qputenv("QUARRIX_CONFIG_HOME", saved);
    EXPECT_TRUE(QFile::exists(folder + u"/HKEY_CURRENT_USER.sqlite3"_s));
    const QFile::Permissions othersAndGroup = QFile::ReadGroup | QFile::WriteGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther;
    // The created folder gives no permissions to group or others.
    EXPECT_EQ(QFile::permissions(folder) & othersAndGroup, QFile::Permissions());
}

TEST_F(SqliteRegistryHiveTest, SettingsFolderFollowsTheEnvironment)
{
    const QByteArray savedOwn = qgetenv("QUARRIX_CONFIG_HOME");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const struct
    {
        QByteArray own, xdg;
        QString expected;
    } cases[] = {
        {"/q/own", "/x/xdg", u"/q/own"_s},
        {"", "/x/xdg", u"/x/xdg/quarrix"_s},
        {"", "relative/xdg", u"/h/home/.config/quarrix"_s},
        {"", "", u"/h/home/.config/quarrix"_s},
    };
    // HOME is fixed so that the fallback path in the last two cases is known.
    qputenv("HOME", "/h/home");
    for (const auto &c : cases) {
        qputenv("QUARRIX_CONFIG_HOME", c.own);
        qputenv("XDG_CONFIG_HOME", c.xdg);
        // QUARRIX_CONFIG_HOME wins when set and non-empty; otherwise XDG_CONFIG_HOME/quarrix is
        // used only when that path is absolute, and HOME/.config/quarrix in every other case.
        EXPECT_EQ(SettingsFolder::Path(), c.expected) << c.own.data() << " " << c.xdg.data();
    }
    qputenv("QUARRIX_CONFIG_HOME", savedOwn);
    qputenv("HOME", savedHome);
    // qputenv cannot bring back a variable that was unset, so XDG_CONFIG_HOME is removed again
    // when it had no value before.
    if (savedXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedXdg);
}

} // namespace
