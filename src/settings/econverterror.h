#pragma once

#include "core/exception.h"

namespace quarrix {

/// A stored text that does not convert to what it should hold (a number field that is
/// not a number, a colour that is neither a name nor a number).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

} // namespace quarrix
