#pragma once

#include "settings/registryhive.h"
#include "settings/registrytypes.h"

#include <QString>

namespace quarrix {

/// The pieces of a registration file (REGEDIT4). Every line ends with CR LF.
class RegFileFormat
{
public:
    /// The first line, "REGEDIT4".
    static QString Header();
    /// An empty line, then "[" root name, the key's path and "]".
    static QString KeySection(TRootKey root, const QString &keyPath);
    /// One value's entry: its quoted name ("@" for the unnamed value), "=" and its data
    /// by type; binary data runs over lines of 26 and then 25 bytes.
    static QString ValueEntry(const QString &name, const RegistryValue &value);
    /// Doubles every "\" and puts a "\" before every double quote.
    static QString Escape(const QString &text);
};

} // namespace quarrix
