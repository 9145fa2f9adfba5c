/*
 * Tests TKelAppUpdate's update check end to end against a local HTTP server, a file on disk and a
 * proxy. Each test builds a CheckerFixture, serves an update list and runs the check through
 * RunCheck. It then inspects the Finished result, the scripted prompt's questions and the
 * addresses handed to the opener. The list holds a section per program with Version and download
 * keys, and only the section named by ApplicationBaseName counts.
 */
#include "update/kelappupdate.h"

#include "localhttpserver.h"
#include "runcheck.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quarrix::TKelAppUpdate;
using quarrix::TUpdateCheckOutcome;
using quarrix::TUpdateCheckResult;
using quarrix::test::LocalHttpServer;
using quarrix::test::ScriptedPrompt;

namespace {

// A checker of version 1.02.17 with a scripted prompt and an opener that records.
struct CheckerFixture
{
    // The opener records each URL it is asked to open and reports success, so tests see whether
    // the update page was offered and accepted.
    explicit CheckerFixture(QList<int> answers = {})
        : prompt(std::move(answers)), checker(prompt, [this](const QUrl &url) {
              opened.append(url);
              return true;
          })
    {
        // Every list's Version is compared with this one: 1.02.18 and 1.10.00 are newer, while
        // 1.02.17 is not.
        checker.SetVersion(u"1.02.17"_s);
    }

    TUpdateCheckResult Run(bool silent = false) { return quarrix::test::RunCheck(checker, silent); }

    // The program's section of an update list with the given lines.
    QByteArray List(const QByteArray &lines) const
    {
        // An [other] section with a far higher version comes first, so a test passes only if the
        // checker reads its own section and not the first Version in the file.
        return "[other]\nVersion=99.00.00\n[" + checker.ApplicationBaseName().toUtf8() + "]\n" +
               lines;
    }

    // Declared before checker so that it is built first, since the checker's constructor is given
    // it.
    ScriptedPrompt prompt;
    QList<QUrl> opened;
    TKelAppUpdate checker;
};

} // namespace

TEST(KelAppUpdate, NewerVersionFetchesTheNotesAndPrefersThe64BitKeys)
{
    LocalHttpServer server;
    CheckerFixture f;
    // Both URL keys and both digest keys are given: the 64-bit URL wins, while the empty
    // SHA256Hash64 gives way to SHA256Hash.
    server.Serve(u"/list.txt"_s,
                 f.List("Version=1.10.00\nDownloadFileURL64=http://h/dl/Setup64.exe\n"
                        "DownloadFileURL=http://h/dl/Setup.exe\nSHA256Hash64=\nSHA256Hash=ab12\n"
                        "ReadmeFileURL=" +
                        server.Url(u"/notes.txt"_s).toEncoded() + "\n"));
    // The notes start with a UTF-8 byte-order mark and encode é in UTF-8; the expected text has no
    // mark and the letters decoded.
    server.Serve(u"/notes.txt"_s, "\xEF\xBB\xBFWhat's new: \xC3\xA9t\xC3\xA9\n");
    f.checker.SetUpdateFileURL(server.Url(u"/list.txt"_s).toString());
    const TUpdateCheckResult result = f.Run();
    EXPECT_EQ(result.Outcome, TUpdateCheckOutcome::NewerVersion) << result.ErrorText.toStdString();
    EXPECT_EQ(result.Entry.Version, u"1.10.00"_s);
    EXPECT_EQ(result.Entry.DownloadFileURL, u"http://h/dl/Setup64.exe"_s);
    EXPECT_EQ(result.Entry.SHA256Hash, u"ab12"_s) << "an empty 64 key falls back";
    EXPECT_EQ(result.ReleaseNotes, u"What's new: été\n"_s);
    EXPECT_TRUE(f.prompt.questions.isEmpty()) << "the notice is the caller's to show";
}

TEST(KelAppUpdate, SameVersionSaysThereIsNothingNew)
{
    LocalHttpServer server;
    CheckerFixture f;
    server.Serve(u"/list.txt"_s, f.List("Version=1.02.17\n"));
    f.checker.SetUpdateFileURL(server.Url(u"/list.txt"_s).toString());
    // A page is set so that any offer of it would land in opened; port 1 is never contacted,
    // because the opener only records.
    f.checker.SetUpdatePageURL(u"http://127.0.0.1:1/page/"_s);
    EXPECT_EQ(f.Run().Outcome, TUpdateCheckOutcome::NoNewVersion);
    EXPECT_EQ(f.prompt.questions, QStringList{TKelAppUpdate::NoNewVersionsText()});

    // The same checker runs again silently, and the question count stays at one.
    EXPECT_EQ(f.Run(true).Outcome, TUpdateCheckOutcome::NoNewVersion);
    EXPECT_EQ(f.prompt.questions.size(), 1) << "a silent check shows nothing";
    EXPECT_TRUE(f.opened.isEmpty());
}

