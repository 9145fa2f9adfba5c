#pragma once

#include "commands/runrecord.h"
#include "platform/filelock.h"

#include <QString>
#include <optional>
#include <vector>

namespace quarrix {

/// The folder of the run journals, "runs" in the state folder (user-only), with the
/// content-addressed "store" of old contents kept by the journals: each copy is named
/// by its SHA-256, so a content kept by several runs is stored once.
class RunStore
{
public:
    static QString RunsFolder();
    static QString StorePath(const QByteArray &sha256);
    /// Creates the folders, readable by this user only.
    static bool MakeFolders(QString *error);

    /// The SHA-256 and size of a regular file's content.
    static std::optional<ContentDigest> DigestOf(const QString &path, QString *error = nullptr);
    /// Copies a file's content into the store, not yet flushed (see FlushAll).
    static std::optional<ContentDigest> Keep(const QString &path, QString *error);
    /// Keeps a file's present content at `copy`, its store path, right before a rewrite
    /// that names `copy` as the copy of its old content: where the rewrite gives the file
    /// a new file, the old one stays in the store under this further name and nothing is
    /// copied; elsewhere it is a copy. A copy of that content already in the store serves
    /// as it is. A further name lasts a crash once the run's folder flushes have run.
    static bool KeepAt(const QString &path, const QString &copy, QString *error);
    /// After a rewrite that did not happen: a copy KeepAt left as a further name of the
    /// file becomes a copy of its own, so that later changes to the file never reach it.
    static void Detach(const QString &path, const QString &copy);
    /// Flushes every file written to the file system of the runs folder (the store
    /// copies and journal lines written so far) in one step.
    static bool FlushAll(int runFile);

    /// Every run, newest first.
    static std::vector<RunRecord> Runs();
    /// Appends a mark line to a run's journal, flushed.
    static bool AppendMark(const RunRecord &run, const QByteArray &line, QString *error);

    /// A shared hold on the store while a run writes to it or an undo reads from it, so
    /// that pruning, which needs the store to itself, waits for another time. A run goes
    /// on without it where the lock cannot be taken.
    static platform::FileLock HoldShared();
    /// Prunes the oldest runs beyond `maxRuns` runs or `maxBytes` of store copies: each
    /// is marked pruned (it can no longer be undone) and copies no other run needs go.
    /// Does nothing while another run or undo holds the store.
    static void Prune(int maxRuns = 20, qint64 maxBytes = qint64(1) << 30);
};

} // namespace quarrix
