#include "settings/sqliteregistryhive.h"

#include "settings/registryexception.h"
#include "settings/settingsfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sqlite3.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

constexpr qint64 kRootKeyId = 1;
constexpr int kSchemaVersion = 1;

// Names are stored as UTF-16 bytes rather than as SQLite text, which would turn unpaired
// surrogates (the lossless form of bytes that are not UTF-8) into replacement
// characters. The folded form is big-endian, so comparing its bytes orders names as
// comparing their UTF-16 code units does.
QByteArray NameBytes(const QString &name)
{
    return QByteArray(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
}

// Folds the runs between unpaired surrogates and keeps those as they are:
// QString::toCaseFolded would turn them into U+FFFD once an earlier character changed,
// so distinct names could fold alike.
QString CaseFolded(const QString &name)
{
    QString folded;
    folded.reserve(name.size());
    qsizetype runStart = 0;
    const auto foldRun = [&](qsizetype end) {
        folded += name.sliced(runStart, end - runStart).toCaseFolded();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
        } else if (name[i].isSurrogate()) {
            foldRun(i);
            folded += name[i];
            runStart = i + 1;
        }
    }
    foldRun(name.size());
    return folded;
}

QByteArray FoldedName(const QString &name)
{
    const QString folded = CaseFolded(name);
    QByteArray bytes(folded.size() * 2, Qt::Uninitialized);
    qToBigEndian<char16_t>(folded.utf16(), folded.size(), bytes.data());
    return bytes;
}

