/*
 * Sets the About dialog's option flags, including the 64-bit build flag only in a 64-bit build,
 * then fills in its author, contact, web address and credit text.
 */
#include "app/mainaboutdialog.h"

#include "about/kelaboutdialog.h"

#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

void ConfigureMainAboutDialog(TKelAboutDialog &dialog)
{
    TKelAboutDialogOptions options = opEnableVersionInfo | opFormatVersionInfo | opShowAuthor |
                                     opShowBuildNumber | opShowToolLogo | opShowEmail |
                                     opShowOSInfo | opShowText | opShowURL;
    // QSysInfo::WordSize is the pointer width in bits, fixed at compile time, so a 32-bit build
    // omits the flag.
    if (QSysInfo::WordSize == 64)
        options |= opShowBuild64bit;
    dialog.SetOptions(options);
    dialog.SetAuthor(u"Written by the Norvane team"_s);
    dialog.SetEmail(u"quarrix@norvane.example"_s);
    dialog.SetURL(u"https://www.norvane.example/norvane/"_s);
    dialog.SetText(u"Made with C++ and the Qt toolkit"_s);
}

} // namespace quarrix
