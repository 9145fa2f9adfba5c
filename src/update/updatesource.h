#pragma once

#include <QString>

namespace quarrix {

/// How an address of the update checker is fetched.
enum class TUpdateSourceKind
{
    NetworkPath, ///< a path beginning with "//", read as a file
    WebAddress,  ///< an http or https address with a host
    Invalid,     ///< anything else, such as a local path
};

bool IsNetworkPath(const QString &address);
bool IsWebAddress(const QString &address);
/// Whether the address begins with "https", letter case ignored.
bool IsHttps(const QString &address);
TUpdateSourceKind SourceKind(const QString &address);

/// The error text for an address that is no source: `"C:\x.txt" is an invalid source.`
QString InvalidSourceText(const QString &address);

} // namespace quarrix
