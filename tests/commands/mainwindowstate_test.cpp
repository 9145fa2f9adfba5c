#include "commands/mainwindowstate.h"

#include "settings/kelregistryenhanced.h"
#include "settings/optionspersistence.h"
#include "settings/settingsfolder.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

// The version the running program stores, as the window hands it over.
const QString kRunningVersion = QStringLiteral("1.02.17b0");

const QList<int> kDesignedWidths = {100, 75, 75, 125, 200, 125, 200};

TFormPlacement Placement(int left, int top, int width, int height, TWindowState state)
{
    TFormPlacement placement;
    placement.Left = left;
    placement.Top = top;
    placement.Width = width;
    placement.Height = height;
    placement.WindowState = state;
    return placement;
}

// A settings folder of its own and the program's store in it.
class MainWindowStateTest : public ::testing::Test
{
protected:
    MainWindowStateTest()
    {
        store.SetKey(ProgramStoreKey());
        store.SetRaiseExceptions(false);
    }

    // The window's fields as a user left them: two folders (one of them gone by the next
    // start), texts in every field and both switches away from their designed states.
    MainWindowFields UsedFields() const
    {
        MainWindowFields fields;
        fields.histories[mhSearchDirectory] = {{kept, tree.filePath(u"gone"_s)}, kept};
        fields.histories[mhSearchString] = {{u"needle"_s, u"hay"_s}, u"needle"_s};
        fields.histories[mhSearchMask] = {{u"*.txt"_s}, u"*.txt"_s};
        fields.histories[mhReplaceString] = {{}, u"pin"_s};
        fields.caseSensitive = true;
        fields.recursive = false;
        return fields;
    }

    test::TempDir hive;
    const test::ScopedEnv configHome{"QUARRIX_CONFIG_HOME", QFile::encodeName(hive.path())};
    test::TempDir tree;
    const QString kept = tree.mkdir(u"kept"_s);
    TKelRegistryEnhanced store;
    MainWindowState state{store, kRunningVersion};
};

} // namespace

TEST_F(MainWindowStateTest, FieldsSwitchesWidthsAndPlacementRoundTrip)
{
    store.SetValue(u"Options\\RememberSearchParameters"_s, true);
    const QList<int> widths = {90, 80, 70, 60, 333, 40, 30};
    state.Store(UsedFields(), true, widths);
    const TFormPlacement placement = Placement(40, 50, 700, 500, wsMaximized);
    state.StorePlacement(placement);
    EXPECT_EQ(store.GetValueDefault(u"Version"_s, QString()).toString(), kRunningVersion);
    EXPECT_TRUE(store.GetValueDefault(u"ApplicationPath"_s, QString()).toString().endsWith(u'/'));

    MainWindowState next(store, kRunningVersion);
    const MainWindowFields restored = next.Restore();
    const MainWindowFields used = UsedFields();
    // The folder that is gone drops out of the directory history; the rest comes back.
    EXPECT_EQ(restored.histories[mhSearchDirectory].Items, QStringList{kept});
    EXPECT_EQ(restored.histories[mhSearchDirectory].Text, kept);
    for (const MainWindowHistory field : {mhSearchString, mhSearchMask, mhReplaceString}) {
        EXPECT_EQ(restored.histories[field].Items, used.histories[field].Items) << field;
        EXPECT_EQ(restored.histories[field].Text, used.histories[field].Text) << field;
    }
    EXPECT_TRUE(restored.caseSensitive);
    EXPECT_FALSE(restored.recursive);
    EXPECT_EQ(next.RestoreColumnWidths(true, kDesignedWidths), widths);
    EXPECT_EQ(next.RestorePlacement(Placement(0, 0, 800, 560, wsNormal), QSize(1000, 1000)),
              placement);
}

// Without RememberSearchParameters the histories come back without their texts and the
// switches as designed, although closing stored them.
TEST_F(MainWindowStateTest, WithoutRememberingTheTextsAndSwitchesStartAsDesigned)
{
    state.Store(UsedFields(), true, kDesignedWidths);
    const MainWindowFields restored = state.Restore();
    EXPECT_EQ(restored.histories[mhSearchString].Items, (QStringList{u"needle"_s, u"hay"_s}));
    for (const THistoryList &history : restored.histories)
        EXPECT_TRUE(history.Text.isEmpty()) << history.Text.toStdString();
    EXPECT_FALSE(restored.caseSensitive);
    EXPECT_TRUE(restored.recursive);
    EXPECT_TRUE(store.GetValueDefault(u"Options\\CaseSensitive"_s, false).toBool());
}

TEST_F(MainWindowStateTest, AnEmptyStoreGivesTheDesignedState)
{
    const MainWindowFields restored = state.Restore();
    for (const THistoryList &history : restored.histories) {
        EXPECT_TRUE(history.Items.isEmpty());
        EXPECT_TRUE(history.Text.isEmpty());
    }
    EXPECT_FALSE(restored.caseSensitive);
    EXPECT_TRUE(restored.recursive);
    // No stored placement: the designed size, centred on the screen.
    EXPECT_EQ(state.RestorePlacement(Placement(0, 0, 800, 560, wsNormal), QSize(1000, 700)),
              Placement(100, 70, 800, 560, wsNormal));
    EXPECT_EQ(state.RestoreColumnWidths(true, kDesignedWidths), kDesignedWidths);
}

