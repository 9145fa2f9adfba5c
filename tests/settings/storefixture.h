#pragma once

#include "settings/kelregistryenhanced.h"
#include "settings/registrydata.h"
#include "settings/sqliteregistryhive.h"
#include "support/qtprinters.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for the Qt value types the settings tests compare.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << (value.isValid() ? value.typeName() : "empty") << '(' << value.toString().toStdString()
         << ')';
}

namespace quarrix::test {

/// Gives each test a settings folder of its own (and restores the previous one) and a
/// store on the key the program uses.
class StoreTest : public ::testing::Test
{
protected:
    StoreTest() : m_savedHome(qgetenv("QUARRIX_CONFIG_HOME"))
    {
        qputenv("QUARRIX_CONFIG_HOME", QFile::encodeName(m_config.path()));
        m_store.SetKey(QStringLiteral("Software\\Norvane\\Quarrix"));
    }
    ~StoreTest() override { qputenv("QUARRIX_CONFIG_HOME", m_savedHome); }

    /// A value as stored below the store key, read straight from the hive.
    static std::optional<RegistryValue> Stored(const QString &keyBelowStore, const QString &name)
    {
        const std::unique_ptr<RegistryHive> hive = SqliteRegistryHive::OpenRoot(hkCurrentUser);
        const std::optional<RegistryKey> key = hive->OpenKey(
            QStringLiteral("\\Software\\Norvane\\Quarrix\\") + keyBelowStore, kKeyRead, false);
        return key ? hive->ReadValue(*key, name) : std::nullopt;
    }
    /// Writes a value of any type straight into the hive, below the store key.
    static void Store(const QString &keyBelowStore, const QString &name, const RegistryValue &value)
    {
        const std::unique_ptr<RegistryHive> hive = SqliteRegistryHive::OpenRoot(hkCurrentUser);
        const std::optional<RegistryKey> key = hive->OpenKey(
            QStringLiteral("\\Software\\Norvane\\Quarrix\\") + keyBelowStore, kKeyAllAccess, true);
        hive->WriteValue(*key, name, value);
    }

    TempDir m_config;
    QByteArray m_savedHome;
    TKelRegistryEnhanced m_store;
};

} // namespace quarrix::test
