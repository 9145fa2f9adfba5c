#pragma once

#include <QString>
#include <variant>
#include <vector>

namespace quarrix {

/// The user preferences, each named by its stored value name under the key "Options".
/// The defaults are those of a first start; the proxy defaults are replaced by the
/// system's proxy settings when the options are loaded.
struct TOptionsRecord
{
    bool SortSearchResults = true;
    bool HandleDoubleClicksAsPropertiesDisplay = true;
    bool BackupBeforeOverwritingFiles = true;
    bool PromptBeforeOverwritingFiles = true;
    bool PromptBeforeDeletingFiles = true;
    bool UseRecycleBinWhenDeletingFiles = true;
    bool RememberSearchParameters = false;
    bool RememberColumnsSize = false;
    int RecentlyUsedFileList = 5;
    bool LimitSearchDepth = false;
    int MaxSearchDepth = 8;
    bool SkipHiddenAndSystemFiles = true;
    bool SkipBackupFiles = true;
    bool SkipBinaryFilesWhenSearchingString = true;
    bool DisplayFileDetails = true;
    bool DisplayFileHash = false;
    QString EditorPath = DefaultEditorPath();
    bool UseInternalEditor = true;
    QString Font; ///< font text; empty while none is stored
    bool UseProxyServer = false;
    QString ProxyAddress;
    QString ProxyPort = QStringLiteral("80");
    bool CaseSensitive = false;
    bool Recursive = true;

    /// The desktop's text editor found on this system, else "xdg-open".
    static QString DefaultEditorPath();
};

/// One option of the record: its stored name, where it lives in the record and, for
/// counts, its range. The table lists the options in the order they are loaded and saved.
struct OptionDescriptor
{
    using Member =
        std::variant<bool TOptionsRecord::*, int TOptionsRecord::*, QString TOptionsRecord::*>;
    QString name;
    Member member;
    int minimum = 0;
    int maximum = 0;
};

/// Lookup and text conversion of options by name, for the command line and the store.
class OptionsTable
{
public:
    static const std::vector<OptionDescriptor> &Descriptors();
    /// The option with this name (compared without regard to case), or nullptr.
    static const OptionDescriptor *Find(const QString &name);
    /// Sets an option from "NAME=VALUE"-style text: Booleans take 0/1/true/false,
    /// counts a whole number in range. On failure nothing changes and `error` says why.
    static bool SetFromText(TOptionsRecord &record, const QString &name, const QString &value,
                            QString *error);
};

} // namespace quarrix
