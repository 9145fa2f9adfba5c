#pragma once

#include "settings/registryhive.h"

#include <QString>
#include <QStringList>

namespace quarrix {

class TKelRegistryEnhanced;

/// What Search compares: value names, data texts, either, or subkey names.
enum TSearchOption
{
    opValue,
    opData,
    opValueData,
    opKey
};

/// Operations of the settings store on whole keys: a search of names and data, the
/// transfer of one key's values to and from a text file, and the export of a key tree
/// as a registration file. Like the store, they do nothing while its Key is empty; the
/// paths they produce are absolute from the root.
class TRegistryKeyTools
{
public:
    explicit TRegistryKeyTools(const TKelRegistryEnhanced &store) : m_store(store) {}

    /// Replaces EntriesFound with the paths of the values (or, with opKey, the subkeys)
    /// of the start key whose name or data text contains AString, ASCII case ignored;
    /// all of them when AString is empty; the subkeys' too when Recursive.
    void Search(const QString &ASubKey, const QString &AString, TSearchOption ASearchOption,
                bool Recursive);
    /// Hits of the last Search.
    const QStringList &EntriesFound() const { return FEntriesFound; }
    /// Writes one line per value of the start key: name, ABreakString, data text.
    void SaveKeyContentToFile(const QString &ASubKey, const QString &AFilename,
                              const QString &ABreakString) const;
    /// Writes the lines of a key content file with exactly two items as string values.
    void LoadKeyContentFromFile(const QString &ASubKey, const QString &AFilename,
                                const QString &ABreakString) const;
    /// Writes the start key's tree as a registration file (REGEDIT4); returns whether
    /// the file was written.
    bool ExportKeyToRegFile(const QString &ASubKey, const QString &AFileName) const;

private:
    struct SearchRequest
    {
        QString lowered; ///< the searched text, ASCII letters in lower case
        bool anything;   ///< an empty text: every name is a hit
        TSearchOption option;
        bool recursive;
    };

    void SearchKey(RegistryHive &hive, const QString &path, const SearchRequest &request);
    static bool ValueIsHit(RegistryHive &hive, const RegistryKey &key, const QString &name,
                           const SearchRequest &request);
    QString ExportKey(RegistryHive &hive, const QString &path) const;

    const TKelRegistryEnhanced &m_store;
    QStringList FEntriesFound;
};

} // namespace quarrix