// Without RememberColumnsSize the stored widths are deleted, when the options are
// applied and when the window closes.
TEST_F(MainWindowStateTest, ColumnWidthsAreDeletedWhenNotRemembered)
{
    state.Store(UsedFields(), true, kDesignedWidths);
    ASSERT_TRUE(store.KeyExists(u"ListViewInfo"_s));
    EXPECT_EQ(state.RestoreColumnWidths(false, kDesignedWidths), std::nullopt);
    EXPECT_FALSE(store.KeyExists(u"ListViewInfo"_s));

    store.SetValue(u"ListViewInfo\\Main Window"_s, u"1, 2"_s);
    state.Store(UsedFields(), false, kDesignedWidths);
    EXPECT_FALSE(store.KeyExists(u"ListViewInfo"_s));
}

// Values edited by hand or damaged are skipped: the window keeps its designed state.
TEST_F(MainWindowStateTest, DamagedValuesAreSkipped)
{
    store.SetValue(u"FormInfo\\Main Window"_s, u"abc, 1, 2, 3, wsNormal"_s);
    store.SetValue(u"ListViewInfo\\Main Window"_s, u"1, 2, 3, 4, 5, 6, 7, 8, 9"_s);
    // A history key without its item count, and one with a count but missing items.
    store.SetValue(u"History Lists\\Search Mask\\Item0"_s, u"*.txt"_s);
    store.SetValue(u"History Lists\\Search String\\Count"_s, 2);
    store.SetValue(u"History Lists\\Search String\\Item1"_s, u"second"_s);
    EXPECT_EQ(state.RestorePlacement(Placement(0, 0, 800, 560, wsNormal), QSize(1000, 700)),
              std::nullopt);
    EXPECT_EQ(state.RestoreColumnWidths(true, kDesignedWidths), std::nullopt);
    const MainWindowFields restored = state.Restore();
    EXPECT_TRUE(restored.histories[mhSearchMask].Items.isEmpty());
    EXPECT_EQ(restored.histories[mhSearchString].Items, (QStringList{QString(), u"second"_s}));

    // A settings file that is no database at all: nothing can be read or written, and
    // every step still gives the designed state.
    QFile damaged(SettingsFolder::HiveFile(hkCurrentUser));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    const MainWindowFields fromDamaged = state.Restore();
    EXPECT_TRUE(fromDamaged.histories[mhSearchDirectory].Items.isEmpty());
    EXPECT_TRUE(fromDamaged.recursive);
    EXPECT_EQ(state.RestoreColumnWidths(true, kDesignedWidths), std::nullopt);
    state.Store(UsedFields(), true, kDesignedWidths);
    state.StorePlacement(Placement(0, 0, 800, 560, wsNormal));
}

// After an update the details option moves from its older name, unless the newer one
// exists already; the same version renames nothing.
TEST_F(MainWindowStateTest, OlderDetailsOptionIsRenamedAfterAnUpdate)
{
    store.SetValue(u"Version"_s, kRunningVersion);
    store.SetValue(u"Options\\DisplayFileVersion"_s, 0);
    state.Restore();
    EXPECT_TRUE(store.ValueExists(u"Options\\DisplayFileVersion"_s));

    store.SetValue(u"Version"_s, u"1.0.0.0"_s);
    state.Restore();
    EXPECT_FALSE(store.ValueExists(u"Options\\DisplayFileVersion"_s));
    EXPECT_EQ(store.GetValueDefault(u"Options\\DisplayFileDetails"_s, 1).toInt(), 0);

    store.SetValue(u"Options\\DisplayFileVersion"_s, 1);
    state.Restore();
    EXPECT_EQ(store.GetValueDefault(u"Options\\DisplayFileVersion"_s, 0).toInt(), 1);
    EXPECT_EQ(store.GetValueDefault(u"Options\\DisplayFileDetails"_s, 1).toInt(), 0);
}

// Column widths an older version kept under EnhListView are imported once the older
// list's key is found, and both older keys go.
TEST_F(MainWindowStateTest, OlderColumnLayoutIsImported)
{
    store.SetValue(u"EnhKelListView\\Main Window\\Marker"_s, 1);
    store.SetValue(u"EnhListView\\Main Window\\Columns\\Sizes"_s, u"110,85,65"_s);
    EXPECT_EQ(state.RestoreColumnWidths(true, kDesignedWidths),
              (QList<int>{110, 85, 65, 125, 200, 125, 200}));
    EXPECT_EQ(store.GetValueDefault(u"ListViewInfo\\Main Window"_s, QString()).toString(),
              u"110, 85, 65"_s);
    EXPECT_FALSE(store.KeyExists(u"EnhKelListView"_s));
    EXPECT_FALSE(store.KeyExists(u"EnhListView\\Main Window"_s));
}