QString NameFromBytes(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

[[noreturn]] void Fail(sqlite3 *db, const QString &what)
{
    throw ERegistryException(
        u"%1: %2"_s.arg(what, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory")));
}

// One prepared statement; parameters are always bound, never written into the SQL.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            Fail(db, u"Cannot prepare a settings query"_s);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &Bind(int index, qint64 value)
    {
        Check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    Statement &BindNull(int index)
    {
        Check(sqlite3_bind_null(m_stmt, index));
        return *this;
    }
    // constData() is never null, so an empty array binds as an empty blob, not as NULL.
    Statement &Bind(int index, const QByteArray &bytes)
    {
        Check(sqlite3_bind_blob64(m_stmt, index, bytes.constData(), quint64(bytes.size()),
                                  SQLITE_TRANSIENT));
        return *this;
    }

    /// Steps once: true when a row is ready, false when the statement is done.
    bool Step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail(m_db, u"A settings query failed"_s);
        return false;
    }
    void Run()
    {
        while (Step()) {
        }
    }

    qint64 Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QByteArray Bytes(int column) const
    {
        const int size = sqlite3_column_bytes(m_stmt, column);
        const void *data = sqlite3_column_blob(m_stmt, column);
        return size > 0 ? QByteArray(static_cast<const char *>(data), size) : QByteArray();
    }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK)
            Fail(m_db, u"Cannot bind a settings query parameter"_s);
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Whether `inner` is `outer` or lies below it (names compared as the hive compares them).
bool IsSameOrBelow(const QStringList &inner, const QStringList &outer)
{
    if (inner.size() < outer.size())
        return false;
    for (qsizetype i = 0; i < outer.size(); ++i) {
        if (FoldedName(inner[i]) != FoldedName(outer[i]))
            return false;
    }
    return true;
}

// A store the user may read but not write: the file exists and either it or its folder
// (where the write-ahead log and its index are made) refuses the user's writes.
bool CannotBeWritten(const QString &databaseFile)
{
    const QFileInfo file(databaseFile);
    return file.exists() && (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable());
}

// The file as an SQLite URI that reads it as it stands, without the write-ahead log's
// index; every byte that URI syntax could take for its own is escaped.
QByteArray ImmutableUri(const QString &databaseFile)
{
    const QByteArray path = QFile::encodeName(QFileInfo(databaseFile).absoluteFilePath());
    return "file://" + path.toPercentEncoding("/") + "?immutable=1";
}

} // namespace

SqliteRegistryHive::SqliteRegistryHive(const QString &databaseFile,
                                       std::chrono::milliseconds busyTimeout)
    : m_file(databaseFile), m_readOnly(CannotBeWritten(databaseFile))
{
    if (m_readOnly)
        OpenReadOnly(busyTimeout);
    else
        Open(QFile::encodeName(databaseFile), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        if (!m_readOnly) {
            Configure(busyTimeout);
            CreateSchemaIfMissing();
        }
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

void SqliteRegistryHive::Open(const QByteArray &name, int flags)
{
    if (sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
        return;
    const QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
    sqlite3_close(m_db);
    m_db = nullptr;
    throw ERegistryException(u"Cannot open the settings file '%1': %2"_s.arg(m_file, message));
}

void SqliteRegistryHive::OpenReadOnly(std::chrono::milliseconds busyTimeout)
{
    Open(QFile::encodeName(m_file), SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(m_db, int(busyTimeout.count()));
    qint64 version = 0;
    int rc = ReadSchemaVersion(version);
    if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN) {
        // The log's index could be neither found nor made: the folder is read-only and no
        // other copy has the store open, so no log holds pending changes, and the file
        // itself is read as it stands.
        sqlite3_close(m_db);
        m_db = nullptr;
        Open(ImmutableUri(m_file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        rc = ReadSchemaVersion(version);
    }
    try {
        if (rc != SQLITE_ROW)
            Fail(m_db, u"Cannot read the settings file '%1'"_s.arg(m_file));
        if (version != kSchemaVersion)
            throw ERegistryException(UnknownLayoutMessage(version));
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

int SqliteRegistryHive::ReadSchemaVersion(qint64 &version)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return rc;
}

QString SqliteRegistryHive::UnknownLayoutMessage(qint64 version) const
{
    return u"The settings file '%1' has an unknown layout (version %2)"_s.arg(m_file).arg(version);
}

SqliteRegistryHive::~SqliteRegistryHive()
{
    sqlite3_close(m_db);
}

std::unique_ptr<RegistryHive> SqliteRegistryHive::OpenRoot(TRootKey root)
{
    const QString folder = SettingsFolder::Path();
    if (!QDir(folder).exists()) {
        // The settings are the user's own: a folder made here is private to them.
        if (!QDir().mkpath(folder))
            throw ERegistryException(u"Cannot create the settings folder '%1'"_s.arg(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return std::make_unique<SqliteRegistryHive>(SettingsFolder::HiveFile(root));
}

void SqliteRegistryHive::Execute(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(m_db, u"A settings command failed"_s);
}

void SqliteRegistryHive::Configure(std::chrono::milliseconds busyTimeout)
{
    // The time-out comes first: switching the journal mode may itself meet a lock.
    sqlite3_busy_timeout(m_db, int(busyTimeout.count()));
    Statement journal(m_db, "PRAGMA journal_mode=WAL");
    if (!journal.Step() || journal.Bytes(0) != "wal")
        throw ERegistryException(
            u"The settings file '%1' cannot use a write-ahead log"_s.arg(m_file));
    Execute("PRAGMA synchronous=FULL");
    Execute("PRAGMA foreign_keys=ON");
}

template <typename Work> auto SqliteRegistryHive::InTransaction(Work &&work)
{
    // A read-only store takes no write lock; it cannot be changed through this handle.
    Execute(m_readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            Execute("COMMIT");
        } else {
            auto result = work();
            Execute("COMMIT");
            return result;
        }
    } catch (...) {
        // A failed COMMIT may already have ended the transaction.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

template <typename Work> auto SqliteRegistryHive::InWriteTransaction(Work &&work)
{
    if (m_readOnly)
        throw ERegistryException(
            u"Cannot change the settings file '%1': this user may read it but not write it"_s.arg(
                m_file));
    return InTransaction(std::forward<Work>(work));
}

void SqliteRegistryHive::CreateSchemaIfMissing()
{
    InWriteTransaction([this] {
        Statement version(m_db, "PRAGMA user_version");
        version.Step();
        const qint64 found = version.Int(0);
        if (found == kSchemaVersion)
            return;
        if (found != 0)
            throw ERegistryException(UnknownLayoutMessage(found));
        Execute("CREATE TABLE keys("
                " id INTEGER PRIMARY KEY,"
                " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
                " name BLOB NOT NULL,"
                " fold BLOB NOT NULL,"
                " UNIQUE(parent, fold))");
        Execute("CREATE TABLE key_values("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
                " name BLOB NOT NULL,"
                " fold BLOB NOT NULL,"
                " type INTEGER NOT NULL,"
                " data BLOB NOT NULL,"
                " UNIQUE(key, fold))");
        Statement root(m_db, "INSERT INTO keys(id, parent, name, fold) VALUES(?1, NULL, x'', x'')");
        root.Bind(1, kRootKeyId).Run();
        Execute("PRAGMA user_version=1");
    });
}

std::optional<qint64> SqliteRegistryHive::FindChild(qint64 parent, const QString &name)
{
    Statement find(m_db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
    find.Bind(1, parent).Bind(2, FoldedName(name));
    if (!find.Step())
        return std::nullopt;
    return find.Int(0);
}

qint64 SqliteRegistryHive::FindOrCreateChild(qint64 parent, const QString &name)
{
    if (const std::optional<qint64> found = FindChild(parent, name))
        return *found;
    Statement insert(m_db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
    insert.Bind(1, parent).Bind(2, NameBytes(name)).Bind(3, FoldedName(name)).Run();
    return sqlite3_last_insert_rowid(m_db);
}

std::optional<qint64> SqliteRegistryHive::FindPath(const QStringList &names)
{
    qint64 id = kRootKeyId;
    for (const QString &name : names) {
        const std::optional<qint64> child = FindChild(id, name);
        if (!child)
            return std::nullopt;
        id = *child;
    }
    return id;
}

qint64 SqliteRegistryHive::CreatePath(const QStringList &names)
{
    qint64 id = kRootKeyId;
    for (const QString &name : names)
        id = FindOrCreateChild(id, name);
    return id;
}

std::optional<qint64> SqliteRegistryHive::FindKey(const QStringList &names)
{
    return InTransaction([&] { return FindPath(names); });
}

qint64 SqliteRegistryHive::CreateKey(const QStringList &names)
{
    return InWriteTransaction([&] { return CreatePath(names); });
}

std::optional<RegistryValue> SqliteRegistryHive::DoReadValue(qint64 key, const QString &name)
{
    return InTransaction([&]() -> std::optional<RegistryValue> {
        Statement read(m_db, "SELECT type, data FROM key_values WHERE key = ?1 AND fold = ?2");
        read.Bind(1, key).Bind(2, FoldedName(name));
        if (!read.Step())
            return std::nullopt;
        return RegistryValue{quint32(read.Int(0)), read.Bytes(1)};
    });
}

void SqliteRegistryHive::DoWriteValue(qint64 key, const QString &name, const RegistryValue &value)
{
    // A key deleted since it was opened fails the foreign key, as a write through the
    // handle of a deleted key fails.
    InWriteTransaction([&] {
        Statement write(m_db, "INSERT INTO key_values(key, name, fold, type, data)"
                              " VALUES(?1, ?2, ?3, ?4, ?5)"
                              " ON CONFLICT(key, fold) DO UPDATE"
                              " SET type = excluded.type, data = excluded.data");
        write.Bind(1, key).Bind(2, NameBytes(name)).Bind(3, FoldedName(name));
        write.Bind(4, qint64(value.type)).Bind(5, value.data).Run();
    });
}

QStringList SqliteRegistryHive::NameList(const char *sql, qint64 key)
{
    return InTransaction([&] {
        Statement list(m_db, sql);
        list.Bind(1, key);
        QStringList names;
        while (list.Step())
            names.append(NameFromBytes(list.Bytes(0)));
        return names;
    });
}

QStringList SqliteRegistryHive::DoValueNames(qint64 key)
{
    return NameList("SELECT name FROM key_values WHERE key = ?1 ORDER BY id", key);
}

QStringList SqliteRegistryHive::DoSubKeyNames(qint64 key)
{
    return NameList("SELECT name FROM keys WHERE parent = ?1 ORDER BY fold", key);
}

bool SqliteRegistryHive::DoDeleteValue(qint64 key, const QString &name)
{
    return InWriteTransaction([&] {
        Statement remove(m_db, "DELETE FROM key_values WHERE key = ?1 AND fold = ?2");
        remove.Bind(1, key).Bind(2, FoldedName(name)).Run();
        return sqlite3_changes(m_db) > 0;
    });
}

bool SqliteRegistryHive::DoRenameValue(qint64 key, const QString &oldName, const QString &newName)
{
    return InWriteTransaction([&] {
        Statement exists(m_db, "SELECT 1 FROM key_values WHERE key = ?1 AND fold = ?2");
        exists.Bind(1, key).Bind(2, FoldedName(newName));
        if (exists.Step())
            return false;
        // Copy, then delete: the renamed value is the newest one in the enumeration.
        Statement copy(m_db, "INSERT INTO key_values(key, name, fold, type, data)"
                             " SELECT key, ?3, ?4, type, data FROM key_values"
                             " WHERE key = ?1 AND fold = ?2");
        copy.Bind(1, key).Bind(2, FoldedName(oldName));
        copy.Bind(3, NameBytes(newName)).Bind(4, FoldedName(newName)).Run();
        if (sqlite3_changes(m_db) == 0)
            return false;
        Statement remove(m_db, "DELETE FROM key_values WHERE key = ?1 AND fold = ?2");
        remove.Bind(1, key).Bind(2, FoldedName(oldName)).Run();
        return true;
    });
}

bool SqliteRegistryHive::DoDeleteKey(const QStringList &names)
{
    return InWriteTransaction([&] {
        const std::optional<qint64> id = FindPath(names);
        if (!id || *id == kRootKeyId)
            return false;
        // The foreign keys cascade the deletion to every subkey and value below.
        Statement remove(m_db, "DELETE FROM keys WHERE id = ?1");
        remove.Bind(1, *id).Run();
        return true;
    });
}

void SqliteRegistryHive::CopyTree(qint64 source, qint64 target)
{
    Statement values(m_db, "INSERT INTO key_values(key, name, fold, type, data)"
                           " SELECT ?2, name, fold, type, data FROM key_values"
                           " WHERE key = ?1 ORDER BY id");
    values.Bind(1, source).Bind(2, target).Run();

    struct Child
    {
        qint64 id;
        QByteArray name, fold;
    };
    std::vector<Child> children;
    {
        Statement list(m_db, "SELECT id, name, fold FROM keys WHERE parent = ?1 ORDER BY fold");
        list.Bind(1, source);
        while (list.Step())
            children.push_back({list.Int(0), list.Bytes(1), list.Bytes(2)});
    }
    for (const Child &child : children) {
        Statement insert(m_db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
        insert.Bind(1, target).Bind(2, child.name).Bind(3, child.fold).Run();
        CopyTree(child.id, sqlite3_last_insert_rowid(m_db));
    }
}

bool SqliteRegistryHive::DoCopyKey(const QStringList &source, const QStringList &target,
                                   bool deleteSource)
{
    // A tree copied into itself would never end, and the root has no place to go.
    if (source.isEmpty() || target.isEmpty() || IsSameOrBelow(target, source))
        return false;
    return InWriteTransaction([&] {
        const std::optional<qint64> from = FindPath(source);
        if (!from || FindPath(target))
            return false;
        const qint64 parent = CreatePath(target.first(target.size() - 1));
        const QString &name = target.last();
        if (deleteSource) {
            Statement move(m_db, "UPDATE keys SET parent = ?2, name = ?3, fold = ?4 WHERE id = ?1");
            move.Bind(1, *from).Bind(2, parent).Bind(3, NameBytes(name)).Bind(4, FoldedName(name));
            move.Run();
            return true;
        }
        CopyTree(*from, FindOrCreateChild(parent, name));
        return true;
    });
}

} // namespace quarrix
