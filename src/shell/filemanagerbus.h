#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

namespace quarrix {

/// The desktop's file manager over D-Bus (org.freedesktop.FileManager1): shows the
/// properties window of a file or opens a folder. The calls do not wait: the window
/// stays responsive while a file manager starts, and `noAnswer` runs on this thread when
/// none answered: at once when there is no bus, later on an error reply (no such service)
/// or no reply in time. A call still pending when this object goes away reports nothing.
class FileManagerBus
{
public:
    /// The file manager on `connection`.
    explicit FileManagerBus(QDBusConnection connection);

    /// Asks for the properties window of the file.
    void ShowItemProperties(const QString &path, std::function<void()> noAnswer);
    /// Asks to open the folder.
    void ShowFolders(const QString &path, std::function<void()> noAnswer);

    /// The calls still waiting for their answer.
    int PendingCalls() const { return m_pendingCount; }

    /// The file: URI of a path, made from the exact bytes of its name, so a name that
    /// is not valid UTF-8 reaches the file manager unchanged.
    static QString FileUri(const QString &path);

private:
    void Call(const QString &method, const QString &path, std::function<void()> noAnswer);

    QDBusConnection m_connection;
    /// Parent of the pending calls' watchers, so none outlives this object.
    QObject m_pendingCalls;
    int m_pendingCount = 0;
};

} // namespace quarrix
