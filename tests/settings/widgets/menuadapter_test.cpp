/*
 * Checks that MenuAdapter::ApplyCaptions and CaptionsOf undo each other. Captions written into a
 * QMenu come back unchanged, "-" becomes a separator action, and earlier actions are replaced.
 * Triggered new items reach the handler, and a caption list survives a trip through the store
 * fixture's SetMenu and GetMenu.
 */
#include "settings/widgets/menuadapter.h"

#include "settings/storefixture.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::MenuAdapter;

namespace {

TEST(MenuAdapterTest, CaptionsRoundTripThroughTheMenu)
{
    // The cases cover an empty list, & accelerators, two separators in a row and a null QString.
    // Each is applied to the same menu, so every case also replaces the items of the case before
    // it.
    const QList<QStringList> cases = {
        {},
        {u"Only"_s},
        {u"&Open"_s, u"Save &As..."_s, u"-"_s, u"E&xit"_s},
        {u"C:\\Recent\\a.txt"_s, u"-"_s, u"-"_s, QString()},
    };
    QMenu menu;
    // A leftover action proves ApplyCaptions removes what was there before, since the first case
    // expects an empty caption list back.
    menu.addAction(u"stale"_s);
    for (const QStringList &captions : cases) {
        SCOPED_TRACE(captions.join(u'|').toStdString());
        MenuAdapter::ApplyCaptions(&menu, captions, {});
        EXPECT_EQ(MenuAdapter::CaptionsOf(&menu), captions);
        for (qsizetype i = 0; i < captions.size(); ++i)
            EXPECT_EQ(menu.actions()[i]->isSeparator(), captions[i] == u"-"_s) << i;
    }
}

TEST(MenuAdapterTest, NewItemsCallTheHandlerAndOldOwnedItemsAreDeleted)
{
    QMenu menu;
    QAction shared(u"Shared"_s);
    menu.addAction(&shared);
    // The QPointer turns null once the menu deletes the action it created. The stack-owned shared
    // action is only expected to leave the menu, not to be deleted.
    const QPointer<QAction> owned = menu.addAction(u"Owned"_s);

    QList<QAction *> clicked;
    MenuAdapter::ApplyCaptions(&menu, {u"One"_s, u"-"_s, u"Two"_s},
                               [&clicked](QAction *action) { clicked.append(action); });
    EXPECT_TRUE(owned.isNull());
    EXPECT_FALSE(menu.actions().contains(&shared));

    const QList<QAction *> actions = menu.actions();
    // Triggering out of order, index 2 and then 0, shows the handler gets the exact action
    // clicked, in click order; index 1 is the separator.
    actions[2]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(clicked, (QList<QAction *>{actions[2], actions[0]}));
    EXPECT_EQ(actions[0]->parent(), &menu);
}

class MenuStoreTest : public quarrix::test::StoreTest
{};

TEST_F(MenuStoreTest, CaptionsSurviveTheStore)
{
    const QString key = u"Menus\\Recent"_s;
    QMenu menu;
    MenuAdapter::ApplyCaptions(&menu, {u"first.txt"_s, u"-"_s, u"&Clear"_s}, {});
    m_store.SetMenu(key, MenuAdapter::CaptionsOf(&menu));

    QMenu restored;
    QStringList captions;
    // GetMenu gets an empty list as its second argument, and the restored menu is compared with
    // the first one by captions alone.
    MenuAdapter::ApplyCaptions(&restored, m_store.GetMenu(key, captions), {});
    EXPECT_EQ(MenuAdapter::CaptionsOf(&restored), MenuAdapter::CaptionsOf(&menu));
}

} // namespace
