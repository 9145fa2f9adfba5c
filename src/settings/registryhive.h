#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace quarrix {

/// One key opened in a hive: which key, where, and with which access mask.
struct RegistryKey
{
    qint64 id = 0;
    QString path; ///< absolute, beginning with "\" ("" for the root)
    quint32 access = 0;
};

/// A stored value: its data type number and its bytes as stored (strings as UTF-16
/// little-endian with their terminating NUL, DWORDs as four little-endian bytes).
struct RegistryValue
{
    quint32 type = 0;
    QByteArray data;
};

/// What a query tells of a value without its data.
struct RegistryValueInfo
{
    quint32 type = 0;
    qint64 size = 0; ///< in bytes
};

/// The tree of keys and typed values below one root key.
///
/// Key paths are absolute from the root, their names separated by "\" (empty names are
/// dropped). Key and value names compare without regard to case and keep the case they
/// were created with; subkeys enumerate in case-insensitive alphabetical order, values
/// in the order they were created. Every call is complete in itself (one transaction),
/// so nothing is cached between calls and concurrent users never lose each other's
/// writes.
///
/// The access mask of an open key is checked here for every implementation: an
/// operation that the mask does not grant throws ERegistryException, as do failures of
/// the storage itself.
class RegistryHive
{
public:
    virtual ~RegistryHive() = default;

    /// Opens the key of an absolute path; with `create`, the key and every missing key
    /// on the way are created first (which needs the right to create subkeys). Nothing
    /// when the key does not exist and is not to be created.
    std::optional<RegistryKey> OpenKey(QStringView path, quint32 access, bool create);
    bool KeyExists(QStringView path);

    /// The value's data type and size in bytes; nothing when it does not exist.
    std::optional<RegistryValueInfo> QueryValue(const RegistryKey &key, const QString &name);
    std::optional<RegistryValue> ReadValue(const RegistryKey &key, const QString &name);
    /// Writes a value, replacing its type and data when it exists (its name keeps the
    /// case it was created with, its place in the enumeration stays).
    void WriteValue(const RegistryKey &key, const QString &name, const RegistryValue &value);
    QStringList ValueNames(const RegistryKey &key);
    QStringList SubKeyNames(const RegistryKey &key);
    bool DeleteValue(const RegistryKey &key, const QString &name);
    /// Copies the value to the new name and deletes the old name; nothing happens when
    /// the old name is missing or the new one exists.
    bool RenameValue(const RegistryKey &key, const QString &oldName, const QString &newName);
    /// Deletes the key at the path relative to `key` with everything below it (an empty
    /// path names `key` itself); the root cannot be deleted.
    bool DeleteKey(const RegistryKey &key, QStringView relativePath);
    /// Copies the key tree at `source` to `target` (both relative to `key`), or moves it
    /// when `deleteSource`. Nothing happens when the source is missing, the target
    /// exists or lies inside the source.
    bool CopyKey(const RegistryKey &key, QStringView source, QStringView target, bool deleteSource);

    /// The names of a key path, empty names dropped.
    static QStringList SplitPath(QStringView path);

protected:
    virtual std::optional<qint64> FindKey(const QStringList &names) = 0;
    virtual qint64 CreateKey(const QStringList &names) = 0;
    virtual std::optional<RegistryValue> DoReadValue(qint64 key, const QString &name) = 0;
    virtual void DoWriteValue(qint64 key, const QString &name, const RegistryValue &value) = 0;
    virtual QStringList DoValueNames(qint64 key) = 0;
    virtual QStringList DoSubKeyNames(qint64 key) = 0;
    virtual bool DoDeleteValue(qint64 key, const QString &name) = 0;
    virtual bool DoRenameValue(qint64 key, const QString &oldName, const QString &newName) = 0;
    virtual bool DoDeleteKey(const QStringList &names) = 0;
    virtual bool DoCopyKey(const QStringList &source, const QStringList &target,
                           bool deleteSource) = 0;

private:
    static void Require(const RegistryKey &key, quint32 right, const QString &what);
};

} // namespace quarrix
