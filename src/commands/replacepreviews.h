#pragma once

#include "commands/textreplace.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace quarrix {

/// Works out what replacing would write to many files (TextReplace::PreviewInFile) on
/// several threads, and hands the previews over on the caller's thread in the order of
/// the files. Only a few previews are worked out ahead of the one handed over, so memory
/// stays of the order of a few files whatever their number.
class ReplacePreviews
{
public:
    /// Called on a worker thread with each preview as it is worked out, so that what is
    /// made of it (a diff text) is made in parallel too; may be empty.
    using Render = std::function<QByteArray(qsizetype index, const ReplacePreview &preview)>;
    /// Takes the preview of `paths[index]` with what Render made of it; returns false to
    /// stop the run (the previews worked out ahead are dropped).
    using Sink = std::function<bool(qsizetype index, const ReplacePreview &preview,
                                    const QByteArray &rendered)>;

    /// An exception of Render or of the sink ends the run and passes on, after the
    /// workers have stopped.
    static void Run(const QStringList &paths, const QString &search, const QString &replace,
                    bool caseSensitive, const Render &render, const Sink &sink);
};

} // namespace quarrix
