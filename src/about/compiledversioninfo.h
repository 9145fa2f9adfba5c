#pragma once

#include "about/versioninforeader.h"

namespace quarrix {

/// The running program's own version information, compiled in from the build's one
/// set of version values.
class CompiledVersionInfo : public VersionInfoReader
{
public:
    QString Value(QStringView name) const override;
};

} // namespace quarrix