TEST(KelAppUpdate, WithoutAVersionTheUpdatePageIsOffered)
{
    LocalHttpServer server;
    server.Serve(u"/nosection.txt"_s, "[someone-else]\nVersion=5.00.00\n");
    server.ServeStatus(u"/missing.txt"_s, "404 Not Found");
    const QString page = u"http://127.0.0.1:1/page/"_s;
    // A list without the program's section and a list the server refuses both end as
    // NoAdvertisedVersion, not Failed. A fresh fixture answering mrYes each time lets the page
    // reach the opener.
    for (const QString &list : {u"/nosection.txt"_s, u"/missing.txt"_s}) {
        CheckerFixture f({quarrix::mrYes});
        f.checker.SetUpdateFileURL(server.Url(list).toString());
        f.checker.SetUpdatePageURL(page);
        EXPECT_EQ(f.Run().Outcome, TUpdateCheckOutcome::NoAdvertisedVersion) << list.toStdString();
        EXPECT_EQ(f.prompt.questions, QStringList{TKelAppUpdate::NoAdvertisedVersionsText()});
        EXPECT_EQ(f.opened, QList<QUrl>{QUrl(page)});
    }
}

TEST(KelAppUpdate, ARefusedReleaseNotesFetchShowsTheStatus)
{
    LocalHttpServer server;
    CheckerFixture f;
    // The list arrives, but its notes address answers 404. The check still counts as NewerVersion
    // and carries the status as its notes text.
    server.Serve(u"/list.txt"_s, f.List("Version=1.02.18\nReadmeFileURL=" +
                                        server.Url(u"/gone.txt"_s).toEncoded() + "\n"));
    server.ServeStatus(u"/gone.txt"_s, "404 Not Found");
    f.checker.SetUpdateFileURL(server.Url(u"/list.txt"_s).toString());
    const TUpdateCheckResult result = f.Run();
    EXPECT_EQ(result.Outcome, TUpdateCheckOutcome::NewerVersion);
    EXPECT_EQ(result.ReleaseNotes, u"Failed: 404 Not Found"_s);
}

TEST(KelAppUpdate, FollowsFiveRedirectsButNotSix)
{
    LocalHttpServer server;
    CheckerFixture f;
    server.Serve(u"/list.txt"_s, f.List("Version=1.02.18\n"));
    // Builds a chain where /rN redirects to /r(N-1) and /r1 to the list, so /r5 takes five
    // redirects and /r6 takes six.
    for (int hop = 1; hop <= 6; ++hop)
        server.Redirect(u"/r"_s + QString::number(hop),
                        hop == 1 ? u"/list.txt"_s : u"/r"_s + QString::number(hop - 1));
    f.checker.SetUpdateFileURL(server.Url(u"/r5"_s).toString());
    EXPECT_EQ(f.Run().Outcome, TUpdateCheckOutcome::NewerVersion);

    f.checker.SetUpdateFileURL(server.Url(u"/r6"_s).toString());
    const TUpdateCheckResult refused = f.Run();
    // With six hops the check fails, and since it is not silent its error text is the one question
    // shown.
    EXPECT_EQ(refused.Outcome, TUpdateCheckOutcome::Failed);
    EXPECT_FALSE(refused.ErrorText.isEmpty());
    EXPECT_EQ(f.prompt.questions, QStringList{refused.ErrorText}) << "the failure is shown";
}

TEST(KelAppUpdate, ASecondCheckIsRefusedWhileOneRuns)
{
    LocalHttpServer server;
    CheckerFixture f;
    server.Serve(u"/list.txt"_s, f.List("Version=1.02.17\n"));
    f.checker.SetUpdateFileURL(server.Url(u"/list.txt"_s).toString());
    QEventLoop loop;
    QObject::connect(&f.checker, &TKelAppUpdate::Finished, &loop, &QEventLoop::quit);
    // The first Execute starts an asynchronous check; the second, made before the event loop has
    // run, is refused.
    ASSERT_TRUE(f.checker.Execute(true));
    EXPECT_FALSE(f.checker.Execute(true));
    // Quitting on Finished is the normal end; sixty seconds keeps a hung check from blocking the
    // suite.
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(f.checker.IsRunning());
    // One request reached the server, so the refused Execute fetched nothing.
    EXPECT_EQ(server.RequestTargets().size(), 1);
}

