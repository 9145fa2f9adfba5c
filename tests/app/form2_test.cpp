/*
 * Tests the options dialog TForm2 on its own and as the main window TForm1 opens it. The dialog is
 * checked for its designed pages, defaults, enabled states, per-page Default buttons and proxy
 * lookup, then for how ReadOptions and ShowOptions move values between its controls and a
 * TOptionsRecord. Through TForm1, OK applies and stores the options, while Cancel shows the stored
 * ones again and restores the stored column widths. The last two tests cover the font button's
 * injected chooser and the fixed dialog size.
 */
#include "app/form2.h"

#include "app/form1.h"
#include "listview/widgets/kellistview.h"
#include "settings/controlstatetext.h"
#include "settings/kelregistryenhanced.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::TForm1;
using quarrix::TForm2;
using quarrix::test::TempDir;

// Each page's Default button resets only its own value: Advanced restores the depth 8 but leaves
// LimitSearchDepth checked, and Preferences restores the list size 5 but leaves SortSearchResults
// unchecked.
TEST(Form2, ShowsTheDesignedOptionsAndItsDefaultButtonsResetOneValueEach)
{
    TForm2 form2;
    EXPECT_EQ(form2.windowTitle(), u"Options"_s);
    ASSERT_EQ(form2.PageControl1()->count(), 4);
    EXPECT_EQ(form2.PageControl1()->tabText(0), u"Preferences"_s);
    EXPECT_EQ(form2.PageControl1()->tabText(3), u"Update"_s);
    EXPECT_TRUE(form2.CheckBox(u"SortSearchResults"_s)->isChecked());
    EXPECT_FALSE(form2.CheckBox(u"RememberColumnsSize"_s)->isChecked());
    EXPECT_EQ(form2.CheckBox(u"SkipHiddenAndSystemFiles"_s)->text(),
              u"Skip hidden and system files/directories"_s);
    EXPECT_EQ(form2.RecentlyUsedFileListEdit()->value(), 5);
    EXPECT_EQ(form2.MaxSearchDepthEdit()->value(), 8);
    // The depth edit follows LimitSearchDepth, which starts unchecked; checking it below enables
    // the edit.
    EXPECT_FALSE(form2.MaxSearchDepthEdit()->isEnabled());
    EXPECT_FALSE(form2.ProxyAddressEdit()->isEnabled());
    EXPECT_EQ(form2.UpdateIEButton()->toolTip(), u"Use the system proxy settings"_s);

    form2.CheckBox(u"LimitSearchDepth"_s)->setChecked(true);
    EXPECT_TRUE(form2.MaxSearchDepthEdit()->isEnabled());
    form2.MaxSearchDepthEdit()->setValue(100);
    form2.RecentlyUsedFileListEdit()->setValue(50);
    form2.CheckBox(u"SortSearchResults"_s)->setChecked(false);
    form2.AdvancedDefaultButton()->click();
    EXPECT_EQ(form2.MaxSearchDepthEdit()->value(), 8);
    EXPECT_TRUE(form2.CheckBox(u"LimitSearchDepth"_s)->isChecked());
    EXPECT_EQ(form2.RecentlyUsedFileListEdit()->value(), 50);
    form2.PreferencesDefaultButton()->click();
    EXPECT_EQ(form2.RecentlyUsedFileListEdit()->value(), 5);
    EXPECT_FALSE(form2.CheckBox(u"SortSearchResults"_s)->isChecked());

    // The injected lookup stands in for the system proxy query; returning true with filled values
    // makes the button copy them into the Update page.
    form2.SetProxyLookup([](bool &useProxy, QString &host, int &port) {
        useProxy = true;
        host = u"proxy.example"_s;
        port = 3128;
        return true;
    });
    form2.UpdateIEButton()->click();
    EXPECT_TRUE(form2.CheckBox(u"UseProxyServer"_s)->isChecked());
    EXPECT_EQ(form2.ProxyAddressEdit()->text(), u"proxy.example"_s);
    EXPECT_EQ(form2.ProxyPortEdit()->text(), u"3128"_s);
    EXPECT_TRUE(form2.ProxyPortEdit()->isEnabled());
    // The Update page's Default unchecks the proxy, empties the address, sets the port back to 80
    // and disables the address again.
    form2.UpdateDefaultButton()->click();
    EXPECT_FALSE(form2.CheckBox(u"UseProxyServer"_s)->isChecked());
    EXPECT_TRUE(form2.ProxyAddressEdit()->text().isEmpty());
    EXPECT_EQ(form2.ProxyPortEdit()->text(), u"80"_s);
    EXPECT_FALSE(form2.ProxyAddressEdit()->isEnabled());

    // ReadOptions collects the controls' current state, so the record shows what the two Default
    // buttons left: sorting off, depth limited to 8.
    quarrix::TOptionsRecord options;
    form2.ReadOptions(options);
    EXPECT_FALSE(options.SortSearchResults);
    EXPECT_TRUE(options.LimitSearchDepth);
    EXPECT_EQ(options.MaxSearchDepth, 8);
}

