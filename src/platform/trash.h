#pragma once

#include <QDateTime>
#include <QString>

namespace quarrix::platform {

/// Moves a file (or a symbolic link, not what it points to) into the user's trash, by the
/// freedesktop.org Trash specification 1.0, so the desktop can list and restore it.
/// A file on the device of `$XDG_DATA_HOME` goes to the home trash
/// `$XDG_DATA_HOME/Trash` (created when missing); one on another mount goes to
/// `$topdir/.Trash/$uid` when `$topdir/.Trash` is a sticky folder that is not a link,
/// else to `$topdir/.Trash-$uid`. The `.trashinfo` file is created first (never
/// replacing one), then the file is moved without replacing anything. Folders are
/// refused. Returns false with `error` set when the file was not moved; `trashedAs`
/// gets the file's path in the trash's "files" folder.
bool MoveToTrash(const QString &path, QString *error = nullptr, QString *trashedAs = nullptr);

/// Moves a file back from the trash ("files/NAME" as `MoveToTrash` gave it) to `path`,
/// never replacing a file there, and removes its `.trashinfo`.
bool RestoreFromTrash(const QString &trashedAs, const QString &path, QString *error = nullptr);

/// Where a file moved to the trash from `path` at `since` or later is now ("files/NAME"
/// as `MoveToTrash` gives it), found by the `Path=` and `DeletionDate=` of its
/// `.trashinfo`: for a move whose place was never written down, as when the process was
/// killed right after it. The earliest such entry when there are several; empty when
/// there is none.
QString FindInTrash(const QString &path, const QDateTime &since);

} // namespace quarrix::platform
