/*
 * Tests the main window's About commands, the update check, the version kept in the settings
 * store, the release-notes command and the program's --version option. ActionNamed finds menu
 * commands by their visible text. The About box is closed by a zero-delay timer queued before the
 * trigger, which runs inside the box's modal loop. Tests that read or write settings point the
 * configuration directory at an empty temporary folder, so no earlier run's values take part.
 */
#include "about/kelaboutdialog.h"
#include "about/widgets/kelaboutbox.h"
#include "about/widgets/plaintextwindow.h"
#include "app/form1.h"
#include "core/programversion.h"
#include "settings/kelregistryenhanced.h"
#include "support/scopedenv.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"
#include "support/waitfor.h"
#include "update/kelappupdate.h"
#include "update/localhttpserver.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using quarrix::test::ScopedEnv;
using quarrix::test::TempDir;

namespace {

// Compares each QAction child's displayed text exactly and returns the first match. It returns
// null when no action has that text, so callers assert non-null before using the result.
QAction *ActionNamed(const TForm1 &form, const QString &text)
{
    for (QAction *action : form.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

TEST(Form1About, AboutCommandsOpenTheBoxWithTheMainWindowsLines)
{
    TForm1 form;
    // Both menu entries must open the same box with the same lines, so the whole check runs once
    // for each.
    for (const QString &command : {u"About"_s, u"About..."_s}) {
        QAction *action = ActionNamed(form, command);
        ASSERT_NE(action, nullptr);
        QStringList seen;
        bool shown = false;
        // trigger() returns only after the modal box closes, so this callback must already be
        // queued. When the active modal widget is not the About box, shown stays false and the
        // assertion below reports it.
        QTimer::singleShot(0, &form, [&] {
            auto *box = qobject_cast<TKelAboutBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = true;
            seen << box->windowTitle() << box->VersionLabel()->text()
                 << box->CopyrightLabel()->text();
            EXPECT_TRUE(box->AuthorLabel()->isVisible());
            EXPECT_TRUE(box->URLLabel()->isVisible());
            EXPECT_TRUE(box->EmailLabel()->isVisible());
            EXPECT_TRUE(box->TextLabel()->isVisible());
            EXPECT_TRUE(box->OSInfoLabel()->isVisible());
            EXPECT_TRUE(box->ToolLogoImage()->isVisible());
            EXPECT_FALSE(box->WindowsLogoImage()->isVisible());
            // Clicking OK ends the modal loop, which lets trigger() return.
            box->OKButton()->click();
        });
        action->trigger();
        ASSERT_TRUE(shown) << command.toStdString();
        const QString version = form.KelAboutDialog1().ExtractVersion(false);
        EXPECT_EQ(seen,
                  (QStringList{u"About Quarrix"_s,
                               u"Version "_s + version + u" - Build "_s +
                                   QString::fromUtf16(program::kFileVersion).section(u'.', 3) +
                                   (QSysInfo::WordSize == 64 ? u" (64-bit)"_s : QString()),
                               u"Copyright (C) 2026 Norvane"_s}));
    }
}

// Check for Updates (F9) looks where the store says; with no address at all it says so
// instead of claiming there is nothing new.
TEST(Form1About, CheckForUpdatesReadsTheStoredAddress)
{
    // With an empty store no update address exists, so the first check must give the
    // not-configured text.
    TempDir hive;
    const ScopedEnv configHome("QUARRIX_CONFIG_HOME", hive.path().toLocal8Bit());
    TForm1 form;
    test::ScriptedPrompt prompt;
    form.SetPrompt(&prompt);
    QAction *check = ActionNamed(form, u"Check for Updates..."_s);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->shortcut(), QKeySequence(Qt::Key_F9));
    check->trigger();
    // The answer may come asynchronously, so the test polls until a question has been recorded.
    ASSERT_TRUE(test::WaitFor([&] { return !prompt.questions.isEmpty(); }));
    EXPECT_EQ(prompt.questions, QStringList{TKelAppUpdate::NotConfiguredText()});

    test::LocalHttpServer server;
    // The list's section is named after the test executable's file name up to its first dot; for
    // example, runner.exe gives runner. Its Version equals the running one, so the check finds
    // nothing newer.
    const QString section =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
    server.Serve(u"/list.txt"_s, "[" + section.toUtf8() + "]\nVersion=" +
                                     form.KelAboutDialog1().ExtractVersion(false).toUtf8() + "\n");
    // Storing the server's URL under this key makes the second trigger fetch the served list.
    form.KelRegistryEnhanced1().SetValue(u"Options\\UpdateFileURL"_s,
                                         server.Url(u"/list.txt"_s).toString());
    check->trigger();
    ASSERT_TRUE(test::WaitFor([&] { return prompt.questions.size() == 2; }));
    EXPECT_EQ(prompt.questions.last(), TKelAppUpdate::NoNewVersionsText());
}

// The version kept in the store is the short text with its build number; the same one
// at the next start is no update, so nothing is renamed.
TEST(Form1About, StoredVersionIsTheShortVersionWithBuild)
{
    TempDir hive;
    const ScopedEnv configHome("QUARRIX_CONFIG_HOME", hive.path().toLocal8Bit());
    QString running;
    {
        TForm1 form;
        // The stored value must match the text ExtractVersion gives with true, not the false form
        // the About box shows.
        running = form.KelAboutDialog1().ExtractVersion(true);
        // The form is closed and destroyed in this scope before a separate store reads the key, so
        // anything written on close is in place.
        form.close();
    }
    TKelRegistryEnhanced store;
    store.SetKey(u"Software\\Norvane\\Quarrix"_s);
    EXPECT_EQ(store.GetValueDefault(u"Version"_s, QString()).toString(), running);

    // A second start with the same stored version must leave this option in place.
    store.SetValue(u"Options\\DisplayFileVersion"_s, 0);
    {
        TForm1 form;
    }
    EXPECT_TRUE(store.ValueExists(u"Options\\DisplayFileVersion"_s));
}

struct ReleaseNotesFixture : ::testing::Test
{
    ReleaseNotesFixture()
    {
        form.KelAboutDialog1().SetVersionFile(dir.write(u"bin/quarrix"_s, "program"));
        // The opener records every URL it is given and reports handlerExists. Setting that to
        // false acts as a desktop with no handler for the file.
        form.SetDocumentOpener([this](const QUrl &url) {
            opened << url;
            return handlerExists;
        });
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QList<TPlainTextWindow *> Windows() const { return form.findChildren<TPlainTextWindow *>(); }

    TempDir dir;
    TForm1 form;
    QList<QUrl> opened;
    bool handlerExists = true;
};

TEST_F(ReleaseNotesFixture, F1OpensTheNotesWithTheDesktop)
{
    // With no notes file present, F1 must not call the opener.
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_TRUE(opened.isEmpty()) << "no notes, nothing opened";

    const QString notes = dir.write(u"bin/quarrix.txt"_s, "Version 1.2.17.0\n");
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(notes)});
    // When the opener succeeds, no in-app text window is made.
    EXPECT_TRUE(Windows().isEmpty());
}

TEST_F(ReleaseNotesFixture, WithoutAHandlerTheNotesShowInAReadOnlyWindow)
{
    handlerExists = false;
    dir.write(u"share/doc/quarrix/quarrix.txt"_s, "Version 1.2.17.0\n- installed notes\n");
    ActionNamed(form, u"Release Notes"_s)->trigger();
    // The opener is still tried once. Only after it fails is the text shown in the form's own
    // window, with the trailing newline dropped.
    ASSERT_EQ(opened.size(), 1);
    const QList<TPlainTextWindow *> windows = Windows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(windows[0]->Memo()->isReadOnly());
    EXPECT_EQ(windows[0]->Memo()->toPlainText(), u"Version 1.2.17.0\n- installed notes"_s);
}

// The desktop program answers --version on standard output without a display.
TEST(QuarrixProgram, VersionOptionPrintsNameAndVersion)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing every display variable shows that --version runs without a display.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARRIX_APP_PATH), {u"--version"_s});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // Standard output must be exactly the version line plus one newline. The pattern requires the
    // name and four dot-separated numbers.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), program::VersionLine() + u'\n');
    EXPECT_TRUE(program::VersionLine().contains(
        QRegularExpression(u"^quarrix \\d+\\.\\d+\\.\\d+\\.\\d+$"_s)));
}

} // namespace