TEST(Form2, OkAppliesAndStoresCancelReloadsTheStoredOptions)
{
    TempDir hive;
    // The configuration store is pointed at a temporary folder, so nothing is read from or written
    // to the user's real settings.
    const quarrix::test::ScopedEnv configHome("QUARRIX_CONFIG_HOME", hive.path().toLocal8Bit());
    TempDir tree;
    TForm1 form;
    TForm2 *form2 = form.Form2();
    QStringList directories;
    // Eight folders in the combo box let the lowered recently-used count visibly trim it.
    for (int i = 0; i < 8; ++i)
        directories << tree.mkdir(u"d%1"_s.arg(i));
    form.SearchDirectoryComboBox()->addItems(directories);

    // The zero-delay timer fires inside the loop that OptionsToolButtonClick runs while the dialog
    // is open, so the edits and accept() reach the shown dialog.
    QTimer::singleShot(0, form2, [form2] {
        form2->RecentlyUsedFileListEdit()->setValue(2);
        form2->CheckBox(u"RememberColumnsSize"_s)->setChecked(true);
        form2->accept();
    });
    form.OptionsToolButtonClick();
    EXPECT_EQ(form.Options().RecentlyUsedFileList, 2);
    // A count of 2 keeps the first two entries, d0 and d1.
    ASSERT_EQ(form.SearchDirectoryComboBox()->count(), 2);
    EXPECT_EQ(form.SearchDirectoryComboBox()->itemText(1), directories[1]);
    quarrix::TKelRegistryEnhanced &store = form.KelRegistryEnhanced1();
    // The default 0 would be returned if the key were missing, so reading 2 proves OK stored the
    // value.
    EXPECT_EQ(store.GetValueDefault(u"Options\\RecentlyUsedFileList"_s, 0).toInt(), 2);

    // Cancel: the dialog shows the stored options again and the stored column widths
    // come back.
    form.close();
    // This width is set after the window closed, so it is not the stored one; Cancel brings back
    // the stored 100.
    form.KelListView1()->setColumnWidth(0, 321);
    QTimer::singleShot(0, form2, [form2] {
        form2->RecentlyUsedFileListEdit()->setValue(9);
        form2->CheckBox(u"DisplayFileHash"_s)->setChecked(true);
        form2->reject();
    });
    form.OptionsToolButtonClick();
    // After reject() the dialog shows the stored 2 again, not the 9 typed before cancelling.
    EXPECT_EQ(form2->RecentlyUsedFileListEdit()->value(), 2);
    EXPECT_FALSE(form2->CheckBox(u"DisplayFileHash"_s)->isChecked());
    EXPECT_FALSE(form.Options().DisplayFileHash);
    EXPECT_EQ(form.KelListView1()->columnWidth(0), 100);
}

// The font button starts from the stored font and stores the chosen one with the stored
// colour; a font sized in pixels is stored with the point size it resolves to.
TEST(Form2, FontButtonStoresTheChosenFontInPoints)
{
    TForm2 form2;
    quarrix::TOptionsRecord options;
    // Font text holds the quoted family, the size, bracketed styles and a bracketed colour; the
    // colour must survive a new font choice.
    options.Font = u"\"Courier New\", 13, [Bold], [clRed]"_s;
    form2.ShowOptions(options);
    QFont offered;
    form2.SetFontChooser([&](const QFont &start) {
        offered = start;
        QFont chosen(u"Sans"_s);
        // Qt's pointSize() is -1 for a font sized in pixels, so the stored size is checked to be
        // positive rather than equal to a number.
        chosen.setPixelSize(20);
        chosen.setItalic(true);
        return std::optional<QFont>(chosen);
    });
    form2.EditorFontButtonClick();
    EXPECT_EQ(offered.family(), u"Courier New"_s);
    EXPECT_EQ(offered.pointSize(), 13);
    EXPECT_TRUE(offered.bold());

    form2.ReadOptions(options);
    quarrix::TFontInfo stored;
    quarrix::TControlStateText::ApplyFontText(options.Font, stored);
    EXPECT_EQ(stored.Name, u"Sans"_s);
    EXPECT_GT(stored.Size, 0) << options.Font.toStdString();
    EXPECT_TRUE(stored.Italic);
    // The chosen font replaces the stored styles entirely: bold from the old text is dropped,
    // italic comes from the chooser.
    EXPECT_FALSE(stored.Bold);
    EXPECT_TRUE(options.Font.endsWith(u"[clRed]"_s)) << options.Font.toStdString();

    // Cancelling the chooser keeps the font.
    form2.SetFontChooser([](const QFont &) { return std::optional<QFont>(); });
    const QString kept = options.Font;
    form2.EditorFontButtonClick();
    form2.ReadOptions(options);
    EXPECT_EQ(options.Font, kept);
}

// A fixed dialog border at the designed client size (grown only where the platform's
// font needs room), and the proxy fields starting at one left edge.
TEST(Form2, HasAFixedBorderTheDesignedSizeAndAlignedProxyFields)
{
    TForm2 form2;
    form2.show();
    // Equal minimum and maximum sizes make the border fixed.
    EXPECT_EQ(form2.minimumSize(), form2.maximumSize());
    EXPECT_GE(form2.width(), 381);
    EXPECT_GE(form2.height(), 316);
    // The width is exactly 381 unless the layout's minimum hint needs more room; the same holds
    // for the height of 316 below.
    EXPECT_TRUE(form2.minimumSizeHint().width() > 381 || form2.width() == 381);
    EXPECT_TRUE(form2.minimumSizeHint().height() > 316 || form2.height() == 316);
    // Growing the window is refused: the fixed size stays.
    form2.resize(form2.width() + 100, form2.height() + 100);
    EXPECT_EQ(form2.size(), form2.minimumSize());

    // Page 3 is the Update page that holds the proxy fields.
    form2.PageControl1()->setCurrentIndex(3);
    const QWidget *page = form2.PageControl1()->currentWidget();
    // Mapping both edits into the page's coordinates compares their left edges even if they sit in
    // different layouts.
    const int addressLeft = form2.ProxyAddressEdit()->mapTo(page, QPoint()).x();
    EXPECT_EQ(form2.ProxyPortEdit()->mapTo(page, QPoint()).x(), addressLeft);
    EXPECT_EQ(form2.ProxyPortEdit()->width(), form2.ProxyAddressEdit()->width());
}
