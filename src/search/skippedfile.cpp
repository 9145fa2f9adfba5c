#include "search/skippedfile.h"

#include "platform/fileops.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
QString SystemErrorText(int errorCode)
{
    return errorCode == 0 ? u"unknown error"_s : platform::ErrorText(errorCode);
}
} // namespace

QString SkippedFile::ReasonText(SkipCause cause, int errorCode)
{
    switch (cause) {
    case SkipCause::None:
        break;
    case SkipCause::Unreadable:
        return u"could not be read: "_s + SystemErrorText(errorCode);
    case SkipCause::Binary:
        return u"binary file"_s;
    case SkipCause::NotRegularFile:
        return u"not a regular file"_s;
    case SkipCause::Vanished:
        return u"vanished before it was searched: "_s + SystemErrorText(errorCode);
    }
    return {};
}

} // namespace quarrix
