/*
 * Lowers ASCII letters only, leaving every other code unit as it is.
 */
#include "core/asciicase.h"

namespace quarrix {

QString AsciiCase::Lower(QStringView text)
{
    QString lower = text.toString();
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return lower;
}

} // namespace quarrix
