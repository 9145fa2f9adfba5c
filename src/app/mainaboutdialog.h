#pragma once

namespace quarrix {

class TKelAboutDialog;

/// The main window's About dialog: every line shown, the version formatted with its
/// build, " (64-bit)" in a 64-bit build, the maker's author, e-mail and web page, and
/// the credit line naming the development tool.
void ConfigureMainAboutDialog(TKelAboutDialog &dialog);

} // namespace quarrix
