#pragma once

#include "core/exception.h"

namespace quarrix {

/// A failure of the settings store's own rules (a value kind it cannot keep, a file it
/// cannot open), raised only while RaiseExceptions is on; carries its message only.
class ERegistryEnhanced : public Exception
{
public:
    using Exception::Exception;
};

} // namespace quarrix
