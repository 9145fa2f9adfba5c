#pragma once

#include "core/exception.h"
#include "core/langtype.h"

namespace quarrix {

/// A failure of the settings store's own rules (a value kind it cannot keep, a file it
/// cannot open), raised only while RaiseExceptions is on; carries its message only.
///
/// The message texts are process-wide: the store instance that set its LangType last
/// chooses their language for all instances.
class ERegistryEnhanced : public Exception
{
public:
    using Exception::Exception;

    static void SetMessageLanguage(TLangType language);
    static ERegistryEnhanced UnknownDataType();
    static ERegistryEnhanced CantOpenFile();
};

} // namespace quarrix
