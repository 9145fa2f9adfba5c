#pragma once

namespace quarrix {

/// Message language of a component; the language set last on any instance of a
/// component class applies to all its instances.
enum TLangType
{
    ltFrench = 0,
    ltEnglish = 1,
    ltItalian = 2
};

} // namespace quarrix
