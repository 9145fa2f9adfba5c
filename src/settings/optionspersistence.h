#pragma once

#include "settings/kelregistryenhanced.h"
#include "settings/optionsrecord.h"

namespace quarrix {

/// The key under which the program keeps every setting in the current user's hive.
inline QString ProgramStoreKey()
{
    return QStringLiteral("Software\\Norvane\\Quarrix");
}

/// Reads the options under "Options" of the store into the record, in the order of the
/// options table: each missing or unreadable value gives the option's default (for the
/// proxy options, the system's proxy settings for "http"); counts are kept in their
/// ranges. A missing font text leaves the record's font as it is. The main window's
/// switches CaseSensitive and Recursive are not read here.
void LoadOptionsFromRegistry(TKelRegistryEnhanced &store, TOptionsRecord &options);

/// Writes the options in the same order: Booleans as DWORD 0 or 1, counts as DWORD,
/// texts (ProxyPort included) as strings, and the font text when there is one.
void SaveOptionsToRegistry(TKelRegistryEnhanced &store, const TOptionsRecord &options);

} // namespace quarrix
