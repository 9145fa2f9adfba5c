/*
 * Checks that FileManagerShell hands item properties and folders to a file manager on a private
 * D-Bus, and falls back to its own properties window and a folder opener when the bus has no such
 * service or no bus is reachable. The fixture makes a real file whose name holds a space and a
 * byte that is not UTF-8, and it keeps that name as raw bytes, as a decoded path and as a
 * percent-encoded URI. The folder opener is replaced by a lambda that records each URL, so no
 * desktop program starts. Calls go out asynchronously, so each test waits until PendingCalls()
 * reaches zero before it checks results.
 */
#include "shell/widgets/filemanagershell.h"

#include "platform/codepage.h"
#include "shell/widgets/filepropertiesdialog.h"
#include "support/privatebus.h"
#include "support/qtprinters.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

using test::PrivateBus;
using test::TempDir;
using test::WaitFor;

// A file manager on the test's bus that records what it is asked.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One line per incoming call, in arrival order: the method name and the URIs joined by spaces.
    QStringList calls;

public slots:
    // ExportAllSlots publishes these slots under the interface's method names; the second argument
    // is not recorded.
    void ShowItemProperties(const QStringList &uris, const QString &)
    {
        calls << u"ShowItemProperties "_s + uris.join(u' ');
    }
    void ShowFolders(const QStringList &uris, const QString &)
    {
        calls << u"ShowFolders "_s + uris.join(u' ');
    }
};

// Only visible FilePropertiesDialog windows among the top-level widgets count as shown.
QList<FilePropertiesDialog *> PropertiesWindows()
{
    QList<FilePropertiesDialog *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<FilePropertiesDialog *>(widget);
            dialog && dialog->isVisible())
            windows << dialog;
    }
    return windows;
}

struct FileManagerShellTest : ::testing::Test
{
    FileManagerShellTest()
    {
        // A name with a blank and a byte that is not UTF-8.
        bytes = platform::EncodePath(dir.path()) + "/my file\xe9.txt";
        // O_EXCL makes a leftover file an error, and mode 0640 is what the permissions line is
        // later expected to show.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0640);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "hello", 5), 5);
        ::close(fd);
        path = platform::AnsiDecode(bytes);
        // Percent-encodes every byte except '/', so the space becomes %20 and the byte 0xE9
        // becomes %E9.
        uri = u"file://"_s + QString::fromLatin1(bytes.toPercentEncoding("/"));
        // Returning true reports the folder as opened, so the shell takes no further fallback.
        shell.SetFolderOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    // Properties windows are top-level widgets, so any left open would be counted by the next test
    // unless deleted here.
    ~FileManagerShellTest() override
    {
        for (FilePropertiesDialog *dialog : PropertiesWindows())
            delete dialog;
    }

    TempDir dir;
    QByteArray bytes;
    QString path;
    QString uri;
    QWidget window;
    // Declared after the window it is given as parent, so it is built after it and destroyed
    // before it.
    FileManagerShell shell{&window};
    QList<QUrl> opened;
};

TEST_F(FileManagerShellTest, FileManagerOnTheBusGetsTheExactUriAndNothingElseOpens)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection service = bus.Connect(u"service"_s);
    FakeFileManager fileManager;
    ASSERT_TRUE(service.registerObject(u"/org/freedesktop/FileManager1"_s, &fileManager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(u"org.freedesktop.FileManager1"_s));
    shell.SetBusConnection(bus.Connect(u"client"_s));

    shell.ShowItemProperties(path);
    shell.ShowFolder(dir.path());
    ASSERT_TRUE(WaitFor([this] { return shell.PendingCalls() == 0; }));

    // Exactly two calls in this order; a second attempt or a local window would also count as a
    // failure.
    EXPECT_EQ(fileManager.calls,
              QStringList({u"ShowItemProperties "_s + uri,
                           u"ShowFolders file://"_s +
                               QString::fromLatin1(platform::EncodePath(dir.path()))}));
    EXPECT_TRUE(uri.contains(u"my%20file%E9.txt"_s));
    EXPECT_TRUE(PropertiesWindows().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileManagerShellTest, WithoutFileManagerOwnWindowAndDesktopHandlerStepIn)
{
    // A bus without the service, and no bus at all.
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    // The first connection reaches a bus where no file manager is registered; the second points at
    // a socket that does not exist, so it never connects.
    const QDBusConnection connections[] = {
        bus.Connect(u"client"_s),
        QDBusConnection::connectToBus(u"unix:path="_s + dir.filePath(u"no-bus"_s), u"none"_s)};
    for (const QDBusConnection &connection : connections) {
        SCOPED_TRACE(connection.name().toStdString());
        opened.clear();
        shell.SetBusConnection(connection);
        shell.ShowItemProperties(path);
        shell.ShowFolder(path + u"-folder"_s);
        ASSERT_TRUE(WaitFor([this] { return shell.PendingCalls() == 0; }));

        const QList<FilePropertiesDialog *> windows = PropertiesWindows();
        ASSERT_EQ(windows.size(), 1);
        // The window shows the name with its original bytes, not a lossy decoding of them.
        EXPECT_EQ(platform::EncodePath(windows[0]->ValueOf(u"Name:"_s)),
                  QByteArray("my file\xe9.txt"));
        EXPECT_EQ(windows[0]->ValueOf(u"Permissions:"_s), u"-rw-r----- (0640)"_s);
        EXPECT_TRUE(windows[0]->ValueOf(u"Size:"_s).contains(u"(5 bytes)"_s));
        EXPECT_EQ(windows[0]->parentWidget(), &window);
        delete windows[0];

        // The folder opener still receives the folder URL, although that folder does not exist.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toEncoded(), (uri + u"-folder"_s).toLatin1());
        EXPECT_TRUE(opened[0].isLocalFile());
    }
    // This connection was not opened through PrivateBus, so it must be closed here under its own
    // name.
    QDBusConnection::disconnectFromBus(u"none"_s);
}

TEST_F(FileManagerShellTest, VanishedFileShowsNothing)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    shell.SetBusConnection(bus.Connect(u"client"_s));
    // For a file that does not exist, the shell opens no properties window of its own.
    shell.ShowItemProperties(dir.filePath(u"gone.txt"_s));
    ASSERT_TRUE(WaitFor([this] { return shell.PendingCalls() == 0; }));
    EXPECT_TRUE(PropertiesWindows().isEmpty());
}

} // namespace
} // namespace quarrix

#include "filemanagershell_test.moc"
