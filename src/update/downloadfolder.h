#pragma once

#include <QString>

namespace quarrix {

/// The folder downloaded installations go to: `$XDG_DATA_HOME/quarrix/Downloaded
/// Installations`, created readable and writable by the user only when missing; when it
/// neither exists nor can be made, `$XDG_DATA_HOME/quarrix/Temp` if that exists; else the
/// temporary folder.
QString DownloadFolder();

} // namespace quarrix
