#include "shell/widgets/filemanagershell.h"

#include "core/exception.h"
#include "shell/widgets/filepropertiesdialog.h"

#include <QDesktopServices>

namespace quarrix {

FileManagerShell::FileManagerShell(QWidget *window)
    : m_window(window),
      m_folderOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{}

FileManagerShell::~FileManagerShell() = default;

void FileManagerShell::SetBusConnection(const QDBusConnection &connection)
{
    m_bus = std::make_unique<FileManagerBus>(connection);
}

void FileManagerShell::SetFolderOpener(FolderOpener opener)
{
    m_folderOpener = std::move(opener);
}

FileManagerBus &FileManagerShell::Bus()
{
    if (!m_bus)
        m_bus = std::make_unique<FileManagerBus>(QDBusConnection::sessionBus());
    return *m_bus;
}

void FileManagerShell::ShowItemProperties(const QString &path)
{
    // The pending call dies with the bus, which this object owns, so `this` outlives it.
    Bus().ShowItemProperties(path, [this, path] { FilePropertiesDialog::ShowFor(path, m_window); });
}

void FileManagerShell::ShowFolder(const QString &path)
{
    Bus().ShowFolders(path, [this, path] {
        // The encoded URI keeps every byte of the name; the desktop's handler gets it
        // as one argument, never through a shell.
        IgnoreResult(m_folderOpener(QUrl::fromEncoded(FileManagerBus::FileUri(path).toLatin1(),
                                                      QUrl::StrictMode)),
                     "Explore reports nothing when the desktop cannot open the folder");
    });
}

} // namespace quarrix
