#pragma once

#include "platform/filejournal.h"

#include <QString>
#include <optional>

namespace quarrix::platform {

/// A new file that takes a name only once it is complete. Where the file system has
/// them it is an unnamed temporary file (O_TMPFILE), so a process killed while filling
/// it leaves nothing; elsewhere, and for the moment between naming it and renaming it
/// over its target, it has a hidden temporary name recorded in the journal, so the
/// next run removes what a killed process left. An uncommitted file goes with the
/// object.
class NewFile
{
public:
    /// When the folder is flushed once the file has taken its name.
    enum class FolderFlush : quint8
    {
        Now,      ///< before Commit returns
        MayDefer, ///< by a living FolderFlushes, if any, else now
    };
    /// Gives the existing file `existing` the further name `target` in its folder, as
    /// Commit does (replacing a file of that name in one step, the folder flushed as
    /// `flush` says). False, changing nothing, where the file system or the file's owner
    /// does not allow another name.
    static bool LinkReplacing(const QString &existing, const QString &target,
                              QString *error = nullptr, FolderFlush flush = FolderFlush::Now);

    /// A new, empty file in the folder, open for writing (and reading), with the usual
    /// permissions shaped by the umask. The error names the folder.
    static std::optional<NewFile> Create(const QString &folder, QString *error = nullptr);

    NewFile(NewFile &&other) noexcept;
    NewFile &operator=(NewFile &&) = delete;
    NewFile(const NewFile &) = delete;
    ~NewFile();

    int Descriptor() const { return m_fd; }
    /// Gives the complete file its hidden temporary name in its folder, flushed to disk
    /// (nothing to do when it has one); the name stays recorded until Commit or the end
    /// of the object.
    bool Name(QString *error = nullptr);
    /// The hidden temporary name (empty while the file has none).
    const QString &TemporaryPath() const { return m_temporary; }
    /// Closes the complete, flushed file and puts it in place of `target` (in the same
    /// folder) in one step, replacing an existing file of that name.
    bool Commit(const QString &target, QString *error = nullptr,
                FolderFlush flush = FolderFlush::Now);

private:
    NewFile(QString folder, int fd, QString temporary, std::optional<FileJournal> record);
    bool LinkTo(const QString &name);
    bool LinkTemporary(QString *error);
    bool FlushFolder(FolderFlush flush, QString *error) const;
    bool CloseDescriptor(QString *error);

    QString m_folder;
    int m_fd = -1;
    QString m_temporary;
    std::optional<FileJournal> m_record;
};

} // namespace quarrix::platform
