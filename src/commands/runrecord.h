#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quarrix {

/// What a run does to a file.
enum class RunAction
{
    Replace, ///< rewrites it
    Trash,   ///< moves it to the trash
    Delete,  ///< deletes it for good
};

/// Where a run keeps a file's old content.
enum class KeptIn
{
    Backup, ///< the backup copy the replace makes
    Trash,  ///< the trash entry the file becomes
    Store,  ///< a copy in the runs' content-addressed store
    Nowhere ///< no copy could be kept (an unreadable file deleted for good)
};

/// A file's content as the journal knows it: SHA-256 (hex) and size.
struct ContentDigest
{
    QByteArray sha256;
    qint64 size = 0;

    bool operator==(const ContentDigest &) const = default;
};

/// One file of a run: what was planned before it was touched and, once it was, how it
/// ended.
struct RunEntry
{
    int number = 0;
    RunAction action = RunAction::Replace;
    QString path;
    std::optional<ContentDigest> before;
    unsigned int permissions = 0;
    KeptIn kept = KeptIn::Nowhere;
    QString keptAt; ///< the backup copy or the store copy
    /// Set by the completion record; a file gone holds no `after`.
    bool done = false;
    bool skipped = false; ///< the file was not changed after all (answered No, failed...)
    bool putBack = false; ///< an undo that did not get through the whole run put it back
    std::optional<ContentDigest> after;
    QString trashedAs; ///< where a trashed file went
};

/// One run as its journal file reads: the header, the entries and the marks.
struct RunRecord
{
    QString id;
    QString file;
    QDateTime time;
    QString command;
    QStringList folders;
    QStringList options;
    std::vector<RunEntry> entries;
    bool undone = false;
    bool pruned = false;

    /// The files the run changed or may have changed (entries not skipped).
    int FileCount() const;
    /// "ID  TIME  COMMAND  FOLDERS  N file(s)" with "(undone)", "(partly undone)" or
    /// "(pruned)" after it.
    QString ListLine() const;

    static std::optional<RunRecord> Read(const QString &file);

    // The journal's lines; each ends with a line break.
    static QByteArray HeaderLines(const QString &command, const QStringList &folders,
                                  const QStringList &options);
    static QByteArray EntryLine(const RunEntry &entry);
    static QByteArray DoneLine(int number, const std::optional<ContentDigest> &after,
                               const QString &trashedAs);
    static QByteArray SkippedLine(int number);
    static QByteArray PutBackLine(int number);
    static QByteArray UndoneLine();
    static QByteArray PrunedLine();
};

} // namespace quarrix
