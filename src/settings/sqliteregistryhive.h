#pragma once

#include "settings/registryhive.h"
#include "settings/registrytypes.h"

#include <chrono>
#include <memory>

struct sqlite3;

namespace quarrix {

/// A hive kept in one SQLite database file.
///
/// Every operation is one transaction begun with BEGIN IMMEDIATE, so it holds the write
/// lock from its first read: a read-then-write can never find that another process
/// committed in between. A second running copy that meets the lock waits for it up to
/// the busy time-out instead of failing. The journal is a write-ahead log with full
/// synchronisation: settings are written rarely, and a written setting must survive a
/// crash.
///
/// A file the user may read but not write (the file or its folder refuses writes) is
/// opened read-only: reads work as usual, and every change throws ERegistryException
/// saying so.
class SqliteRegistryHive final : public RegistryHive
{
public:
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

    /// Opens (creating when missing) the database file; throws ERegistryException
    /// when it cannot be opened or is not a hive.
    explicit SqliteRegistryHive(const QString &databaseFile,
                                std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);
    ~SqliteRegistryHive() override;
    SqliteRegistryHive(const SqliteRegistryHive &) = delete;
    SqliteRegistryHive &operator=(const SqliteRegistryHive &) = delete;

    /// The hive of a root key in the settings folder, creating the folder when missing.
    static std::unique_ptr<RegistryHive> OpenRoot(TRootKey root);

protected:
    std::optional<qint64> FindKey(const QStringList &names) override;
    qint64 CreateKey(const QStringList &names) override;
    std::optional<RegistryValue> DoReadValue(qint64 key, const QString &name) override;
    void DoWriteValue(qint64 key, const QString &name, const RegistryValue &value) override;
    QStringList DoValueNames(qint64 key) override;
    QStringList DoSubKeyNames(qint64 key) override;
    bool DoDeleteValue(qint64 key, const QString &name) override;
    bool DoRenameValue(qint64 key, const QString &oldName, const QString &newName) override;
    bool DoDeleteKey(const QStringList &names) override;
    bool DoCopyKey(const QStringList &source, const QStringList &target,
                   bool deleteSource) override;

private:
    void Open(const QByteArray &name, int flags);
    void OpenReadOnly(std::chrono::milliseconds busyTimeout);
    /// Reads the layout version; returns SQLITE_ROW on success, else SQLite's error code.
    int ReadSchemaVersion(qint64 &version);
    QString UnknownLayoutMessage(qint64 version) const;
    template <typename Work> auto InTransaction(Work &&work);
    /// A transaction that changes the hive; throws at once on a read-only file.
    template <typename Work> auto InWriteTransaction(Work &&work);
    void Execute(const char *sql);
    void Configure(std::chrono::milliseconds busyTimeout);
    void CreateSchemaIfMissing();
    std::optional<qint64> FindChild(qint64 parent, const QString &name);
    qint64 FindOrCreateChild(qint64 parent, const QString &name);
    std::optional<qint64> FindPath(const QStringList &names);
    qint64 CreatePath(const QStringList &names);
    void CopyTree(qint64 source, qint64 target);
    /// The names of the rows a query of one key's id selects, in the query's order.
    QStringList NameList(const char *sql, qint64 key);

    sqlite3 *m_db = nullptr;
    QString m_file;
    bool m_readOnly = false;
};

} // namespace quarrix
