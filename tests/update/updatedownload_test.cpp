/*
 * Tests TUpdateDownload, which fetches an installer into a folder and keeps it only when its
 * SHA-256 digest matches. RunDownload drives one download to its Finished signal and records every
 * progress maximum. The tests then check the outcome, the text, the folder's final contents and
 * the methods the local server saw. A download asks the size with HEAD first, then fetches with
 * GET; a refused, cancelled, mismatched or invalid download leaves an older file untouched and
 * adds none.
 */
#include "update/updatedownload.h"

#include "localhttpserver.h"
#include "support/tempdir.h"
#include "update/updatehttpclient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QTcpServer>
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
    // Failed by default, so a download that never reports Finished reads as a failure.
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
    // The callback is handed the download itself, so a test can cancel from inside a report.
    QObject::connect(&download, &TUpdateDownload::Progress, &loop, [&](qint64, qint64 maximum) {
        end.maxima.append(maximum);
        if (onProgress)
            onProgress(download);
    });
    QObject::connect(&download, &TUpdateDownload::Finished, &loop,
                     [&](TUpdateDownloadOutcome outcome, const QString &path, const QString &text) {
                         // Replaces the whole record but keeps the maxima collected so far.
                         end = {outcome, path, text, end.maxima};
                         loop.quit();
                     });
    EXPECT_TRUE(download.Start(address.toString(), sha256, folder));
    // A second Start while the first is under way must be refused.
    EXPECT_FALSE(download.Start(address.toString(), sha256, folder)) << "one at a time";
    // A guard against a download that never ends, not a wait for the answer.
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    return end;
}

QString Sha256Hex(const QByteArray &bytes)
{
    // Lower-case hex; one test passes it upper-cased to show that case does not matter in the
    // comparison.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QStringList FolderEntries(const QString &folder)
{
    // Hidden entries are listed too, so a partial file left behind under any name would show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Just over 100,000 bytes, well below the 4 MiB maximum used when no length is known.
const QByteArray kInstaller = QByteArray(100'000, 'x') + "installer";

} // namespace

TEST(UpdateDownload, AMatchingDigestGivesTheFileItsFinalName)
{
    LocalHttpServer server;
    server.Serve(u"/dl/Setup_1.2.exe"_s, kInstaller);
    TempDir folder;
    // An older file of the same name must end up replaced by the verified one.
    folder.write(u"Setup_1.2.exe"_s, "an older installer");
    const DownloadEnd end = RunDownload(server.Url(u"/dl/Setup_1.2.exe"_s),
                                        Sha256Hex(kInstaller).toUpper(), folder.path());
    EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::Verified) << end.text.toStdString();
    EXPECT_EQ(end.path, folder.filePath(u"Setup_1.2.exe"_s));
    EXPECT_EQ(folder.read(u"Setup_1.2.exe"_s), kInstaller);
    // Only the final name remains, with no partial file beside it.
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{u"Setup_1.2.exe"_s});
    ASSERT_FALSE(end.maxima.isEmpty());
    // The last maximum equals the body length the size query announced.
    EXPECT_EQ(end.maxima.last(), kInstaller.size());
    EXPECT_EQ(server.RequestMethods(), (QList<QByteArray>{"HEAD", "GET"}));
}

TEST(UpdateDownload, AWrongOrMissingDigestKeepsNothing)
{
    LocalHttpServer server;
    server.Serve(u"/Setup.exe"_s, kInstaller);
    // First the digest of other bytes, then an empty digest.
    for (const QString &digest : {Sha256Hex("something else"), QString()}) {
        TempDir folder;
        folder.write(u"Setup.exe"_s, "an older installer");
        const DownloadEnd end = RunDownload(server.Url(u"/Setup.exe"_s), digest, folder.path());
        EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::Corrupted) << digest.toStdString();
        EXPECT_EQ(end.text, u"The downloaded file is corrupted."_s);
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{u"Setup.exe"_s});
        EXPECT_EQ(folder.read(u"Setup.exe"_s), "an older installer") << "never half replaced";
    }
    // The wrong digest's size query and transfer; nothing for the missing one.
    EXPECT_EQ(server.RequestMethods(), (QList<QByteArray>{"HEAD", "GET"}))
        << "nothing unverifiable is fetched";
}

