#include "update/updatedownload.h"

#include "localhttpserver.h"
#include "support/tempdir.h"
#include "update/updatehttpclient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quarrix::TUpdateDownload;
using quarrix::TUpdateDownloadOutcome;
using quarrix::test::LocalHttpServer;
using quarrix::test::TempDir;

namespace {

struct DownloadEnd
{
    TUpdateDownloadOutcome outcome = TUpdateDownloadOutcome::Failed;
    QString path;
    QString text;
    QList<qint64> maxima; ///< the progress maximum of every progress report
};

// Runs one download to its end; `onProgress` may act on each progress report.
DownloadEnd RunDownload(const QUrl &address, const QString &sha256, const QString &folder,
                        const std::function<void(TUpdateDownload &)> &onProgress = {})
{
    quarrix::TUpdateHttpClient client;
    TUpdateDownload download(client);
    DownloadEnd end;
    QEventLoop loop;
    QObject::connect(&download, &TUpdateDownload::Progress, &loop, [&](qint64, qint64 maximum) {
        end.maxima.append(maximum);
        if (onProgress)
            onProgress(download);
    });
    QObject::connect(&download, &TUpdateDownload::Finished, &loop,
                     [&](TUpdateDownloadOutcome outcome, const QString &path, const QString &text) {
                         end = {outcome, path, text, end.maxima};
                         loop.quit();
                     });
    EXPECT_TRUE(download.Start(address.toString(), sha256, folder));
    EXPECT_FALSE(download.Start(address.toString(), sha256, folder)) << "one at a time";
    // A guard against a download that never ends, not a wait for the answer.
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    return end;
}

QString Sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

const QByteArray kInstaller = QByteArray(100'000, 'x') + "installer";

} // namespace

TEST(UpdateDownload, AMatchingDigestGivesTheFileItsFinalName)
{
    LocalHttpServer server;
    server.Serve(u"/dl/Setup_1.2.exe"_s, kInstaller);
    TempDir folder;
    folder.write(u"Setup_1.2.exe"_s, "an older installer");
    const DownloadEnd end = RunDownload(server.Url(u"/dl/Setup_1.2.exe"_s),
                                        Sha256(kInstaller).toUpper(), folder.path());
    EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::Verified) << end.text.toStdString();
    EXPECT_EQ(end.path, folder.filePath(u"Setup_1.2.exe"_s));
    EXPECT_EQ(folder.read(u"Setup_1.2.exe"_s), kInstaller);
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{u"Setup_1.2.exe"_s});
    ASSERT_FALSE(end.maxima.isEmpty());
    EXPECT_EQ(end.maxima.last(), kInstaller.size());
}

TEST(UpdateDownload, AWrongOrMissingDigestKeepsNothing)
{
    LocalHttpServer server;
    server.Serve(u"/Setup.exe"_s, kInstaller);
    for (const QString &digest : {Sha256("something else"), QString()}) {
        TempDir folder;
        folder.write(u"Setup.exe"_s, "an older installer");
        const DownloadEnd end = RunDownload(server.Url(u"/Setup.exe"_s), digest, folder.path());
        EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::Corrupted) << digest.toStdString();
        EXPECT_EQ(end.text, u"The downloaded file is corrupted."_s);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{u"Setup.exe"_s});
        EXPECT_EQ(folder.read(u"Setup.exe"_s), "an older installer") << "never half replaced";
    }
    EXPECT_EQ(server.RequestTargets().size(), 1) << "nothing unverifiable is fetched";
}

TEST(UpdateDownload, ARefusalOrACancelLeavesNoFile)
{
    LocalHttpServer server;
    server.ServeStatus(u"/gone.exe"_s, "404 Not Found");
    server.Serve(u"/big.exe"_s, QByteArray(8 * 1024 * 1024, 'b'));
    TempDir folder;
    const QString digest = Sha256("any");
    const DownloadEnd refused = RunDownload(server.Url(u"/gone.exe"_s), digest, folder.path());
    EXPECT_EQ(refused.outcome, TUpdateDownloadOutcome::HttpError);
    EXPECT_EQ(refused.text, u"Failed: 404 Not Found"_s);

    const DownloadEnd cancelled = RunDownload(server.Url(u"/big.exe"_s), digest, folder.path(),
                                              [](TUpdateDownload &d) { d.Cancel(); });
    EXPECT_EQ(cancelled.outcome, TUpdateDownloadOutcome::Cancelled);
    EXPECT_EQ(cancelled.maxima.size(), 1) << "no progress after the cancel";
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty());
}

TEST(UpdateDownload, WithoutALengthTheMaximumIsFourMebibytes)
{
    LocalHttpServer server;
    server.ServeWithoutLength(u"/Setup.exe"_s, kInstaller);
    TempDir folder;
    const DownloadEnd end =
        RunDownload(server.Url(u"/Setup.exe"_s), Sha256(kInstaller), folder.path());
    EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::Verified) << end.text.toStdString();
    ASSERT_FALSE(end.maxima.isEmpty());
    EXPECT_EQ(end.maxima.first(), 4'194'304);
}

TEST(UpdateDownload, AnAddressThatIsNoWebAddressIsRefused)
{
    TempDir folder;
    const DownloadEnd end = RunDownload(QUrl(u"file:///etc/passwd"_s), Sha256("x"), folder.path());
    EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::InvalidSource);
    EXPECT_EQ(end.text, u"\"file:///etc/passwd\" is an invalid source."_s);
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty());
}
