#pragma once

#include "core/exception.h"

namespace quarrix {

/// An error of the registry layer itself: a database that cannot be opened or is busy
/// beyond the wait time, an operation the key's access mask does not grant, data of the
/// wrong size for its type.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

} // namespace quarrix