TEST(UpdateDownload, ARefusalOrACancelLeavesNoFile)
{
    LocalHttpServer server;
    server.ServeStatus(u"/gone.exe"_s, "404 Not Found");
    // The size query succeeds; the transfer is refused.
    server.AnswerHead(u"/gone.exe"_s, "200 OK", "Content-Length: 13\r\n");
    // Eight MiB, so the transfer is still under way at its first progress report.
    server.Serve(u"/big.exe"_s, QByteArray(8 * 1024 * 1024, 'b'));
    TempDir folder;
    const QString digest = Sha256Hex("any");
    const DownloadEnd refused = RunDownload(server.Url(u"/gone.exe"_s), digest, folder.path());
    EXPECT_EQ(refused.outcome, TUpdateDownloadOutcome::HttpError);
    EXPECT_EQ(refused.text, u"Failed: 404 Not Found"_s);
    EXPECT_EQ(server.RequestMethods(), (QList<QByteArray>{"HEAD", "GET"}));

    const DownloadEnd cancelled = RunDownload(server.Url(u"/big.exe"_s), digest, folder.path(),
                                              [](TUpdateDownload &d) { d.Cancel(); });
    EXPECT_EQ(cancelled.outcome, TUpdateDownloadOutcome::Cancelled);
    EXPECT_EQ(cancelled.maxima.size(), 1) << "no progress after the cancel";
    // Neither the refusal nor the cancel left a file in the folder.
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty());
}

// The maximum is what the size query answers, even when the transfer names a length.
TEST(UpdateDownload, WithoutALengthTheMaximumIsFourMebibytes)
{
    LocalHttpServer server;
    // Neither request for this path carries a length.
    server.ServeWithoutLength(u"/Setup.exe"_s, kInstaller);
    server.Serve(u"/Setup2.exe"_s, kInstaller);
    // HEAD answers without Content-Length, though the GET will send one.
    server.AnswerHead(u"/Setup2.exe"_s, "200 OK");
    for (const QString &path : {u"/Setup.exe"_s, u"/Setup2.exe"_s}) {
        TempDir folder;
        const DownloadEnd end = RunDownload(server.Url(path), Sha256Hex(kInstaller), folder.path());
        EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::Verified) << end.text.toStdString();
        ASSERT_FALSE(end.maxima.isEmpty()) << path.toStdString();
        // 4'194'304 is 4 × 1024 × 1024; first and last both equal it, so the maximum stays fixed
        // while the body arrives.
        EXPECT_EQ(end.maxima.first(), 4'194'304) << path.toStdString();
        EXPECT_EQ(end.maxima.last(), 4'194'304) << path.toStdString();
    }
    // The size is asked first for each file; a response ended by closing its connection
    // may make the client send its GET once more on a fresh one.
    const QList<QByteArray> methods = server.RequestMethods();
    ASSERT_FALSE(methods.isEmpty());
    EXPECT_EQ(methods.first(), "HEAD");
    EXPECT_EQ(methods.count("HEAD"), 2);
    // At least one GET per file, allowing for a repeated request.
    EXPECT_GE(methods.count("GET"), 2);
}

// A size query that is refused or gets no answer ends the download with its error before
// the file is fetched or any file is made.
TEST(UpdateDownload, AFailedSizeQueryFetchesNothing)
{
    LocalHttpServer server;
    server.Serve(u"/Setup.exe"_s, kInstaller);
    // HEAD is refused with 405 although a GET would succeed.
    server.AnswerHead(u"/Setup.exe"_s, "405 Method Not Allowed");
    TempDir folder;
    folder.write(u"Setup.exe"_s, "an older installer");
    const DownloadEnd refused =
        RunDownload(server.Url(u"/Setup.exe"_s), Sha256Hex(kInstaller), folder.path());
    EXPECT_EQ(refused.outcome, TUpdateDownloadOutcome::HttpError);
    EXPECT_EQ(refused.text, u"Failed: 405 Method Not Allowed"_s);
    // No progress was reported, because the transfer never started.
    EXPECT_TRUE(refused.maxima.isEmpty());
    EXPECT_EQ(server.RequestMethods(), QList<QByteArray>{"HEAD"});

    // Listening takes a free port and closing it frees it again, leaving an address where nothing
    // answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl unanswered(u"http://127.0.0.1:"_s + QString::number(closed.serverPort()) +
                          u"/Setup.exe"_s);
    closed.close();
    const DownloadEnd failed = RunDownload(unanswered, Sha256Hex(kInstaller), folder.path());
    EXPECT_EQ(failed.outcome, TUpdateDownloadOutcome::Failed);
    // The error text begins with the address in its display form.
    EXPECT_TRUE(failed.text.startsWith(unanswered.toDisplayString())) << failed.text.toStdString();
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{u"Setup.exe"_s});
    EXPECT_EQ(folder.read(u"Setup.exe"_s), "an older installer");
}

TEST(UpdateDownload, AnAddressThatIsNoWebAddressIsRefused)
{
    TempDir folder;
    // A file URL is refused as no web address before anything is read or written.
    const DownloadEnd end = RunDownload(QUrl(u"file:///etc/passwd"_s), Sha256Hex("x"), folder.path());
    EXPECT_EQ(end.outcome, TUpdateDownloadOutcome::InvalidSource);
    EXPECT_EQ(end.text, u"\"file:///etc/passwd\" is an invalid source."_s);
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty());
}
