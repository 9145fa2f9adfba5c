/*
 * Collects the journals left by an interrupted run and asks once whether to put back the files
 * whose content they change. It then puts back or discards each journal and returns lines to show.
 * Journals that change no user file are put back without asking and get a line only when putting
 * them back fails.
 */
#include "commands/interruptedwork.h"

#include "platform/filejournal.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// Lists each path on its own line, between the statement and the question.
QString Question(const QStringList &paths)
{
    return u"The last run stopped before it had finished writing these files:\n"_s +
           paths.join(u'\n') + u"\n\nDo you want to put back their old content?"_s;
}

} // namespace

QStringList InterruptedWork::PutBack(Prompt *askFirst)
{
    std::vector<platform::FileJournal> leftovers = platform::FileJournal::Leftovers();
    QStringList paths;
    for (const platform::FileJournal &record : leftovers) {
        if (record.ChangesUserFile())
            paths.append(record.Entry().path);
    }
    // There is no question when there is no user file to list or no prompt is given; everything is
    // then put back. Only Yes counts as consent.
    const bool putBack = paths.isEmpty() || askFirst == nullptr ||
                         askFirst->Ask(Question(paths), PromptButton::Yes | PromptButton::No,
                                       PromptIcon::Warning) == mrYes;
    QStringList report;
    for (platform::FileJournal &record : leftovers) {
        const bool changesUserFile = record.ChangesUserFile();
        // On No, journals of user files are discarded so those files stay as they are; other
        // leftovers still go through PutBack.
        if (!putBack && changesUserFile) {
            record.Discard();
            continue;
        }
        // The entry is read before PutBack, and its path and copy name feed both report lines.
        const platform::FileJournal::Record entry = record.Entry();
        QString error;
        // A failure is reported for any journal, whether or not it is tied to a user file; a
        // success only for user files.
        if (!record.PutBack(&error))
            report.append(u"could not put back the old content of "_s + entry.path + u": "_s +
                          error + u"; it is kept in "_s + entry.copy);
        else if (changesUserFile)
            report.append(u"put back the old content of "_s + entry.path +
                          u", whose change did not complete"_s);
    }
    return report;
}

} // namespace quarrix
