/*
 * Implements the hive's public operations as an access check followed by a call to the storage
 * methods that each implementation supplies. Every operation on an open key first checks the key's
 * mask with Require, which throws before the storage is reached. It then passes on the key's id,
 * or, for deleting and copying keys, name lists rebuilt from the key's path. OpenKey normalizes a
 * path through SplitPath and looks the key up before it would create it.
 */
#include "settings/registryhive.h"

#include "settings/registryexception.h"
#include "settings/registrytypes.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

// Splits on backslashes and drops empty names, so "\A\\B\" and "A\B" both give {"A", "B"}, while
// "" or "\" gives an empty list, which names the root.
QStringList RegistryHive::SplitPath(QStringView path)
{
    QStringList names;
    for (QStringView name : path.split(u'\\', Qt::SkipEmptyParts))
        names.append(name.toString());
    return names;
}

void RegistryHive::Require(const RegistryKey &key, quint32 right, const QString &what)
{
    // Every bit of `right` must be set in the mask: with kKeyRead (0x20019), a check for
    // kKeySetValue (0x0002) gives 0x20019 & 0x0002 = 0 and throws.
    if ((key.access & right) != right)
        throw ERegistryException(u"Access denied: cannot %1 in key '%2'"_s.arg(what, key.path));
}

std::optional<RegistryKey> RegistryHive::OpenKey(QStringView path, quint32 access, bool create)
{
    const QStringList names = SplitPath(path);
    // The key records a canonical path rebuilt from the names, so "A\\B\" is stored as "\A\B" and
    // the root as the empty string.
    const QString absolute = names.isEmpty() ? QString() : u"\\"_s + names.join(u'\\');
    // The mask is stored unchecked here; only the later operations test it against the rights they
    // need.
    RegistryKey key{0, absolute, access};
    // An existing key opens with any mask, even when `create` is true and the mask lacks the right
    // to create subkeys.
    if (const std::optional<qint64> id = FindKey(names)) {
        key.id = *id;
        return key;
    }
    if (!create)
        return std::nullopt;
    // Creating a key changes the tree: a mask without that right may only open keys.
    Require(key, kKeyCreateSubKey, u"create the key"_s);
    key.id = CreateKey(names);
    return key;
}

bool RegistryHive::KeyExists(QStringView path)
{
    return FindKey(SplitPath(path)).has_value();
}

std::optional<RegistryValueInfo> RegistryHive::QueryValue(const RegistryKey &key,
                                                          const QString &name)
{
    Require(key, kKeyQueryValue, u"query the value '%1'"_s.arg(name));
    // Stored values are small settings: reading the data to learn its size costs nothing.
    const std::optional<RegistryValue> value = DoReadValue(key.id, name);
    if (!value)
        return std::nullopt;
    // The size is the byte count of the stored data, so a string includes its UTF-16 terminator.
    return RegistryValueInfo{value->type, value->data.size()};
}

std::optional<RegistryValue> RegistryHive::ReadValue(const RegistryKey &key, const QString &name)
{
    Require(key, kKeyQueryValue, u"read the value '%1'"_s.arg(name));
    return DoReadValue(key.id, name);
}

void RegistryHive::WriteValue(const RegistryKey &key, const QString &name,
                              const RegistryValue &value)
{
    Require(key, kKeySetValue, u"set the value '%1'"_s.arg(name));
    DoWriteValue(key.id, name, value);
}

QStringList RegistryHive::ValueNames(const RegistryKey &key)
{
    Require(key, kKeyQueryValue, u"list the values"_s);
    return DoValueNames(key.id);
}

QStringList RegistryHive::SubKeyNames(const RegistryKey &key)
{
    Require(key, kKeyEnumerateSubKeys, u"list the subkeys"_s);
    return DoSubKeyNames(key.id);
}

bool RegistryHive::DeleteValue(const RegistryKey &key, const QString &name)
{
    Require(key, kKeySetValue, u"delete the value '%1'"_s.arg(name));
    return DoDeleteValue(key.id, name);
}

bool RegistryHive::RenameValue(const RegistryKey &key, const QString &oldName,
                               const QString &newName)
{
    Require(key, kKeySetValue, u"rename the value '%1'"_s.arg(oldName));
    return DoRenameValue(key.id, oldName, newName);
}

bool RegistryHive::DeleteKey(const RegistryKey &key, QStringView relativePath)
{
    // Deleting a key is guarded by the create-subkey right, not by the set-value right.
    Require(key, kKeyCreateSubKey, u"delete a key"_s);
    // The key's path is absolute, so its names followed by the relative ones give the full list;
    // an empty list would name the root and is refused before the storage is asked.
    const QStringList names = SplitPath(key.path) + SplitPath(relativePath);
    return !names.isEmpty() && DoDeleteKey(names);
}

bool RegistryHive::CopyKey(const RegistryKey &key, QStringView source, QStringView target,
                           bool deleteSource)
{
    Require(key, kKeyCreateSubKey, u"copy a key"_s);
    const QStringList base = SplitPath(key.path);
    // The same base is prefixed to both paths, so source and target are both taken relative to
    // `key`.
    return DoCopyKey(base + SplitPath(source), base + SplitPath(target), deleteSource);
}

} // namespace quarrix
