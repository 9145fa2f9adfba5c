#pragma once

#include <QIODevice>
#include <QString>

namespace quarrix {

/// The Details text of a result row: the pixel size of a JPEG, PNG, GIF or BMP image
/// ("640 x 480") or the version of an executable file ("1.2.17.0"). The image readers
/// look at the few header bytes they need and never read past the device's end; every
/// failure gives an empty text.
class FileDetails
{
public:
    /// The Details text of a file (the caller decides whether details are shown at
    /// all). Only regular files are opened, so a FIFO or device never blocks the caller.
    static QString GetFileDetails(const QString &fileName);

    /// Width and height from the first baseline or extended sequential frame header
    /// (SOF0/SOF1); other frame types give an empty text.
    static QString GetJPGDimensions(QIODevice &device);
    /// The low 16 bits of width and height from the IHDR chunk.
    static QString GetPNGDimensions(QIODevice &device);
    /// Width and height of the first image descriptor found after the global colour table.
    static QString GetGIFDimensions(QIODevice &device);
    /// Width and height of the info header; a top-down bitmap (negative height) gives "".
    static QString GetBMPDimensions(QIODevice &device);

    /// Reads a 16-bit big-endian word; false when the device ends first.
    static bool ReadMWord(QIODevice &device, quint16 &word);
};

} // namespace quarrix
