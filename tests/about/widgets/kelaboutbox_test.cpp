/*
 * Widget tests for TKelAboutBox, which shows a TAboutBoxContent as labels and passes link clicks
 * and a double click on the icon to a DocumentOpener. They also cover OpenReleaseNotes and its
 * read-only TPlainTextWindow fallback. The fixture's opener records each URL and reports success
 * instead of launching anything. Each box is shown and waited on until exposed before its
 * visibility and mouse handling are checked.
 */
#include "about/widgets/kelaboutbox.h"

#include "about/kelaboutdialog.h"
#include "about/widgets/plaintextwindow.h"
#include "about/widgets/releasenotesviewer.h"
#include "support/tempdir.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using quarrix::test::TempDir;

namespace {

// Every line is filled and every show flag is set, so each test can switch off only what it
// checks.
TAboutBoxContent SampleContent()
{
    TAboutBoxContent content;
    content.caption = u"About Quarrix"_s;
    content.application = u"Quarrix"_s;
    content.version = u"Version 1.02.17 - Build 0 (64-bit)"_s;
    content.copyright = u"Copyright (C) 2026 Norvane"_s;
    content.text = u"A credit line"_s;
    content.author = u"The author"_s;
    content.email = u"tool@norvane.example"_s;
    content.url = u"https://norvane.example/"_s;
    content.memoryCaption = u"Physical memory available to Windows :"_s;
    content.physicalMemory = u"16,690,180 KB"_s;
    content.osInfo = u"Debian GNU/Linux 12 (bookworm) 64-bit (Build 6.1.0-18-amd64)"_s;
    content.releaseNotesFile = u"/opt/quarrix/bin/quarrix.txt"_s;
    content.iconHint = u"Double-click"_s;
    content.showAuthor = content.showEmail = content.showOSInfo = content.showText =
        content.showURL = content.showToolLogo = true;
    return content;
}

struct AboutBoxFixture : ::testing::Test
{
    QList<QUrl> opened;
    // Returning true tells the box the document opened, so no fallback window is created.
    DocumentOpener opener = [this](const QUrl &url) {
        opened << url;
        return true;
    };
};

TEST_F(AboutBoxFixture, LabelsShowTheContent)
{
    TKelAboutBox box(SampleContent(), opener);
    box.show();
    // Visibility and mouse events only apply once the window is exposed, so checks before that
    // point could fail.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.windowTitle(), u"About Quarrix"_s);
    const std::pair<QLabel *, QString> labels[] = {
        {box.ApplicationLabel(), u"Quarrix"_s},
        {box.VersionLabel(), u"Version 1.02.17 - Build 0 (64-bit)"_s},
        {box.CopyrightLabel(), u"Copyright (C) 2026 Norvane"_s},
        {box.TextLabel(), u"A credit line"_s},
        {box.AuthorLabel(), u"The author"_s},
        {box.EmailLabel(), u"tool@norvane.example"_s},
        {box.URLLabel(), u"https://norvane.example/"_s},
        {box.PhysicalMemoryLabel(), u"Physical memory available to Windows :"_s},
        {box.PhysMem(), u"16,690,180 KB"_s},
        {box.OSInfoLabel(), u"Debian GNU/Linux 12 (bookworm) 64-bit (Build 6.1.0-18-amd64)"_s},
    };
    for (const auto &[label, text] : labels) {
        EXPECT_EQ(label->text(), text);
        EXPECT_TRUE(label->isVisible()) << text.toStdString();
    }
    // The content's icon hint becomes the program icon's tooltip.
    EXPECT_EQ(box.ProgramIconImage()->toolTip(), u"Double-click"_s);
    EXPECT_TRUE(box.ToolLogoImage()->isVisible());
    EXPECT_FALSE(box.WindowsLogoImage()->isVisible());
    // The email label is underlined so it reads as a link.
    EXPECT_TRUE(box.EmailLabel()->font().underline());
    // OK is the default button, so Enter closes the box.
    EXPECT_TRUE(box.OKButton()->isDefault());
}

TEST_F(AboutBoxFixture, HiddenLinesByTheOptions)
{
    TAboutBoxContent content = SampleContent();
    content.showAuthor = content.showEmail = content.showOSInfo = content.showText =
        content.showURL = content.showToolLogo = false;
    TKelAboutBox box(content, opener);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // With every show flag false, the matching labels and the tool logo are hidden, while the
    // version line stays.
    for (QLabel *label : {box.AuthorLabel(), box.EmailLabel(), box.OSInfoLabel(), box.TextLabel(),
                          box.URLLabel(), box.ToolLogoImage()})
        EXPECT_FALSE(label->isVisible()) << label->text().toStdString();
    EXPECT_TRUE(box.VersionLabel()->isVisible());
}

TEST_F(AboutBoxFixture, LinksAndTheIconOpenWithTheDesktop)
{
    TKelAboutBox box(SampleContent(), opener);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The URL opens as written, the email opens as a mailto: URL, and the icon opens the release
    // notes as a local-file URL. The opener records them in that order.
    QTest::mouseClick(box.URLLabel(), Qt::LeftButton);
    QTest::mouseClick(box.EmailLabel(), Qt::LeftButton);
    QTest::mouseDClick(box.ProgramIconImage(), Qt::LeftButton);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(u"https://norvane.example/"_s),
                                   QUrl(u"mailto:tool@norvane.example"_s),
                                   QUrl::fromLocalFile(u"/opt/quarrix/bin/quarrix.txt"_s)}));

    // Without release notes a double click on the icon does nothing.
    TAboutBoxContent content = SampleContent();
    content.releaseNotesFile.clear();
    TKelAboutBox plain(content, opener);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    opened.clear();
    QTest::mouseDClick(plain.ProgramIconImage(), Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AboutBoxFixture, OkAndEscapeClose)
{
    TKelAboutBox box(SampleContent(), opener);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // OK accepts the dialog. The same box can be shown again, and Escape then rejects it and hides
    // it.
    QTest::mouseClick(box.OKButton(), Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

// The release notes open with the desktop's program; without one they show read-only.
TEST(ReleaseNotesViewer, FallsBackToAReadOnlyWindow)
{
    TempDir dir;
    // The notes start with a UTF-8 byte order mark and use CRLF endings. The fallback window shows
    // them without the mark, with LF endings and without the final line break.
    const QString notes =
        dir.write(u"quarrix.txt"_s, "\xEF\xBB\xBFVersion 1.2.17.0\r\n- notes\r\n");
    QWidget parent;
    QList<QUrl> opened;
    OpenReleaseNotes(
        notes, [&opened](const QUrl &url) { return opened << url, true; }, &parent);
    // When the opener succeeds, no plain-text window is created under the parent.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(notes)});
    EXPECT_TRUE(parent.findChildren<TPlainTextWindow *>().isEmpty());

    // When the opener fails, a read-only TPlainTextWindow appears as a child of the parent, titled
    // with the file's name.
    OpenReleaseNotes(
        notes, [](const QUrl &) { return false; }, &parent);
    const QList<TPlainTextWindow *> windows = parent.findChildren<TPlainTextWindow *>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(windows[0]->Memo()->isReadOnly());
    EXPECT_EQ(windows[0]->Memo()->toPlainText(), u"Version 1.2.17.0\n- notes"_s);
    EXPECT_EQ(windows[0]->windowTitle(), u"quarrix.txt"_s);

    // Notes that vanished in between say why instead of showing nothing.
    windows[0]->close();
    QFile::remove(notes);
    // Open on a file that has been removed still returns a window, and its text starts with the
    // path.
    TPlainTextWindow *missing = TPlainTextWindow::Open(notes, &parent);
    EXPECT_TRUE(missing->Memo()->toPlainText().startsWith(notes));
}

} // namespace
