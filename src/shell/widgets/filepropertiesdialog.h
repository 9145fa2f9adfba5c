#pragma once

#include "shell/fileproperties.h"

#include <QDialog>

namespace quarrix {

/// The program's own read-only properties window of a file, shown when no file manager
/// shows one: name, folder, size, type, link target, times, permissions, owner and group.
class FilePropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    FilePropertiesDialog(const FileProperties &properties, QWidget *parent);

    /// Opens a window for the file that closes on its own and frees itself; nothing
    /// when the file cannot be read (the command reports nothing).
    static void ShowFor(const QString &path, QWidget *parent);

    /// The value shown beside a caption ("Size:"); empty when there is no such row.
    QString ValueOf(const QString &caption) const;
};

} // namespace quarrix
