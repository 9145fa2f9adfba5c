/*
 * Builds the program's own description of one directory entry. Read takes the raw facts from
 * platform::EntryInformationOf and formats them: PermissionsText makes the ls-style mode text from
 * the entry kind and mode bits, and MimeTypeOf picks a MIME type by fixed name, by extension, or
 * by content and name.
 */
#include "shell/fileproperties.h"

#include "core/kelcommonunit.h"
#include "core/pathhelpers.h"
#include "platform/entryinformation.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QMimeDatabase>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

using platform::EntryKind;

// The letter ls shows for each kind; Unknown, and any value the switch does not list, give '?'.
QChar TypeLetter(EntryKind kind)
{
    switch (kind) {
    case EntryKind::RegularFile:
        return u'-';
    case EntryKind::Directory:
        return u'd';
    case EntryKind::SymbolicLink:
        return u'l';
    case EntryKind::CharacterDevice:
        return u'c';
    case EntryKind::BlockDevice:
        return u'b';
    case EntryKind::Fifo:
        return u'p';
    case EntryKind::Socket:
        return u's';
    case EntryKind::Unknown:
        break;
    }
    return u'?';
}

// Example: a regular file with 04755 gives owner bits 7 with set-user and execute, so
// "-rwsr-xr-x"; 04644 has no owner execute, so the capital shows: "-rwSr--r--".
QString PermissionsText(EntryKind kind, unsigned int permissions)
{
    QString text = TypeLetter(kind);
    // Owner, group, others: each a read, write and execute letter; the set-id bit of
    // the first two and the sticky bit of the last replace the execute letter.
    constexpr struct
    {
        unsigned int shift;
        unsigned int specialBit;
        QChar special;
    } kClasses[] = {{6, 04000, u's'}, {3, 02000, u's'}, {0, 01000, u't'}};
    for (const auto &userClass : kClasses) {
        const unsigned int bits = (permissions >> userClass.shift) & 7;
        text += (bits & 4) ? u'r' : u'-';
        text += (bits & 2) ? u'w' : u'-';
        const bool execute = bits & 1;
        if (permissions & userClass.specialBit)
            text += execute ? userClass.special : userClass.special.toUpper();
        else
            text += execute ? u'x' : u'-';
    }
    return text;
}

QMimeType MimeTypeOf(const QString &path, EntryKind kind)
{
    const QMimeDatabase database;
    // Directories and links get their type by fixed name without being opened, so a link is
    // described as a link and not by its target.
    if (kind == EntryKind::Directory)
        return database.mimeTypeForName(u"inode/directory"_s);
    if (kind == EntryKind::SymbolicLink)
        return database.mimeTypeForName(u"inode/symlink"_s);
    const QString name = PathHelpers::ExtractFileName(path);
    // Devices, fifos, sockets and unknown kinds are typed by extension only and never opened.
    if (kind != EntryKind::RegularFile)
        return database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // Opened by the exact bytes of its name, as every file of a result row is.
    QFile file(path);
    // A regular file that cannot be opened still gets a type, by extension.
    if (!platform::OpenRegularFileForReading(file))
        return database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return database.mimeTypeForFileNameAndData(name, &file);
}

} // namespace

Result<FileProperties> FileProperties::Read(const QString &path, const QLocale &locale)
{
    const std::optional<platform::EntryInformation> entry = platform::EntryInformationOf(path);
    // The failure text names the path; no partial properties are returned.
    if (!entry)
        return Result<FileProperties>::Failure(u"read the properties of "_s + path);
    FileProperties properties;
    properties.name = PathHelpers::ExtractFileName(path);
    properties.folder = PathHelpers::ExtractFilePath(path);
    properties.size = entry->size;
    // The same size mode as the result list, so both show the same text for a file.
    properties.sizeText = SizeText(entry->size, kResultListSizeMode, locale);
    // fromMSecsSinceEpoch gives local time by default, so the three times show in the system's
    // time zone.
    properties.modified = QDateTime::fromMSecsSinceEpoch(entry->modifiedMsecsSinceEpoch);
    properties.accessed = QDateTime::fromMSecsSinceEpoch(entry->accessedMsecsSinceEpoch);
    properties.changed = QDateTime::fromMSecsSinceEpoch(entry->changedMsecsSinceEpoch);
    properties.permissionsText = PermissionsText(entry->kind, entry->permissions);
    // The mode bits in octal after a "0": 0644 gives "0644", 04755 gives "04755".
    properties.permissionsOctal = u"0"_s + QString::number(entry->permissions, 8);
    properties.owner = entry->owner;
    properties.group = entry->group;
    const QMimeType mime = MimeTypeOf(path, entry->kind);
    properties.mimeType = mime.name();
    properties.mimeDescription = mime.comment();
    properties.linkTarget = entry->linkTarget;
    return properties;
}

} // namespace quarrix
