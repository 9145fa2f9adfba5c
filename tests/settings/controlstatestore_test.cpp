/*
 * Exercises the store's helpers that keep control and window state, through the StoreTest
 * fixture's m_store. Fonts, list-view column widths and form placements each become one
 * comma-separated string value. History lists become a key holding Count, Text and ItemN values.
 * Import helpers turn older layouts into the current ones, optionally deleting the old key.
 */
#include "settings/econverterror.h"
#include "settings/registryexception.h"
#include "storefixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

using ControlStateStoreTest = test::StoreTest;

TEST_F(ControlStateStoreTest, FontsPlacementsAndWidthsAreOneStringEach)
{
    const TFontInfo font{u"Courier New"_s, 11, false, false, false, false, qint32(0xFF000008)};
    m_store.SetFont(u"Options\\Font"_s, font);
    EXPECT_EQ(m_store.GetValue(u"Options\\Font"_s),
              QVariant(u"\"Courier New\", 11, [], [clWindowText]"_s));
    TFontInfo back;
    m_store.GetFont(u"Options\\Font"_s, back);
    EXPECT_EQ(back.Name, font.Name);
    EXPECT_EQ(back.Color, font.Color);
    TFontInfo untouched{u"Keep"_s, 5};
    // Reading a missing key leaves the passed font as it was.
    m_store.GetFont(u"Options\\Missing"_s, untouched);
    EXPECT_EQ(untouched.Name, u"Keep"_s);

    m_store.SetListViewInfo(u"ListViewInfo\\Main Window"_s, {100, 75});
    QList<int> widths(3, 1);
    // The two stored widths overwrite the first two entries; the third keeps its 1.
    m_store.GetListViewInfo(u"ListViewInfo\\Main Window"_s, widths);
    EXPECT_EQ(widths, (QList<int>{100, 75, 1}));

    TFormPlacement form{200, 0, 0, 300, wsNormal};
    // Nothing is stored yet, so the 300 by 200 form is centered in 1000 by 800: Left (1000 - 300)
    // / 2 = 350 and Top (800 - 200) / 2 = 300.
    m_store.GetFormInfo(u"FormInfo\\Main Window"_s, form, true, QSize(1000, 800));
    EXPECT_EQ(form.Left, 350);
    EXPECT_EQ(form.Top, 300);
    m_store.SetFormInfo(u"FormInfo\\Main Window"_s, {652, 315, 163, 844, wsMaximized});
    // A stored placement comes back as stored, Left 315, not centered.
    m_store.GetFormInfo(u"FormInfo\\Main Window"_s, form, true, QSize(1000, 800));
    EXPECT_EQ(form.Left, 315);
    EXPECT_EQ(form.WindowState, wsMaximized);
}

TEST_F(ControlStateStoreTest, OlderLayoutsAreImportedAndTheirKeysDeleted)
{
    m_store.SetValue(u"EnhListView\\Main Window\\Columns\\Sizes"_s, u"100,75,75"_s);
    // The old list is rewritten with ", " separators, and with true the old key is deleted.
    m_store.ImportListViewInfo(u"EnhListView\\Main Window"_s, u"ListViewInfo\\Main Window"_s, true);
    EXPECT_EQ(m_store.GetValue(u"ListViewInfo\\Main Window"_s), QVariant(u"100, 75, 75"_s));
    EXPECT_FALSE(m_store.KeyExists(u"EnhListView\\Main Window"_s));

    for (const auto &[name, value] : {std::pair{u"Height"_s, u"480"_s},
                                      {u"Left"_s, u"10"_s},
                                      {u"Top"_s, u"20"_s},
                                      {u"WindowState"_s, u"0"_s}})
        m_store.SetValue(u"Old Form\\"_s + name, value);
    m_store.ImportFormInfo(u"Old Form"_s, u"FormInfo\\Editor"_s, false);
    EXPECT_EQ(m_store.GetValue(u"FormInfo\\Editor"_s), QVariant(u"480, 10, 20, 0, wsMaximized"_s));
    // With false the old key is kept.
    EXPECT_TRUE(m_store.KeyExists(u"Old Form"_s));

    m_store.ImportListViewInfo(u"Absent"_s, u"ListViewInfo\\Other"_s, true);
    // A missing source writes nothing.
    EXPECT_FALSE(m_store.ValueExists(u"ListViewInfo\\Other"_s));
}

TEST_F(ControlStateStoreTest, AHistoryListKeyHoldsExactlyItsLastEntries)
{
    const QString key = u"History Lists\\Search Directory"_s;
    m_store.SetComboBox(key, {{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, u"typed"_s}, true);
    // The second write leaves no Item2 to Item4 behind, only the two new items.
    m_store.SetComboBox(key, {{u"x"_s, u"y"_s}, u"shown"_s}, true);
    QStringList names;
    m_store.GetValueNames(key, names);
    EXPECT_EQ(names, (QStringList{u"Count"_s, u"Text"_s, u"Item0"_s, u"Item1"_s}));

    THistoryList history{{u"stale"_s}, u"old"_s};
    // With false the text is not read and comes back empty.
    m_store.GetComboBox(key, history, false);
    EXPECT_EQ(history.Items, (QStringList{u"x"_s, u"y"_s}));
    EXPECT_EQ(history.Text, u""_s);
    m_store.GetComboBox(key, history, true);
    EXPECT_EQ(history.Text, u"shown"_s);

    m_store.SetValue(key + u"\\Count"_s, 3); // one item more than stored
    m_store.GetComboBox(key, history, true);
    EXPECT_EQ(history.Items, (QStringList{u"x"_s, u"y"_s, u""_s}));
    m_store.DeleteValue(key + u"\\Count"_s);
    // Without Count the list cannot be read, and the store throws.
    EXPECT_THROW(m_store.GetComboBox(key, history, true), ERegistryException);

    THistoryList kept{{u"k"_s}, u"t"_s};
    m_store.GetComboBox(u"History Lists\\Missing"_s, kept, true);
    // A missing key leaves the list as it was.
    EXPECT_EQ(kept.Items, QStringList{u"k"_s});
}

TEST_F(ControlStateStoreTest, CheckListsAndMenusAreKeysOfTheirItems)
{
    m_store.SetCheckListBox(u"Checks"_s, {{u"one"_s, true}, {u"two"_s, false}, {u"ONE"_s, false}});
    QList<TCheckListItem> items{{u"other"_s, false}};
    m_store.GetCheckListBox(u"Checks"_s, items, false);
    // The stored entries replace "other"; the later "ONE" entry's false shows under "one"'s
    // spelling.
    EXPECT_EQ(items, (QList<TCheckListItem>{{u"one"_s, false}, {u"two"_s, false}}));
    QList<TCheckListItem> fresh{{u"a"_s, false}, {u"b"_s, false}};
    // On a missing key with true, every item comes back checked.
    m_store.GetCheckListBox(u"NoChecks"_s, fresh, true);
    EXPECT_EQ(fresh, (QList<TCheckListItem>{{u"a"_s, true}, {u"b"_s, true}}));

    m_store.SetMenu(u"Menu"_s, {u"&Open"_s, u"E&xit"_s});
    QStringList captions{u"old"_s};
    m_store.GetMenu(u"Menu"_s, captions);
    EXPECT_EQ(captions, (QStringList{u"&Open"_s, u"E&xit"_s}));
}

} // namespace
