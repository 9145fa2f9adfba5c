#pragma once

#include "shell/filemanagerbus.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace quarrix {

/// The result list's Properties and Explore. The desktop's file manager is asked over
/// the session bus first; when none answers, Properties opens the program's own
/// properties window and Explore opens the folder with the desktop's handler. Neither
/// reports a failure.
class FileManagerShell
{
public:
    /// Opens a folder with the desktop's handler; replaced by a recorder in tests.
    using FolderOpener = std::function<bool(const QUrl &)>;

    /// The fallback window is a child of `window`.
    explicit FileManagerShell(QWidget *window);
    ~FileManagerShell();

    void ShowItemProperties(const QString &path);
    void ShowFolder(const QString &path);

    /// The bus to ask in place of the session bus, which is otherwise first reached
    /// at the first command.
    void SetBusConnection(const QDBusConnection &connection);
    void SetFolderOpener(FolderOpener opener);
    /// The commands still waiting for the file manager's answer.
    int PendingCalls() const { return m_bus ? m_bus->PendingCalls() : 0; }

private:
    FileManagerBus &Bus();

    QPointer<QWidget> m_window;
    std::unique_ptr<FileManagerBus> m_bus;
    FolderOpener m_folderOpener;
};

} // namespace quarrix
