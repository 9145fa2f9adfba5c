#include "shell/filemanagerbus.h"

#include "platform/codepage.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
constexpr QStringView kService = u"org.freedesktop.FileManager1";
constexpr QStringView kObjectPath = u"/org/freedesktop/FileManager1";
// Long enough for a file manager that the bus starts on demand.
constexpr int kReplyTimeoutMs = 10000;
} // namespace

FileManagerBus::FileManagerBus(QDBusConnection connection) : m_connection(std::move(connection)) {}

void FileManagerBus::ShowItemProperties(const QString &path, std::function<void()> noAnswer)
{
    Call(u"ShowItemProperties"_s, path, std::move(noAnswer));
}

void FileManagerBus::ShowFolders(const QString &path, std::function<void()> noAnswer)
{
    Call(u"ShowFolders"_s, path, std::move(noAnswer));
}

QString FileManagerBus::FileUri(const QString &path)
{
    return u"file://"_s + QString::fromLatin1(platform::EncodePath(path).toPercentEncoding("/"));
}

void FileManagerBus::Call(const QString &method, const QString &path,
                          std::function<void()> noAnswer)
{
    // A connection that never reached a bus makes no pending call that could finish.
    if (!m_connection.isConnected()) {
        if (noAnswer)
            noAnswer();
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService.toString(), kObjectPath.toString(), kService.toString(), method);
    // The URIs, then the startup notification id, which a program without one leaves empty.
    message << QStringList{FileUri(path)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(message, kReplyTimeoutMs),
                                                &m_pendingCalls);
    ++m_pendingCount;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, noAnswer = std::move(noAnswer)](QDBusPendingCallWatcher *call) {
                         call->deleteLater();
                         --m_pendingCount;
                         if (call->isError() && noAnswer)
                             noAnswer();
                     });
}

} // namespace quarrix
