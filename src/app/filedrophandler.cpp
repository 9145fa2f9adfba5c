/*
 * Makes a single dropped folder, or a shortcut's target folder, the search directory; any other
 * drop is ignored.
 */
#include "app/filedrophandler.h"

#include "app/shortcutresolver.h"
#include "platform/fileops.h"
#include "shell/widgets/kelfiledrag.h"

#include <QComboBox>

namespace quarrix {

void FileDropHandler::Drop(TKelFileDrag &drag, QComboBox *directoryField, Prompt &prompt)
{
    if (drag.FileCount() != 1)
        return;
    const std::optional<QString> item =
        ShortcutResolver::Resolve(drag.Files().constFirst(), prompt);
    if (!item)
        return;
    // The drag's entry is replaced by the resolved target even when that target is not a folder.
    drag.SetFile(0, *item);
    if (platform::IsDirectory(*item))
        directoryField->setEditText(*item);
}

} // namespace quarrix
