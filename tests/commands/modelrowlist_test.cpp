#include "commands/modelrowlist.h"

#include "commands/deletecommand.h"
#include "listview/resultcolumns.h"
#include "listview/resultrowmodel.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

ResultRow Row(const QString &caption, const QString &location, bool checked)
{
    ResultRow row;
    row.caption = caption;
    row.subItems[siLocation] = location;
    row.checked = checked;
    return row;
}

// A model with the result list's columns.
void AddColumns(ResultRowModel &model)
{
    for (const ResultColumn &column : kResultColumns)
        model.AppendColumn(column.caption.toString(), column.alignment);
}

} // namespace

// The rows as the file commands see them are the model's rows; a change made through
// the list reaches the model, and so the view, at once.
TEST(ModelRowList, ReadsAndChangesTheModelsRows)
{
    ResultRowModel model;
    AddColumns(model);
    model.SetRows({Row(u"a.txt"_s, u"/d"_s, true), Row(u"b.txt"_s, u"/d"_s, false),
                   Row(u"c.txt"_s, u"/d"_s, true)});
    ModelRowList rows(model);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(&rows.At(1), &model.RowAt(1));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ResultRow updated = rows.At(0);
    updated.checked = false;
    updated.subItems[siHash] = u"ab12"_s;
    rows.Update(0, updated);
    EXPECT_FALSE(model.RowAt(0).checked);
    EXPECT_EQ(model.RowAt(0).subItems[siHash], u"ab12"_s);
    EXPECT_EQ(changed.size(), 1);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    rows.Remove(1);
    EXPECT_EQ(removed.size(), 1);
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.RowAt(1).caption, u"c.txt"_s);
    EXPECT_EQ(rows.Count(), 2);
}

// The window's delete runs the shared per-file loop over the model: the rows of the
// deleted files leave the list, the others stay in their order.
TEST(ModelRowList, DeleteThroughTheLoopRemovesTheDeletedRows)
{
    test::TempDir dir;
    for (const QString &name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s})
        dir.write(name, "x");
    ResultRowModel model;
    AddColumns(model);
    model.SetRows({Row(u"a.txt"_s, dir.path(), true), Row(u"b.txt"_s, dir.path(), false),
                   Row(u"c.txt"_s, dir.path(), true)});
    ModelRowList rows(model);
    DeleteCommand command([] { return DeleteSettings{false, false}; });
    test::ScriptedPrompt prompt;
    const FileLoopTotals totals = FileLoop::Run(rows, command, prompt, {});
    EXPECT_EQ(totals.done, 2);
    ASSERT_EQ(model.RowCount(), 1);
    EXPECT_EQ(model.RowAt(0).caption, u"b.txt"_s);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"a.txt"_s)));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"b.txt"_s)));
    EXPECT_TRUE(prompt.questions.isEmpty());
}
