/*
 * Maps a shortcut's properties to and from ShellLinkCodec and keeps the file name in step with the
 * chosen special folder. Read checks that the file exists, reads at most 1 MiB, parses it and then
 * copies the fields in. Write builds a ShellLinkData from the same fields and writes its bytes.
 * Failures surface as EKelShellLink, whose text comes from a process-wide language that
 * SetLangType sets. Window state and hot key are converted between the stored show command and
 * HOTKEYF flags and the program's own values.
 */
#include "shell/kelshelllink.h"

#include "core/pathhelpers.h"
#include "core/textfile.h"
#include "platform/regularfile.h"
#include "shell/shelllinkcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The language of the shell link's messages, shared by every instance.
std::atomic<TLangType> g_langType{ltEnglish};

// A shortcut is a few hundred bytes; anything this large is no shortcut and is not
// read into memory.
constexpr qint64 kMaxLinkFileSize = 1 << 20;

enum class LinkMessage
{
    WriteError,
    ReadError,
    LinkNotFound
};

// The shared language is read on each call, so a message follows the last SetLangType on any
// instance. Any language other than French gets English. LinkNotFound breaks out to the final
// return, which also covers any value outside the enum.
QString MessageText(LinkMessage message)
{
    const bool french = g_langType.load() == ltFrench;
    switch (message) {
    case LinkMessage::WriteError:
        return french ? u"Erreur en écriture."_s : u"Write error."_s;
    case LinkMessage::ReadError:
        return french ? u"Erreur en lecture."_s : u"Read error."_s;
    case LinkMessage::LinkNotFound:
        break;
    }
    return french ? u"Lien non trouvé."_s : u"Link not found."_s;
}

std::optional<QByteArray> ReadLinkFile(const QString &fileName)
{
    QFile file(fileName);
    if (!platform::OpenRegularFileForReading(file))
        return std::nullopt;
    // One byte past the cap is read so that an oversize file shows itself. A 1048577-byte file
    // yields 1048577 bytes and is rejected, while a 1048576-byte one passes.
    QByteArray bytes = file.read(kMaxLinkFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxLinkFileSize)
        return std::nullopt;
    return bytes;
}

QString InFolder(TShellFolder folder, const QString &fileName)
{
    // Only the file name of `fileName` is kept, so any directory part it carried is replaced by
    // the special folder.
    return PathHelpers::IncludeTrailingPathDelimiter(TKelShellLink::SpecialFolderPath(folder)) +
           PathHelpers::ExtractFileName(fileName);
}

} // namespace

TKelShellLink::TKelShellLink()
{
    // Also resets the shared language to English, so constructing any shell link overrides a
    // French setting made earlier on another instance.
    SetLangType(ltEnglish);
}

void TKelShellLink::SetFileName(const QString &value)
{
    // The comparison is against the stored name, which may already carry a folder and ".lnk", so
    // passing the same short name again still recomputes the path.
    if (value == m_fileName)
        return;
    QString name = m_shellFolder == sfNone ? value : InFolder(m_shellFolder, value);
    const QString extension = PathHelpers::ExtractFileExt(name);
    // Any extension whose lower case is not ".lnk" is replaced: "notes.txt" becomes "notes.lnk"
    // and "A.LNK" stays. An empty name stays empty.
    if (!name.isEmpty() && extension.toLower() != u".lnk"_s)
        name = name.chopped(extension.size()) + u".lnk"_s;
    m_fileName = name;
}

void TKelShellLink::SetShellFolder(TShellFolder value)
{
    if (value == m_shellFolder)
        return;
    m_shellFolder = value;
    // The folder is applied to the current name, so calling this before or after SetFileName gives
    // the same path. Going back to sfNone leaves the name in the old folder.
    if (value != sfNone)
        m_fileName = InFolder(value, m_fileName);
}

void TKelShellLink::SetLangType(TLangType value)
{
    m_langType = value;
    // Stored globally as well as per instance, because MessageText has no instance to read from.
    g_langType.store(value);
}

TWindowState TKelShellLink::WindowState() const
{
    // Any other show command, including the 0 set at construction, reads as normal.
    switch (m_showCommand) {
    case SW_SHOWMAXIMIZED:
        return wsMaximized;
    case SW_SHOWMINNOACTIVE:
        return wsMinimized;
    default:
        return wsNormal;
    }
}

