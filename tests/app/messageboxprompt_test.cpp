#include "core/widgets/messageboxprompt.h"

#include "commands/fileloop.h"
#include "commands/plainrowlist.h"
#include "listview/resultcolumns.h"
#include "support/qtprinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

// What the user does with a box: a click on one of its buttons, or the Escape key.
struct PressEscape
{};
using BoxAction = std::variant<QMessageBox::StandardButton, PressEscape>;

// Acts on each box as soon as it is shown, in the order of the script, and records the
// question of each.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QList<BoxAction> script) : m_script(std::move(script))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { AnswerShownBox(); });
        m_poll.start();
    }

    QStringList questions;
    int stuck = 0;

private:
    void AnswerShownBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box == m_answered) {
            // The box ignored its answer: closed here, so the test fails instead of hanging.
            ++stuck;
            box->done(QMessageBox::NoButton);
            return;
        }
        if (!box || !box->isVisible() || m_script.isEmpty())
            return;
        m_answered = box;
        questions << box->text();
        const BoxAction action = m_script.takeFirst();
        if (const auto *button = std::get_if<QMessageBox::StandardButton>(&action))
            box->button(*button)->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    }

    QList<BoxAction> m_script;
    QTimer m_poll;
    QPointer<QMessageBox> m_answered;
};

class RecordingJob : public FileJob
{
public:
    QString Question(const QString &path) const override { return u"Process "_s + path + u"?"_s; }
    bool PromptEnabled() const override { return true; }
    FileOutcome Process(ResultRow &, const QString &path, QString *) override
    {
        processed << path;
        return FileOutcome::Done;
    }

    QStringList processed;
};

PlainRowList CheckedRows(const QStringList &names)
{
    QList<ResultRow> rows;
    for (const QString &name : names) {
        ResultRow row;
        row.caption = name;
        row.subItems[siLocation] = u"/data/"_s;
        row.checked = true;
        rows << row;
    }
    return PlainRowList(rows);
}

// The window's own question box, driven through the per-file loop: each button gives
// its answer, the remembered answers hold for the rest of the run, and Escape (the box
// has No and No to All but no Cancel) answers No instead of leaving the box stuck open.
TEST(MessageBoxPromptTest, EachAnswerOfTheBoxReachesTheLoop)
{
    struct Case
    {
        const char *name;
        QList<BoxAction> script;
        QStringList processed;
        int questions;
    };
    const Case cases[] = {
        {"yes, no, escape, yes to all",
         {QMessageBox::Yes, QMessageBox::No, PressEscape{}, QMessageBox::YesToAll},
         {u"/data/a"_s, u"/data/d"_s, u"/data/e"_s},
         4},
        {"no to all", {QMessageBox::NoToAll}, {}, 1},
        {"escape then yes",
         {PressEscape{}, QMessageBox::Yes, QMessageBox::NoToAll},
         {u"/data/b"_s},
         3},
    };
    QWidget parent;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxPrompt prompt(&parent);
        BoxAnswerer answerer(c.script);
        PlainRowList rows = CheckedRows({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s});
        RecordingJob job;
        const FileLoopTotals totals = FileLoop::Run(rows, job, prompt, {});
        EXPECT_EQ(job.processed, c.processed);
        EXPECT_EQ(totals.done, c.processed.size());
        ASSERT_EQ(answerer.questions.size(), c.questions);
        EXPECT_EQ(answerer.questions[0], u"Process /data/a?"_s);
        EXPECT_EQ(answerer.stuck, 0);
    }
}

TEST(MessageBoxPromptTest, EscapeGivesNoOrCancelAsTheBoxOffers)
{
    QWidget parent;
    MessageBoxPrompt prompt(&parent);
    struct Case
    {
        PromptButtons buttons;
        int result;
    };
    const Case cases[] = {
        {PromptButton::Yes | PromptButton::No, mrNo},
        {PromptButton::Yes | PromptButton::No | PromptButton::Cancel, mrCancel},
        {PromptButton::Ok | PromptButton::Cancel, mrCancel},
        {PromptButton::Ok, mrOk},
    };
    for (const Case &c : cases) {
        BoxAnswerer answerer({PressEscape{}});
        EXPECT_EQ(prompt.Ask(u"Go on?"_s, c.buttons), c.result) << int(c.buttons.toInt());
        EXPECT_EQ(answerer.stuck, 0);
    }
}

} // namespace
} // namespace quarrix
