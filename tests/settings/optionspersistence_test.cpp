#include "settings/optionspersistence.h"
#include "storefixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

// Keeps the system proxy lookup away from the machine's own settings.
class OptionsPersistenceTest : public test::StoreTest
{
protected:
    OptionsPersistenceTest()
        : m_savedPath(qgetenv("PATH")), m_savedProxy(qgetenv("http_proxy")),
          m_hadProxy(qEnvironmentVariableIsSet("http_proxy"))
    {
        qputenv("PATH", QFile::encodeName(m_emptyPath.path()));
        qputenv("http_proxy", "http://sys.example:3128");
    }
    ~OptionsPersistenceTest() override
    {
        qputenv("PATH", m_savedPath);
        if (m_hadProxy)
            qputenv("http_proxy", m_savedProxy);
        else
            qunsetenv("http_proxy");
    }

    test::TempDir m_emptyPath;
    QByteArray m_savedPath, m_savedProxy;
    bool m_hadProxy;
};

TEST_F(OptionsPersistenceTest, AnEmptyStoreGivesTheDefaultsAndTheSystemProxy)
{
    TOptionsRecord options;
    options.Font = u"\"Mono\", 10, [], [clBlack]"_s;
    options.SortSearchResults = false;
    LoadOptionsFromRegistry(m_store, options);
    const TOptionsRecord defaults;
    EXPECT_TRUE(options.SortSearchResults);
    EXPECT_EQ(options.RecentlyUsedFileList, 5);
    EXPECT_EQ(options.MaxSearchDepth, 8);
    EXPECT_EQ(options.EditorPath, defaults.EditorPath);
    EXPECT_EQ(options.Font, u"\"Mono\", 10, [], [clBlack]"_s) << "no stored font: unchanged";
    EXPECT_TRUE(options.UseProxyServer);
    EXPECT_EQ(options.ProxyAddress, u"sys.example"_s);
    EXPECT_EQ(options.ProxyPort, u"3128"_s);
}

TEST_F(OptionsPersistenceTest, SavedOptionsComeBackWithTheirStoredKinds)
{
    TOptionsRecord saved;
    saved.SortSearchResults = false;
    saved.RememberColumnsSize = true;
    saved.RecentlyUsedFileList = 12;
    saved.MaxSearchDepth = 3;
    saved.EditorPath = u"/opt/editor"_s;
    saved.Font = u"\"Courier New\", 11, [Bold], [clWindowText]"_s;
    saved.UseProxyServer = true;
    saved.ProxyAddress = u"proxy"_s;
    saved.ProxyPort = u"08080"_s;
    saved.CaseSensitive = true;
    SaveOptionsToRegistry(m_store, saved);

    QStringList names;
    m_store.GetValueNames(u"Options"_s, names);
    EXPECT_EQ(names.size(), 22);
    EXPECT_EQ(names.first(), u"SortSearchResults"_s);
    EXPECT_EQ(names.last(), u"ProxyPort"_s);
    EXPECT_FALSE(names.contains(u"CaseSensitive"_s));
    EXPECT_EQ(Stored(u"Options"_s, u"SortSearchResults"_s)->data, RegistryData::FromDword(0));
    EXPECT_EQ(Stored(u"Options"_s, u"RecentlyUsedFileList"_s)->data, RegistryData::FromDword(12));
    EXPECT_EQ(Stored(u"Options"_s, u"ProxyPort"_s)->type, kRegSz);

    TOptionsRecord loaded;
    LoadOptionsFromRegistry(m_store, loaded);
    EXPECT_FALSE(loaded.SortSearchResults);
    EXPECT_TRUE(loaded.RememberColumnsSize);
    EXPECT_EQ(loaded.RecentlyUsedFileList, 12);
    EXPECT_EQ(loaded.MaxSearchDepth, 3);
    EXPECT_EQ(loaded.EditorPath, u"/opt/editor"_s);
    EXPECT_EQ(loaded.Font, saved.Font);
    EXPECT_EQ(loaded.ProxyAddress, u"proxy"_s);
    EXPECT_EQ(loaded.ProxyPort, u"08080"_s);
    EXPECT_FALSE(loaded.CaseSensitive);
}

TEST_F(OptionsPersistenceTest, ValuesEditedOutsideAreKeptInRange)
{
    m_store.SetValue(u"Options\\RecentlyUsedFileList"_s, 1000);
    m_store.SetValue(u"Options\\MaxSearchDepth"_s, u"deep"_s);
    m_store.SetValue(u"Options\\DisplayFileHash"_s, 7);
    m_store.SetValue(u"Options\\ProxyPort"_s, 8081);
    TOptionsRecord options;
    LoadOptionsFromRegistry(m_store, options);
    EXPECT_EQ(options.RecentlyUsedFileList, 100);
    EXPECT_EQ(options.MaxSearchDepth, 8);
    EXPECT_TRUE(options.DisplayFileHash);
    EXPECT_EQ(options.ProxyPort, u"8081"_s);
}

} // namespace

TEST_F(OptionsPersistenceTest, TheSystemProxyIsAskedOnlyForAMissingProxyOption)
{
    // A desktop settings tool that leaves a mark each time it is started.
    const QString marker = m_emptyPath.filePath(u"asked"_s);
    const QString tool =
        m_emptyPath.write(u"gsettings"_s, "#!/bin/sh\necho x >> '" + QFile::encodeName(marker) +
                                              "'\necho \"'none'\"\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qunsetenv("http_proxy");

    TOptionsRecord saved;
    saved.ProxyAddress = u"stored.example"_s;
    SaveOptionsToRegistry(m_store, saved);
    TOptionsRecord loaded;
    LoadOptionsFromRegistry(m_store, loaded);
    EXPECT_EQ(loaded.ProxyAddress, u"stored.example"_s);
    EXPECT_FALSE(QFile::exists(marker));

    m_store.DeleteValue(u"Options\\ProxyPort"_s);
    qputenv("http_proxy", "http://sys.example:3128");
    LoadOptionsFromRegistry(m_store, loaded);
    EXPECT_EQ(loaded.ProxyAddress, u"stored.example"_s);
    EXPECT_EQ(loaded.ProxyPort, u"3128"_s);
}