void TKelShellLink::SetWindowState(TWindowState value)
{
    // With no default case, a value outside the three states leaves the show command unchanged.
    switch (value) {
    case wsNormal:
        m_showCommand = SW_SHOWNORMAL;
        break;
    case wsMinimized:
        m_showCommand = SW_SHOWMINNOACTIVE;
        break;
    case wsMaximized:
        m_showCommand = SW_SHOWMAXIMIZED;
        break;
    }
}

quint16 TKelShellLink::HotKey() const
{
    // Worked example: stored 0x0341 (Shift and Ctrl, key 0x41) becomes 0x41 | scShift | scCtrl =
    // 0x6041. Modifier bits other than these three are dropped.
    const quint16 modifiers = m_hotKey >> 8;
    quint16 shortcut = m_hotKey & 0xFF;
    if (modifiers & HOTKEYF_SHIFT)
        shortcut |= scShift;
    if (modifiers & HOTKEYF_CONTROL)
        shortcut |= scCtrl;
    if (modifiers & HOTKEYF_ALT)
        shortcut |= scAlt;
    return shortcut;
}

void TKelShellLink::SetHotKey(quint16 shortcut)
{
    quint16 modifiers = 0;
    if (shortcut & scShift)
        modifiers |= HOTKEYF_SHIFT;
    if (shortcut & scCtrl)
        modifiers |= HOTKEYF_CONTROL;
    if (shortcut & scAlt)
        modifiers |= HOTKEYF_ALT;
    // Only the low byte of the key survives. 0x6041 packs back to 0x0341.
    m_hotKey = quint16(modifiers << 8 | (shortcut & 0xFF));
}

void TKelShellLink::Read()
{
    // The existence check comes first, so a missing file gives "Link not found." rather than "Read
    // error.".
    if (!QFileInfo(m_fileName).isFile())
        throw EKelShellLink(MessageText(LinkMessage::LinkNotFound));
    const std::optional<QByteArray> bytes = ReadLinkFile(m_fileName);
    if (!bytes)
        throw EKelShellLink(MessageText(LinkMessage::ReadError));
    const Result<ShellLinkData> link = ShellLinkCodec::Parse(*bytes);
    // The codec's own error text is dropped in favour of the generic message.
    if (!link)
        throw EKelShellLink(MessageText(LinkMessage::ReadError));
    // Fields are assigned only after a full parse, so a failed Read leaves the previous properties
    // intact. The header's times, attributes and file size are not taken, and the icon image is
    // not touched.
    const ShellLinkData &data = link.Value();
    m_description = data.description;
    m_target = data.target;
    m_workingDir = data.workingDir;
    m_arguments = data.arguments;
    m_relativePath = data.relativePath;
    m_showCommand = data.showCommand;
    m_hotKey = data.hotKey;
    m_fileIcon.SetIconFileName(data.iconLocation);
    m_fileIcon.SetIconIndex(data.iconIndex);
}

void TKelShellLink::Write() const
{
    // Only these fields are filled in, so times, attributes and size are written as a fresh
    // ShellLinkData holds them.
    ShellLinkData data;
    data.description = m_description;
    data.target = m_target;
    data.workingDir = m_workingDir;
    data.arguments = m_arguments;
    data.relativePath = m_relativePath;
    data.showCommand = m_showCommand;
    data.hotKey = m_hotKey;
    data.iconLocation = m_fileIcon.IconFileName();
    data.iconIndex = m_fileIcon.IconIndex();
    if (!TextFile::WriteBytes(m_fileName, ShellLinkCodec::Serialize(data)))
        throw EKelShellLink(MessageText(LinkMessage::WriteError));
}

QString TKelShellLink::SpecialFolderPath(TShellFolder folder)
{
    const auto location = [](QStandardPaths::StandardLocation where) {
        return QStandardPaths::writableLocation(where);
    };
    // sfPrograms and sfStartMenu share the applications folder. Folders with no desktop
    // counterpart fall through to an empty path, as does any location Qt cannot determine.
    switch (folder) {
    case sfDesktop:
        return location(QStandardPaths::DesktopLocation);
    case sfFonts:
        return location(QStandardPaths::FontsLocation);
    case sfPersonal:
        return location(QStandardPaths::DocumentsLocation);
    case sfPrograms:
    case sfStartMenu:
        return location(QStandardPaths::ApplicationsLocation);
    case sfStartup:
        // The XDG autostart folder.
        return location(QStandardPaths::GenericConfigLocation) + u"/autostart"_s;
    case sfNone:
    case sfFavorites:
    case sfRecent:
    case sfSendTo:
    case sfTemplates:
        break;
    }
    return QString();
}

} // namespace quarrix
