#pragma once

#include <QString>
#include <QStringView>

namespace quarrix {

/// Case mapping of the ASCII letters alone, for names and keywords that compare
/// "without regard to case" in the ASCII sense only.
class AsciiCase
{
public:
    /// The text with A-Z turned into a-z and every other code unit unchanged.
    static QString Lower(QStringView text);
};

} // namespace quarrix
