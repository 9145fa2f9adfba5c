/*
 * Drives a whole update run through TUpdateCommand against a local HTTP server. The run fetches
 * the list, shows a notice with the release notes, downloads the installer below a temporary XDG
 * data folder, checks its SHA-256 digest and hands the file to an open callback. The scripted
 * prompt answers dialogs in turn and records each question. The callback records each URL and
 * whether the main window was still visible at that moment. The tests wait on the command's Ended
 * signal before checking files, prompts and opened URLs.
 */
#include "update/widgets/updatecommand.h"

#include "support/scopedenv.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"
#include "support/waitfor.h"
#include "update/localhttpserver.h"
#include "update/widgets/kelappupdatedownloadbox.h"
#include "update/widgets/kelappupdatenotifybox.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace quarrix;
using quarrix::test::LocalHttpServer;
using quarrix::test::ScopedEnv;
using quarrix::test::ScriptedPrompt;
using quarrix::test::TempDir;

namespace {

// 100,009 bytes in all, shown as 97 KB after truncation.
const QByteArray kInstaller = QByteArray(100'000, 'x') + "installer";

QString Sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The named face where this system has it, else the platform's font of that kind.
QString FaceOr(const QString &named, QFontDatabase::SystemFont platform)
{
    // The expected fonts may be missing on a test system, so the expectation falls back to the
    // platform's font of that kind.
    return QFontDatabase::hasFamily(named) ? named : QFontDatabase::systemFont(platform).family();
}

// A main window stand-in, a local server publishing version 1.10.00 and a check of
// version 1.02.17 whose downloads go below a temporary data folder.
struct UpdateFixture : ::testing::Test
{
    // The window is shown so a test can tell whether the update closed it.
    UpdateFixture() { window.show(); }

    // Publishes the installer `body` with the digest `sha256` and release notes.
    void Publish(const QByteArray &body, const QString &sha256)
    {
        // The section is the test program's own file name cut at its first dot, the same rule
        // ApplicationBaseName keeps.
        const QString section = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        server.Serve(u"/dl/Setup_1.10.exe"_s, body);
        server.Serve(u"/notes.txt"_s, "Faster search.\nFewer clicks.\n");
        // Only plain keys are published; "1.10.00" sorts after "1.02.17", so the check finds a
        // newer version.
        server.Serve(
            u"/list.txt"_s,
            "[" + section.section(u'.', 0, 0).toUtf8() + "]\nVersion=1.10.00\nDownloadFileURL=" +
                server.Url(u"/dl/Setup_1.10.exe"_s).toEncoded() +
                "\nReadmeFileURL=" + server.Url(u"/notes.txt"_s).toEncoded() +
                "\nUpdatePageURL=https://example.org/new/\nSHA256Hash=" + sha256.toUtf8() + "\n");
    }

    bool Run()
    {
        TUpdateCheckSettings settings;
        settings.Addresses.UpdateFileURL = server.Url(u"/list.txt"_s).toString();
        settings.Version = u"1.02.17"_s;
        // Run returns whether a check started; the callback stands in for opening a URL and
        // reports success.
        return command.Run(settings, prompt, [this](const QUrl &url) {
            opened.append(url);
            windowShownAtOpen = window.isVisible();
            return true;
        });
    }

    TKelAppUpdateNotifyBox *WaitForNotice()
    {
        // The notice appears only after the list has been fetched, so the test waits for it.
        EXPECT_TRUE(quarrix::test::WaitFor([this] { return command.NotifyBox() != nullptr; }));
        return command.NotifyBox();
    }

    // Asks for the download from the notice and runs it to its end; `onProgress` may act
    // on the window at each progress step. Returns the window's texts at the end.
    QStringList Download(const std::function<void(TKelAppUpdateDownloadBox &)> &onProgress = {})
    {
        TKelAppUpdateNotifyBox *notice = WaitForNotice();
        if (!notice)
            return {};
        // The spy is made before the click so an early Ended is not missed.
        QSignalSpy ended(&command, &TUpdateCommand::Ended);
        notice->DownloadButton()->click();
        TKelAppUpdateDownloadBox *box = command.DownloadBox();
        EXPECT_NE(box, nullptr);
        if (!box)
            return {};
        QStringList texts;
        // The hook acts only while Cancel is enabled, that is, while the transfer is still
        // running.
        QObject::connect(box->ProgressBar1(), &QProgressBar::valueChanged, box, [box, onProgress] {
            if (onProgress && box->CancelButton()->isEnabled())
                onProgress(*box);
        });
        // The font is read here, before the run, for checks made after it.
        downloadFont = box->font();
        // The texts are taken at Finished, when the labels hold their final values.
        QObject::connect(box, &TKelAppUpdateDownloadBox::Finished, box, [box, &texts] {
            texts = {box->FileLabel()->text(), box->StatusLabel()->text(),
                     box->TransferLabel()->text()};
        });
        EXPECT_TRUE(quarrix::test::WaitFor([&] { return !ended.isEmpty(); }));
        return texts;
    }

    QStringList Downloaded() const
    {
        // Hidden entries are listed too, so a leftover partial file would count as a download.
        return QDir(data.path() + u"/quarrix/Downloaded Installations"_s)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempDir data;
    // Members are built in order, so the temporary folder exists before XDG_DATA_HOME points at
    // it, and the command is built last with the window ready.
    ScopedEnv dataHome{"XDG_DATA_HOME", data.path().toLocal8Bit()};
    QWidget window;
    LocalHttpServer server;
    ScriptedPrompt prompt;
    QList<QUrl> opened;
    bool windowShownAtOpen = false;
    QFont downloadFont;
    TUpdateCommand command{&window};
};

} // namespace

TEST_F(UpdateFixture, ANewerVersionShowsTheNoticeWithTheNotes)
{
    Publish(kInstaller, Sha256Hex(kInstaller));
    ASSERT_TRUE(Run());
    // A second check while the first runs is refused, with the already-running question as the
    // only prompt.
    EXPECT_FALSE(Run()) << "a second check while one runs";
    EXPECT_EQ(prompt.questions, QStringList{TUpdateCommand::AlreadyRunningText()});
    TKelAppUpdateNotifyBox *notice = WaitForNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), u"New Version Available"_s);
    EXPECT_EQ(notice->ReadmeMemo()->toPlainText(), u"Faster search.\nFewer clicks.\n"_s);
    EXPECT_TRUE(notice->ReadmeMemo()->isReadOnly());
    EXPECT_EQ(notice->DownloadButton()->text(), u"Download"_s);
    EXPECT_TRUE(notice->DownloadButton()->isEnabled());
    EXPECT_EQ(notice->OpenWebPageButton()->text(), u"Open Web Page"_s);
    EXPECT_EQ(notice->OKButton()->text(), u"OK"_s);
    const QFont font = notice->font();
    const QFont notes = notice->ReadmeMemo()->font();
    // The notice and its notes both use 15-pixel fonts.
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_EQ(notes.pixelSize(), 15);
    EXPECT_EQ(font.family(), FaceOr(u"Segoe UI"_s, QFontDatabase::GeneralFont));
    EXPECT_EQ(notes.family(), FaceOr(u"Calibri"_s, QFontDatabase::FixedFont));

