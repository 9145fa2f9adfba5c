#pragma once

#include "core/prompt.h"

class QComboBox;

namespace quarrix {

class TKelFileDrag;

/// The main window's answer to a drop of files: exactly one item that names a folder,
/// or a shortcut (".lnk") to one, becomes the text of the directory field; anything
/// else changes nothing, and no search starts. A shortcut stands for its target in the
/// drop's list too. A shortcut that cannot be read is shown with the reader's message.
class FileDropHandler
{
public:
    static void Drop(TKelFileDrag &drag, QComboBox *directoryField, Prompt &prompt);
};

} // namespace quarrix
