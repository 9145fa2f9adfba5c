#pragma once

#include <QString>
#include <QStringView>

namespace quarrix {

/// The string values of a program's version information, by name (`FileVersion`,
/// `FileDescription`, `LegalCopyright`, `CompanyName`, `ProductName`); a name the
/// information does not hold gives an empty text.
class VersionInfoReader
{
public:
    virtual ~VersionInfoReader() = default;
    virtual QString Value(QStringView name) const = 0;
};

} // namespace quarrix
