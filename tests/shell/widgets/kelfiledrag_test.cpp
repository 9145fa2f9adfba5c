/*
 * Checks that TKelFileDrag turns a text/uri-list into local paths with the names' exact bytes, and
 * that its enabled state is tied to the owner widget's acceptDrops.
 */
#include "shell/widgets/kelfiledrag.h"

#include "platform/codepage.h"
#include "support/qtprinters.h"

#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

// The paths of a drag's text/uri-list, each with the exact bytes of its name.
TEST(KelFileDragTest, LocalPathsTakeOnlyLocalFilesWithTheirExactBytes)
{
    struct Case
    {
        QByteArray uriList;
        QList<QByteArray> paths; // empty: the drag is refused
    };
    // The localhost host counts as local, while another host or another scheme refuses the whole
    // drag, even when the list also holds local files.
    const Case cases[] = {
        {"file:///tmp/a%20b.txt\r\nfile:///tmp/dir\r\n", {"/tmp/a b.txt", "/tmp/dir"}},
        {"file:///tmp/caf%E9\r\n", {"/tmp/caf\xe9"}},
        {"file://localhost/tmp/x\r\n", {"/tmp/x"}},
        {"file://server/share/x\r\n", {}},
        {"https://example.org/x\r\n", {}},
        {"file:///tmp/x\r\nhttps://example.org/x\r\n", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setData(u"text/uri-list"_s, c.uriList);
        QList<QByteArray> paths;
        // Each path is turned back into bytes so that the byte 0xE9 is compared exactly.
        for (const QString &path : TKelFileDrag::LocalPaths(data))
            paths << platform::EncodePath(path);
        EXPECT_EQ(paths, c.paths) << c.uriList.toStdString();
    }
}

TEST(KelFileDragTest, EnabledFollowsTheOwnerWindow)
{
    QWidget window;
    {
        TKelFileDrag drag(&window);
        EXPECT_TRUE(drag.Enabled());
        EXPECT_TRUE(window.acceptDrops());
        EXPECT_EQ(drag.FileCount(), 0);
        drag.SetEnabled(false);
        EXPECT_FALSE(window.acceptDrops());
        drag.SetEnabled(true);
        EXPECT_TRUE(window.acceptDrops());
    }
    // Destroying the drag object turns drops off in its window again.
    EXPECT_FALSE(window.acceptDrops());

    QObject notAWindow;
    // An owner that is not a widget can never be enabled, even when asked.
    TKelFileDrag drag(&notAWindow);
    EXPECT_FALSE(drag.Enabled());
    drag.SetEnabled(true);
    EXPECT_FALSE(drag.Enabled());
}

} // namespace
} // namespace quarrix
