/*
 * Gives a file's icons from one of two sources, chosen by the file's first bytes. Files that
 * HoldsOwnIcons recognises are read through FileIconReader, and their icon bytes are decoded as
 * .ico images. Every other file has at most one icon: the theme icon of its MIME type. Count, Icon
 * and ImageBytes each open the file afresh as a regular file and make the same choice, so a file
 * that cannot be opened has no icons.
 */
#include "shell/widgets/fileicons.h"

#include "platform/regularfile.h"
#include "shell/fileiconreader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// Edge length in pixels of the pixmap rendered when a theme icon is saved as PNG bytes.
constexpr int kThemeIconSize = 32;

// Icon files and programs hold their own icons (or none); other files show their type.
bool HoldsOwnIcons(QFile &file)
{
    // peek leaves the read position at the start, so FileIconReader later reads from the first
    // byte; a file shorter than four bytes gives a shorter head, which cannot equal the four-byte
    // value.
    const QByteArray head = file.peek(4);
    return head.startsWith("MZ") || head == QByteArrayView("\0\0\1\0", 4);
}

QIcon ThemeIconOf(const QString &fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName);
    const QIcon icon = QIcon::fromTheme(type.iconName());
    // Falls back to the type's generic icon name when the theme has no icon of the specific name;
    // the result may still be null.
    return icon.isNull() ? QIcon::fromTheme(type.genericIconName()) : icon;
}

QIcon IconFromIconFile(const QByteArray &bytes)
{
    // QBuffer needs a non-const QByteArray, so it reads from a copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return QIcon();
    // The format is forced to ico rather than guessed; each image inside becomes one more pixmap
    // of the same QIcon.
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        icon.addPixmap(QPixmap::fromImage(image));
        // Stops after the last image or when the reader cannot move on, so a single-image file
        // adds one pixmap.
        if (!reader.jumpToNextImage())
            break;
    }
    return icon;
}

} // namespace

int FileIcons::Count(const QString &fileName)
{
    QFile file(fileName);
    if (!platform::OpenRegularFileForReading(file))
        return 0;
    if (HoldsOwnIcons(file))
        return FileIconReader::Count(file);
    // Other files count one icon exactly when the theme has an icon for their type.
    return ThemeIconOf(fileName).isNull() ? 0 : 1;
}

QIcon FileIcons::Icon(const QString &fileName, int index)
{
    QFile file(fileName);
    if (!platform::OpenRegularFileForReading(file))
        return QIcon();
    if (HoldsOwnIcons(file)) {
        const std::optional<QByteArray> bytes = FileIconReader::IconAt(file, index);
        return bytes ? IconFromIconFile(*bytes) : QIcon();
    }
    // Theme icons exist only at index 0.
    return index == 0 ? ThemeIconOf(fileName) : QIcon();
}

QByteArray FileIcons::ImageBytes(const QString &fileName, int index)
{
    QFile file(fileName);
    if (!platform::OpenRegularFileForReading(file))
        return QByteArray();
    if (HoldsOwnIcons(file))
        return FileIconReader::IconAt(file, index).value_or(QByteArray());
    const QIcon icon = index == 0 ? ThemeIconOf(fileName) : QIcon();
    if (icon.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    // A failure to open the buffer or to encode the pixmap gives empty bytes rather than partial
    // PNG data.
    if (!buffer.open(QIODevice::WriteOnly) || !icon.pixmap(kThemeIconSize).save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

} // namespace quarrix
