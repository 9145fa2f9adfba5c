/*
 * Works on whole key trees of the settings store through a fresh hive handle per operation, taken
 * from the store's NewHandle. Search fills FEntriesFound by a depth-first SearchKey, with
 * ValueIsHit deciding for each value. Saving and loading turn one key's values into lines of name,
 * separator and data text, and back again. Export builds the whole registration text recursively
 * in ExportKey before writing it once. Each operation returns at once while the store's Key is
 * empty.
 */
#include "settings/registrykeytools.h"

#include "core/asciicase.h"
#include "core/kelbreakapart.h"
#include "core/textfile.h"
#include "platform/codepage.h"
#include "settings/eregistryenhanced.h"
#include "settings/kelregistryenhanced.h"
#include "settings/regfileformat.h"
#include "settings/registrydata.h"

namespace quarrix {

void TRegistryKeyTools::Search(const QString &ASubKey, const QString &AString,
                               TSearchOption ASearchOption, bool Recursive)
{
    // Cleared before the empty-Key check, so that case leaves no hits rather than those of the
    // last search.
    FEntriesFound.clear();
    if (m_store.Key().isEmpty())
        return;
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    // The searched text is lowered once, so each comparison only lowers the candidate; only ASCII
    // letters change case.
    const SearchRequest request{AsciiCase::Lower(AString), AString.isEmpty(), ASearchOption,
                                Recursive};
    SearchKey(*hive, m_store.KeyOfSubKey(ASubKey), request);
}

bool TRegistryKeyTools::ValueIsHit(RegistryHive &hive, const RegistryKey &key, const QString &name,
                                   const SearchRequest &request)
{
    if (request.anything)
        return true;
    // Names are tested unless only data is searched; with opValueData, a name hit skips reading
    // the data.
    if (request.option != opData && AsciiCase::Lower(name).contains(request.lowered))
        return true;
    // With opValue, the data is never read.
    if (request.option == opValue)
        return false;
    const std::optional<RegistryValue> value = hive.ReadValue(key, name);
    // A value gone between listing and reading is no hit.
    return value && AsciiCase::Lower(RegistryData::ToText(*value)).contains(request.lowered);
}

void TRegistryKeyTools::SearchKey(RegistryHive &hive, const QString &path,
                                  const SearchRequest &request)
{
    // A key that cannot be opened contributes nothing, and the search goes on with its siblings.
    const std::optional<RegistryKey> key = m_store.OpenKey(hive, path, false);
    if (!key)
        return;
    // Hits come depth-first: a key's values first, then each subkey's own hit followed by the hits
    // below it.
    const QStringList subKeys = hive.SubKeyNames(*key);
    if (request.option != opKey) {
        for (const QString &name : hive.ValueNames(*key)) {
            if (ValueIsHit(hive, *key, name, request))
                FEntriesFound.append(path + u'\\' + name);
        }
    }
    for (const QString &subKey : subKeys) {
        // With opKey, only subkey names are compared, and the hit is the subkey's path.
        if (request.option == opKey &&
            (request.anything || AsciiCase::Lower(subKey).contains(request.lowered)))
            FEntriesFound.append(path + u'\\' + subKey);
        // Recursion happens for every option, not only for opKey.
        if (request.recursive)
            SearchKey(hive, path + u'\\' + subKey, request);
    }
}

void TRegistryKeyTools::SaveKeyContentToFile(const QString &ASubKey, const QString &AFilename,
                                             const QString &ABreakString) const
{
    if (m_store.Key().isEmpty())
        return;
    TextFileContent content; // ANSI code page, CR LF after every line
    {
        // The inner block closes the handle before the file is written.
        const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
        const std::optional<RegistryKey> key = m_store.OpenSubKey(*hive, ASubKey, false);
        if (!key)
            return;
        for (const QString &name : hive->ValueNames(*key)) {
            const std::optional<RegistryValue> value = hive->ReadValue(*key, name);
            // A value gone between listing and reading still gets a line, with an empty data text.
            content.AppendLine(name + ABreakString +
                                   (value ? RegistryData::ToText(*value) : QString()),
                               LineBreak::CrLf);
        }
    }
    // Saving is best effort for the store's callers unless they ask to hear of a file
    // that cannot be written.
    if (!TextFile::Write(AFilename, content) && m_store.RaiseExceptions())
        throw ERegistryEnhanced::CantOpenFile();
}

void TRegistryKeyTools::LoadKeyContentFromFile(const QString &ASubKey, const QString &AFilename,
                                               const QString &ABreakString) const
{
    if (m_store.Key().isEmpty())
        return;
    const std::optional<TextFileContent> content = TextFile::Read(AFilename);
    if (!content) {
        // As for saving: a file that cannot be read is reported only when asked to.
        if (m_store.RaiseExceptions())
            throw ERegistryEnhanced::CantOpenFile();
        return;
    }
    TKelBreakApart line;
    line.SetBreakString(ABreakString);
    line.SetAllowEmptyString(true);
    const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
    for (const QString &text : content->lines) {
        line.SetBaseString(text);
        line.BreakApart();
        const QStringList &items = line.StringList();
        if (items.size() != 2)
            continue; // a data text that holds the separator does not come back
        // The key is opened, and created when missing, only once a two-item line is found, so a
        // file without such a line creates no key.
        const RegistryKey key = *m_store.OpenSubKey(*hive, ASubKey, true);
        // Every value is written as a string, whatever type it was saved from.
        hive->WriteValue(key, TKelRegistryEnhanced::ValueNameOf(items[0]),
                         {kRegSz, RegistryData::FromString(items[1])});
    }
}

bool TRegistryKeyTools::ExportKeyToRegFile(const QString &ASubKey, const QString &AFileName) const
{
    if (m_store.Key().isEmpty())
        return false;
    QString text = RegFileFormat::Header();
    {
        const std::unique_ptr<RegistryHive> hive = m_store.NewHandle();
        // KeyOfSubKey yields the absolute start path that ExportKey extends with each subkey name.
        text += ExportKey(*hive, m_store.KeyOfSubKey(ASubKey));
    }
    // The whole file is made first and then replaces any older one at once, so a failed
    // export never leaves half a file. A file that cannot be written raises nothing;
    // the result tells callers that want to report it.
    return TextFile::WriteBytes(AFileName, platform::AnsiEncode(text));
}

QString TRegistryKeyTools::ExportKey(RegistryHive &hive, const QString &path) const
{
    // The section header is emitted before the key is opened, so a missing key still exports an
    // empty section.
    QString text = RegFileFormat::KeySection(m_store.RootKey(), path);
    const std::optional<RegistryKey> key = m_store.OpenKey(hive, path, false);
    if (!key)
        return text;
    // Values come before subkey sections, in the hive's enumeration order.
    for (const QString &name : hive.ValueNames(*key)) {
        // Values gone between listing and reading are skipped.
        if (const std::optional<RegistryValue> value = hive.ReadValue(*key, name))
            text += RegFileFormat::ValueEntry(name, *value);
    }
    for (const QString &subKey : hive.SubKeyNames(*key))
        text += ExportKey(hive, path + u'\\' + subKey);
    return text;
}

} // namespace quarrix
