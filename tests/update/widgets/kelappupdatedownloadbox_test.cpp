#include "update/widgets/kelappupdatedownloadbox.h"

#include "support/scriptedprompt.h"
#include "support/tempdir.h"
#include "support/waitfor.h"
#include "update/localhttpserver.h"
#include "update/updatehttpclient.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace quarrix;
using quarrix::test::LocalHttpServer;
using quarrix::test::ScriptedPrompt;
using quarrix::test::TempDir;

namespace {

QString Sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A download window in kilobytes, run to its end.
struct BoxFixture : ::testing::Test
{
    BoxFixture() { box.SetFileSizeUnit(TKelAppUpdateFileSizeUnit::KiloBytes); }

    TUpdateDownloadOutcome Run(const QString &address, const QByteArray &body)
    {
        QSignalSpy finished(&box, &TKelAppUpdateDownloadBox::Finished);
        EXPECT_TRUE(box.Start(address, Sha256Hex(body), folder.path()));
        EXPECT_TRUE(quarrix::test::WaitFor([&] { return !finished.isEmpty(); }));
        return finished.value(0).value(0).value<TUpdateDownloadOutcome>();
    }

    TempDir folder;
    TempDir source;
    TUpdateHttpClient client;
    ScriptedPrompt prompt;
    TKelAppUpdateDownloadBox box{client, prompt};
};

} // namespace

TEST_F(BoxFixture, TheWindowStartsWithItsDesignedTexts)
{
    EXPECT_EQ(box.windowTitle(), u"Download New Version"_s);
    const QStringList texts = {box.FileLabel()->text(),          box.SpeedLabel()->text(),
                               box.StatusLabel()->text(),        box.ElapsedTimeLabel()->text(),
                               box.RemainingTimeLabel()->text(), box.TransferLabel()->text(),
                               box.CancelButton()->text()};
    EXPECT_EQ(texts, (QStringList{u"-"_s, u"0 KB/sec"_s, u"Downloading file"_s, u"00:00:00"_s,
                                  u"00:00:00"_s, u"0 KB of 0 KB"_s, u"Cancel"_s}));
    EXPECT_EQ(box.Timer1().interval(), 1000);
}

// Without a length the maximum is 4,194,304 bytes, so one mebibyte is a quarter; ten
// seconds for it leave thirty.
TEST_F(BoxFixture, WithoutALengthTheTimesCountAgainstFourMebibytes)
{
    LocalHttpServer server;
    const QByteArray body(1'048'576, 'z');
    server.ServeWithoutLength(u"/Setup.exe"_s, body);
    ASSERT_EQ(Run(server.Url(u"/Setup.exe"_s).toString(), body), TUpdateDownloadOutcome::Verified);
    EXPECT_EQ(box.TransferLabel()->text(), u"1 024 KB of 4 096 KB (25%)"_s);
    box.ShowTimes(10);
    EXPECT_EQ(box.SpeedLabel()->text(), u"102 KB/sec"_s);
    EXPECT_EQ(box.ElapsedTimeLabel()->text(), u"00:00:10"_s);
    EXPECT_EQ(box.RemainingTimeLabel()->text(), u"00:00:30"_s);
    EXPECT_FALSE(box.CancelButton()->isEnabled()) << "the transfer ended";
}

TEST_F(BoxFixture, ANetworkPathIsCopiedInBlocksWithProgress)
{
    const QByteArray body(40'000, 'n');
    // A path beginning with two slashes is a network path; on this system it is the
    // same file as with one.
    const QString path = u"/"_s + source.write(u"share/Setup.exe"_s, body);
    QList<int> positions;
    QObject::connect(box.ProgressBar1(), &QProgressBar::valueChanged, &box,
                     [&positions](int value) { positions.append(value); });
    ASSERT_EQ(Run(path, body), TUpdateDownloadOutcome::Verified);
    EXPECT_EQ(positions, (QList<int>{0, 16'384, 32'768, 40'000}));
    EXPECT_EQ(box.TransferLabel()->text(), u"39 KB of 39 KB (100%)"_s);
    EXPECT_EQ(folder.read(u"Setup.exe"_s), body);
}

// The size query is refused: the error is told before the window, which waits for the
// size, shows anything of a transfer.
TEST_F(BoxFixture, ARefusalIsShownAndLeavesNoFile)
{
    LocalHttpServer server;
    server.ServeStatus(u"/gone.exe"_s, "404 Not Found");
    ASSERT_EQ(Run(server.Url(u"/gone.exe"_s).toString(), "x"), TUpdateDownloadOutcome::HttpError);
    EXPECT_EQ(box.StatusLabel()->text(), u"Failed: 404 Not Found"_s);
    EXPECT_EQ(prompt.questions, QStringList{u"Failed: 404 Not Found"_s});
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(box.TransferLabel()->text(), u"0 KB of 0 KB"_s) << "no size came to show";
    EXPECT_EQ(server.RequestMethods(), QList<QByteArray>{"HEAD"});
}

// Through a proxy the status names it; closing the window mid-transfer asks as Cancel
// does, and No lets the download go on to its end.
TEST_F(BoxFixture, TheStatusNamesTheProxyAndClosingAsksFirst)
{
    LocalHttpServer proxy;
    const QByteArray body(2 * 1024 * 1024, 'p');
    proxy.Serve(u"/dl/Setup.exe"_s, body);
    const QString port = QString::number(proxy.Port());
    client.SetProxy(u"127.0.0.1"_s, port);
    box.SetProxy(u"127.0.0.1"_s, port);
    prompt = ScriptedPrompt({mrNo});
    bool closeOnce = true;
    QObject::connect(box.ProgressBar1(), &QProgressBar::valueChanged, &box, [&](int value) {
        if (value > 0 && std::exchange(closeOnce, false)) {
            box.close();
            EXPECT_TRUE(box.isVisible()) << "the download goes on";
        }
    });
    // The proxy is the local server: the name below is never resolved.
    ASSERT_EQ(Run(u"http://updates.invalid/dl/Setup.exe"_s, body),
              TUpdateDownloadOutcome::Verified);
    EXPECT_EQ(box.StatusLabel()->text(),
              u"Downloading file using proxy server (127.0.0.1:"_s + port + u')');
    const QList<QByteArray> viaProxy(2, "http://updates.invalid/dl/Setup.exe");
    EXPECT_EQ(proxy.RequestTargets(), viaProxy) << "the size query goes through it too";
    EXPECT_EQ(proxy.RequestMethods(), (QList<QByteArray>{"HEAD", "GET"}));
    EXPECT_EQ(prompt.questions, (QStringList{TKelAppUpdateDownloadBox::CancelQuestionText(),
                                             TKelAppUpdateDownloadBox::WillCloseText()}));
    EXPECT_FALSE(box.isVisible());
}
