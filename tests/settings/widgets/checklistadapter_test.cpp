/*
 * Tests CheckListAdapter, which fills a QListWidget with checkable rows from TCheckListItem
 * entries and reads them back, and its use with the store's check list methods.
 */
#include "settings/widgets/checklistadapter.h"

#include "settings/storefixture.h"

#include <QListWidget>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::CheckListAdapter;
using quarrix::TCheckListItem;

namespace {

TEST(CheckListAdapterTest, ItemsRoundTripThroughTheList)
{
    const QList<QList<TCheckListItem>> cases = {
        {},
        {{u"Alpha"_s, true}, {u"Beta"_s, false}, {u"Gamma"_s, true}},
        {{u"Same"_s, true}, {u"Same"_s, false}},
        {{QString(), false}, {u"Sub\\Key \u00e9t\u00e9"_s, true}},
    };
    QListWidget list;
    // A stale row is added first so that the first, empty case shows ApplyItems replacing the
    // list's rows.
    list.addItem(u"stale"_s);
    for (const QList<TCheckListItem> &items : cases) {
        SCOPED_TRACE(items.size());
        CheckListAdapter::ApplyItems(&list, items);
        // Duplicate texts, an empty text and non-ASCII text all come back in order.
        EXPECT_EQ(CheckListAdapter::ItemsOf(&list), items);
        for (int row = 0; row < list.count(); ++row)
            EXPECT_TRUE(list.item(row)->flags() & Qt::ItemIsUserCheckable);
    }
}

TEST(CheckListAdapterTest, OnlyFullyCheckedItemsCountAsChecked)
{
    QListWidget list;
    CheckListAdapter::ApplyItems(&list, {{u"a"_s, true}, {u"b"_s, false}});
    // Partially checked reads as unchecked; only Qt::Checked reads as checked.
    list.item(0)->setCheckState(Qt::PartiallyChecked);
    list.item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(CheckListAdapter::ItemsOf(&list),
              (QList<TCheckListItem>{{u"a"_s, false}, {u"b"_s, true}}));
}

class CheckListStoreTest : public quarrix::test::StoreTest
{};

TEST_F(CheckListStoreTest, ChecksSurviveTheStoreAndAllAreCheckedTheFirstTime)
{
    const QString key = u"CheckLists\\Columns"_s;
    QListWidget list;
    CheckListAdapter::ApplyItems(&list, {{u"Name"_s, false}, {u"Size"_s, false}});

    QList<TCheckListItem> items = CheckListAdapter::ItemsOf(&list);
    // Nothing is stored under the key yet, so with true the given items come back all checked.
    CheckListAdapter::ApplyItems(&list, m_store.GetCheckListBox(key, items, true));
    EXPECT_EQ(CheckListAdapter::ItemsOf(&list),
              (QList<TCheckListItem>{{u"Name"_s, true}, {u"Size"_s, true}}));

    list.item(1)->setCheckState(Qt::Unchecked);
    m_store.SetCheckListBox(key, CheckListAdapter::ItemsOf(&list));

    QListWidget restored;
    QList<TCheckListItem> stored;
    // An empty list is passed, yet the stored names and checks come back, so the stored state
    // supplies the items.
    CheckListAdapter::ApplyItems(&restored, m_store.GetCheckListBox(key, stored, true));
    EXPECT_EQ(CheckListAdapter::ItemsOf(&restored), CheckListAdapter::ItemsOf(&list));
}

} // namespace
