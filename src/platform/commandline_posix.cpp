/*
 * Decodes each of the argc strings in argv with AnsiDecode, in order, so bytes that are not UTF-8
 * survive.
 */
#include "platform/commandline.h"

#include "platform/codepage.h"

namespace quarrix::platform {

QStringList CommandLineArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(AnsiDecode(QByteArrayView(argv[i])));
    return arguments;
}

} // namespace quarrix::platform