TEST(KelAppUpdate, SourcesOtherThanTheWeb)
{
    quarrix::test::TempDir dir;
    CheckerFixture f({quarrix::mrNo});
    // A mounted share is read as a file; "//" leads a POSIX path to the same place.
    const QString list = dir.write(u"list.txt"_s, f.List("Version=1.02.18\n"));
    // The absolute path gets a second leading slash, which gives the double-slash form the checker
    // reads as a file.
    f.checker.SetUpdateFileURL(u'/' + list);
    EXPECT_EQ(f.Run().Outcome, TUpdateCheckOutcome::NewerVersion);

    // The plain absolute path with one slash is refused as a source. That error is shown, then the
    // missing version leads to the page offer, which mrNo declines.
    f.checker.SetUpdateFileURL(list);
    f.checker.SetUpdatePageURL(u"http://127.0.0.1:1/page/"_s);
    EXPECT_EQ(f.Run().Outcome, TUpdateCheckOutcome::NoAdvertisedVersion);
    EXPECT_EQ(f.prompt.questions, (QStringList{u'"' + list + u"\" is an invalid source."_s,
                                               TKelAppUpdate::NoAdvertisedVersionsText()}));
    EXPECT_TRUE(f.opened.isEmpty()) << "the page offer was declined";
}

TEST(KelAppUpdate, WithNoAddressConfiguredItSaysSo)
{
    CheckerFixture f;
    // No update file address was set, so the check ends before any fetch and asks nothing else.
    EXPECT_EQ(f.Run().Outcome, TUpdateCheckOutcome::NotConfigured);
    EXPECT_EQ(f.prompt.questions, QStringList{TKelAppUpdate::NotConfiguredText()});
}

TEST(KelAppUpdate, RequestsGoThroughTheProxyOfTheOptions)
{
    LocalHttpServer proxy;
    CheckerFixture f;
    proxy.Serve(u"/list.txt"_s, f.List("Version=1.02.18\n"));
    // The proxy is the local server: the name below is never resolved.
    f.checker.SetProxy(u"127.0.0.1"_s, QString::number(proxy.Port()));
    f.checker.SetUpdateFileURL(u"http://updates.invalid/list.txt"_s);
    EXPECT_EQ(f.Run().Outcome, TUpdateCheckOutcome::NewerVersion);
    // A request through a proxy names the whole address as its target, which shows it went through
    // the proxy and not straight to the host.
    EXPECT_EQ(proxy.RequestTargets(), QList<QByteArray>{"http://updates.invalid/list.txt"});
}

// A list or notes beyond the bound fail the check with a message instead of filling the
// memory; the served length or the file's size decides, whichever way it is fetched.
TEST(KelAppUpdate, AListOrNotesBeyondTheBoundFailTheCheck)
{
    LocalHttpServer server;
    quarrix::test::TempDir dir;
    CheckerFixture f;
    // The padding alone is kMaximumFetchSize bytes, so the whole file exceeds the bound whatever
    // the section lines add.
    const QByteArray oversized =
        f.List("Version=1.02.18\n; " + QByteArray(TKelAppUpdate::kMaximumFetchSize, 'p') + "\n");
    server.Serve(u"/big.txt"_s, oversized);
    server.ServeWithoutLength(u"/unannounced.txt"_s, oversized);
    server.Serve(u"/list.txt"_s, f.List("Version=1.02.18\nReadmeFileURL=" +
                                        server.Url(u"/big.txt"_s).toEncoded() + "\n"));
    // Three ways to the same oversized bytes: a response with Content-Length, one ended only by
    // the closing connection, and a file read through the double-slash path.
    const QStringList addresses = {server.Url(u"/big.txt"_s).toString(),
                                   server.Url(u"/unannounced.txt"_s).toString(),
                                   u'/' + dir.write(u"big.txt"_s, oversized)};
    for (const QString &address : addresses) {
        f.checker.SetUpdateFileURL(address);
        // Silent runs put no question to the prompt, as the last expectation checks.
        const TUpdateCheckResult result = f.Run(true);
        EXPECT_EQ(result.Outcome, TUpdateCheckOutcome::Failed) << address.toStdString();
        EXPECT_TRUE(result.ErrorText.startsWith(address + u": larger than 1048576 bytes"_s))
            << result.ErrorText.toStdString();
    }
    // Here the list is small but its notes are the oversized file, so the check fails and the
    // error names the notes address, not the list.
    f.checker.SetUpdateFileURL(server.Url(u"/list.txt"_s).toString());
    const TUpdateCheckResult notes = f.Run(true);
    EXPECT_EQ(notes.Outcome, TUpdateCheckOutcome::Failed);
    EXPECT_TRUE(notes.ErrorText.startsWith(server.Url(u"/big.txt"_s).toString()));
    EXPECT_TRUE(f.prompt.questions.isEmpty());
}
