#include "about/systemdescription.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// Any bytes as the text of an os-release file (invalid UTF-8 becomes replacement
// characters, as the About box reads it): the name is never empty and reading never
// goes past the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (quarrix::SystemDescription::PrettyName(text).isEmpty())
        __builtin_trap();
    return 0;
}