    // The page button passes the list's UpdatePageURL to the callback and leaves the notice open.
    notice->OpenWebPageButton()->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.org/new/"_s)});
    EXPECT_TRUE(notice->isVisible()) << "the notice stays open";
    QSignalSpy ended(&command, &TUpdateCommand::Ended);
    // OK ends the command with no download.
    notice->OKButton()->click();
    ASSERT_TRUE(quarrix::test::WaitFor([&] { return !ended.isEmpty(); }));
    EXPECT_FALSE(command.IsRunning());
    EXPECT_TRUE(Downloaded().isEmpty());
}

TEST_F(UpdateFixture, AVerifiedDownloadClosesTheWindowAndOpensTheInstaller)
{
    // An upper-case digest still matches, so the hex comparison ignores case.
    Publish(kInstaller, Sha256Hex(kInstaller).toUpper());
    ASSERT_TRUE(Run());
    const QStringList texts = Download();
    EXPECT_EQ(texts, (QStringList{u"Setup_1.10.exe"_s, u"Downloading file"_s,
                                  u"97 KB of 97 KB (100%)"_s}));
    // After a verified download, the only prompt is the notice that the main window will close.
    EXPECT_EQ(prompt.questions, QStringList{TKelAppUpdateDownloadBox::WillCloseText()});
    const QString installer = data.path() + u"/quarrix/Downloaded Installations/Setup_1.10.exe"_s;
    QFile file(installer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kInstaller);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(installer)});
    EXPECT_FALSE(windowShownAtOpen) << "the main window closes before the installer opens";
    EXPECT_EQ(downloadFont.pixelSize(), 15);
    EXPECT_EQ(downloadFont.family(), FaceOr(u"Segoe UI"_s, QFontDatabase::GeneralFont));
}

TEST_F(UpdateFixture, ACancelledOrCorruptedDownloadLeavesNoFile)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QString sha256;
        QList<int> answers;
        QStringList questions;
    };
    // 8 MiB leaves time for Cancel to land mid-transfer.
    const QByteArray large(8 * 1024 * 1024, 'b');
    // The cancel case answers Yes to the cancel question and then Ok to the not-completed notice.
    // The corrupted case needs no answers and gets the corruption message.
    const QList<Case> cases = {
        {"cancelled",
         large,
         Sha256Hex(large),
         {mrYes, mrOk},
         {TKelAppUpdateDownloadBox::CancelQuestionText(),
          TKelAppUpdateDownloadBox::NotCompletedText()}},
        {"corrupted",
         kInstaller,
         Sha256Hex("another installer"),
         {},
         {u"The downloaded file is corrupted."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt = ScriptedPrompt(c.answers);
        Publish(c.body, c.sha256);
        ASSERT_TRUE(Run());
        // Only the cancel case clicks Cancel, and std::exchange makes it click once.
        bool cancel = c.answers.contains(mrYes);
        Download([&cancel](TKelAppUpdateDownloadBox &box) {
            if (std::exchange(cancel, false))
                box.CancelButtonClick();
        });
        EXPECT_EQ(prompt.questions, c.questions);
        EXPECT_TRUE(Downloaded().isEmpty()) << Downloaded().join(u", "_s).toStdString();
        EXPECT_TRUE(opened.isEmpty());
        // A failed or cancelled download does not close the main window.
        EXPECT_TRUE(window.isVisible());
    }
}
