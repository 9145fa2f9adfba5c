#include "commands/runundo.h"

#include "commands/runstore.h"
#include "core/exception.h"
#include "platform/codepage.h"
#include "platform/fileops.h"
#include "platform/filetransfer.h"
#include "platform/trash.h"

#include <QFile>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

const QString kChanged = u"changed since the run, left alone"_s;

/// What is at a journaled path now.
struct PathNow
{
    bool exists = false;
    std::optional<ContentDigest> content; ///< a regular file's content
};

PathNow LookAt(const QString &path)
{
    struct stat st
    {};
    if (::lstat(platform::EncodePath(path).constData(), &st) != 0)
        return {errno != ENOENT, std::nullopt};
    return {true, S_ISREG(st.st_mode) ? RunStore::DigestOf(path) : std::nullopt};
}

// The kept copy, if it still holds the old content (a backup copy may have been
// replaced by a later run's since).
bool KeptCopyHolds(const RunEntry &entry)
{
    return entry.kept != KeptIn::Nowhere && entry.before &&
           RunStore::DigestOf(entry.keptAt) == entry.before;
}

// Gives the kept copy's bytes in pieces, for the atomic rewrite.
platform::PiecesFromOld PiecesOfFile(const QString &copy)
{
    return [copy](const QString &, QString *error) -> std::optional<platform::NextPiece> {
        auto in = std::make_shared<QFile>(copy);
        if (!in->open(QIODevice::ReadOnly)) {
            platform::FailOperation(error, u"read", copy);
            return std::nullopt;
        }
        return [in, buffer = QByteArray()](QByteArrayView &piece) mutable {
            buffer = in->read(1024 * 1024);
            piece = buffer;
            return in->error() == QFileDevice::NoError;
        };
    };
}

class Undoer
{
public:
    Undoer(UndoResult &result, QDateTime runTime) : m_result(result), m_runTime(std::move(runTime))
    {}

    void Undo(const RunEntry &entry)
    {
        if (entry.skipped || entry.putBack)
            return;
        if (entry.action == RunAction::Replace)
            UndoReplace(entry);
        else
            UndoDelete(entry);
    }

    /// The journal lines that mark the entries put back so far.
    const QByteArray &PutBackLines() const { return m_putBackLines; }

private:
    void LeaveAlone(const RunEntry &entry, const QString &why)
    {
        m_result.leftAlone.append(entry.path + u": "_s + why);
    }

    void PutBack(const RunEntry &entry, bool done, QString error)
    {
        if (done) {
            m_result.putBack.append(entry.path);
            m_putBackLines += RunRecord::PutBackLine(entry.number);
            return;
        }
        ++m_result.failed;
        LeaveAlone(entry, u"could not be put back: "_s + error);
    }

    void UndoReplace(const RunEntry &entry)
    {
        const PathNow now = LookAt(entry.path);
        if (now.content && now.content == entry.before)
            return;
        const bool asLeft = now.content && entry.after && now.content == entry.after;
        // Without a completion record the file may be anywhere between its old and new
        // content: the run was killed while it worked on it.
        const bool torn = now.content && !(entry.done && entry.after);
        if (!asLeft && !torn)
            return LeaveAlone(entry, kChanged);
        if (!KeptCopyHolds(entry))
            return LeaveAlone(entry, u"its kept copy is gone or changed, left alone"_s);
        QString error;
        PutBack(entry,
                platform::WriteFileReplacingFrom(entry.path, entry.before->size,
                                                 PiecesOfFile(entry.keptAt), &error),
                error);
    }

    void UndoDelete(const RunEntry &entry)
    {
        const PathNow now = LookAt(entry.path);
        if (now.exists) {
            // A file never deleted is as it was; any other file has taken its path.
            if (!entry.done && (entry.action == RunAction::Trash || now.content == entry.before))
                return;
            return LeaveAlone(entry, kChanged);
        }
        QString error;
        if (entry.action == RunAction::Trash) {
            // A run killed right after the move never wrote where the file went; its
            // trash entry still names the file's path and a time after the run began.
            const QString trashedAs = entry.trashedAs.isEmpty()
                                          ? platform::FindInTrash(entry.path, m_runTime)
                                          : entry.trashedAs;
            if (trashedAs.isEmpty())
                return LeaveAlone(entry, u"its place in the trash is not known, left alone"_s);
            return PutBack(entry, platform::RestoreFromTrash(trashedAs, entry.path, &error), error);
        }
        if (!KeptCopyHolds(entry))
            return LeaveAlone(entry, u"no copy of it is kept, left alone"_s);
        const bool copied = platform::CopyFileReplacing(entry.keptAt, entry.path, &error);
        if (copied && ::chmod(platform::EncodePath(entry.path).constData(), entry.permissions) != 0)
            platform::FailOperation(&error, u"set the permissions of", entry.path);
        PutBack(entry, copied && error.isEmpty(), error);
    }

    UndoResult &m_result;
    QDateTime m_runTime;
    QByteArray m_putBackLines;
};

} // namespace

std::optional<RunRecord> RunUndo::LastRun()
{
    for (RunRecord &run : RunStore::Runs()) {
        if (!run.undone && !run.pruned)
            return std::move(run);
    }
    return std::nullopt;
}

std::optional<RunRecord> RunUndo::Find(const QString &id)
{
    for (RunRecord &run : RunStore::Runs()) {
        if (run.id == id)
            return std::move(run);
    }
    return std::nullopt;
}

QString RunUndo::Summary(const RunRecord &run)
{
    return u"run %1 (%2): %3 in %4, %5 file(s)"_s.arg(
        run.id, run.time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s), run.command,
        run.folders.join(u';'), QString::number(run.FileCount()));
}

UndoResult RunUndo::Undo(const RunRecord &run)
{
    UndoResult result;
    if (run.undone || run.pruned) {
        result.error = u"run "_s + run.id +
                       (run.undone ? u" was undone already"_s
                                   : u" was pruned: its copies are no longer kept"_s);
        return result;
    }
    const platform::FileLock hold = RunStore::HoldShared();
    Undoer undoer(result, run.time);
    for (auto entry = run.entries.rbegin(); entry != run.entries.rend(); ++entry)
        undoer.Undo(*entry);
    // A run with a file that failed stays to be undone again, without the files put back.
    const QByteArray mark = result.failed == 0 ? RunRecord::UndoneLine() : undoer.PutBackLines();
    IgnoreResult(mark.isEmpty() || RunStore::AppendMark(run, mark, &result.error),
                 "the error says the run could not be marked");
    return result;
}

QString RunUndo::StatusText(const UndoResult &result)
{
    QString text = QString::number(result.putBack.size()) + u" file(s) put back"_s;
    if (!result.leftAlone.isEmpty())
        text += u" - "_s + QString::number(result.leftAlone.size()) + u" file(s) left alone"_s;
    return text;
}

} // namespace quarrix
