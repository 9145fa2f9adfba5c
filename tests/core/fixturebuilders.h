#pragma once

#include <QByteArray>
#include <QList>

namespace quarrix::test {

/// Small valid files built in memory: each holds just the header bytes the details
/// readers look at, with the pixel size or version given.
QByteArray BaselineJpeg(quint16 width, quint16 height);
/// A JPEG whose only frame header is progressive (SOF2).
QByteArray ProgressiveJpeg(quint16 width, quint16 height);
QByteArray Png(quint32 width, quint32 height);
/// A GIF89a with a 256-colour global table, a graphic control extension and one image.
QByteArray Gif(quint16 width, quint16 height);
QByteArray Bmp(qint32 width, qint32 height);

/// One resource of a PE file: its type, its name (an id) and its data.
struct PeResource
{
    quint32 type = 0;
    quint32 name = 0;
    QByteArray data;
};

/// A PE file with an MZ stub, a PE32 (or PE32+) header and one .rsrc section holding
/// the resources, each in language 0x409.
QByteArray PeWithResources(const QList<PeResource> &resources, bool pe32Plus = false);

/// A PE file with an MZ stub, a PE32 (or PE32+) header and one .rsrc section holding
/// a version resource whose fixed file version is major.minor.release.build.
QByteArray PeWithVersion(quint16 major, quint16 minor, quint16 release, quint16 build,
                         bool pe32Plus = false);

} // namespace quarrix::test
