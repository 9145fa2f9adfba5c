#pragma once

#include "core/exception.h"
#include "core/langtype.h"
#include "settings/controlstate.h"
#include "shell/kelfileicon.h"

#include <QString>

namespace quarrix {

/// A shortcut file that cannot be found, read or written; its message comes from the
/// shell link's table.
class EKelShellLink : public Exception
{
public:
    using Exception::Exception;
};

/// The special folder a shortcut file is placed in.
enum TShellFolder
{
    sfNone = 0,
    sfDesktop = 1,
    sfFavorites = 2,
    sfFonts = 3,
    sfPersonal = 4,
    sfPrograms = 5,
    sfRecent = 6,
    sfSendTo = 7,
    sfStartMenu = 8,
    sfStartup = 9,
    sfTemplates = 10
};

/// A shortcut (.lnk) file: reads it into its properties and writes them back, with the
/// program's own reader and writer of the format. The target is kept as the shortcut
/// names it: a Windows path (`C:\...`, `\\server\share\...`) stays one, and a shortcut
/// this program wrote for a POSIX path gives that path back. The messages have English
/// and French texts; the language set last on any instance applies to all.
class TKelShellLink
{
public:
    /// Show commands a shortcut stores.
    static constexpr quint32 SW_SHOWNORMAL = 1;
    static constexpr quint32 SW_SHOWMAXIMIZED = 3;
    static constexpr quint32 SW_SHOWMINNOACTIVE = 7;
    /// Modifier flags of the stored hot key's high byte.
    static constexpr quint16 HOTKEYF_SHIFT = 1;
    static constexpr quint16 HOTKEYF_CONTROL = 2;
    static constexpr quint16 HOTKEYF_ALT = 4;
    /// Modifier flags of a shortcut value (virtual key in the low byte).
    static constexpr quint16 scShift = 0x2000;
    static constexpr quint16 scCtrl = 0x4000;
    static constexpr quint16 scAlt = 0x8000;

    TKelShellLink();

    QString FileName() const { return m_fileName; }
    /// Stores the path with the extension ".lnk" (a ".LNK" stays), placed in the
    /// special folder when `ShellFolder` names one.
    void SetFileName(const QString &value);
    TShellFolder ShellFolder() const { return m_shellFolder; }
    /// Moves `FileName` into the special folder (when one is named).
    void SetShellFolder(TShellFolder value);
    TLangType LangType() const { return m_langType; }
    void SetLangType(TLangType value);

    QString Target() const { return m_target; }
    void SetTarget(const QString &value) { m_target = value; }
    QString WorkingDir() const { return m_workingDir; }
    void SetWorkingDir(const QString &value) { m_workingDir = value; }
    QString Description() const { return m_description; }
    void SetDescription(const QString &value) { m_description = value; }
    QString Arguments() const { return m_arguments; }
    void SetArguments(const QString &value) { m_arguments = value; }
    /// The target relative to the shortcut, as the last shortcut read stored it.
    QString RelativePath() const { return m_relativePath; }

    /// The stored show command (0 after construction).
    quint32 ShowCommand() const { return m_showCommand; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState value);
    /// The stored hot key: virtual key in the low byte, HOTKEYF_* in the high byte.
    quint16 StoredHotKey() const { return m_hotKey; }
    /// The hot key as a shortcut value (virtual key + scShift/scCtrl/scAlt); 0: none.
    quint16 HotKey() const;
    void SetHotKey(quint16 shortcut);

    TKelFileIcon &FileIcon() { return m_fileIcon; }
    const TKelFileIcon &FileIcon() const { return m_fileIcon; }
    /// Takes the icon's file name and index.
    void SetFileIcon(const TKelFileIcon &value) { m_fileIcon.Assign(value); }

    /// Loads the shortcut at `FileName`. Throws EKelShellLink "Link not found." when
    /// no such file exists and "Read error." when it is not a readable shortcut.
    void Read();
    /// Writes the properties as a shortcut at `FileName`, replacing any file there.
    /// Throws EKelShellLink "Write error." on failure.
    void Write() const;

    /// The folder of a special folder on this desktop (XDG); empty when it has none.
    static QString SpecialFolderPath(TShellFolder folder);

private:
    QString m_fileName;
    TLangType m_langType = ltEnglish;
    QString m_target;
    QString m_workingDir;
    QString m_description;
    QString m_arguments;
    QString m_relativePath;
    quint32 m_showCommand = 0;
    quint16 m_hotKey = 0;
    TKelFileIcon m_fileIcon;
    TShellFolder m_shellFolder = sfNone;
};

} // namespace quarrix
