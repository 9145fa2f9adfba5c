/*
 * Answers version-information queries from five values compiled into the program, by a linear
 * lookup on the exact name. Any other name gives an empty string.
 */
#include "about/compiledversioninfo.h"

#include "core/programversion.h"

namespace quarrix {

QString CompiledVersionInfo::Value(QStringView name) const
{
    const std::pair<QStringView, const char16_t *> values[] = {
        {u"FileVersion", program::kFileVersion},
        {u"FileDescription", program::kFileDescription},
        {u"LegalCopyright", program::kLegalCopyright},
        {u"CompanyName", program::kCompanyName},
        {u"ProductName", program::kProductName},
    };
    for (const auto &[key, value] : values) {
        if (key == name)
            return QString::fromUtf16(value);
    }
    return {};
}

} // namespace quarrix
