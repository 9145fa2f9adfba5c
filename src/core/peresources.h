#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <optional>

namespace quarrix {

/// The resource tree of a PE file (Windows programs and libraries, 32 and 64 bits):
/// DOS header, PE header, section table, then the three levels type, name and
/// language. Every read is a bounded seek and read inside the device and the tree is
/// walked exactly three levels deep, so a malformed file can neither make it read past
/// its end nor loop. Anything that is not such a PE file has no resources.
class PeResources
{
public:
    /// A name field of a directory entry: an id, or kNamedEntryFlag | offset of a name.
    static constexpr quint32 kNamedEntryFlag = 0x80000000;

    /// Reads the headers of the PE file on the (open, random-access) device, which
    /// must outlive this object.
    explicit PeResources(QIODevice &device);

    bool HasResources() const { return m_root.has_value(); }
    /// The name fields of the resources of a type (an integer id), in directory order.
    QList<quint32> Names(quint32 type) const;
    /// The data of the first language of a resource, cut to at most `maxBytes`.
    std::optional<QByteArray> Data(quint32 type, quint32 name, qint64 maxBytes) const;
    /// The data of the first language of the type's first resource.
    std::optional<QByteArray> FirstData(quint32 type, qint64 maxBytes) const;

private:
    struct Layout
    {
        quint32 resourceRva = 0;
        qint64 sectionTableOffset = 0;
        quint16 sectionCount = 0;
    };
    struct Entry
    {
        quint32 name = 0;
        quint32 offset = 0;
    };

    std::optional<Layout> ReadLayout() const;
    std::optional<qint64> FileOffsetOf(quint32 rva) const;
    std::optional<Entry> EntryAt(qint64 offset) const;
    std::optional<QList<Entry>> EntriesOf(const Entry &subdirectory) const;
    std::optional<Entry> TypeEntry(quint32 type) const;
    std::optional<QByteArray> LeafData(const Entry &nameEntry, qint64 maxBytes) const;
    std::optional<quint16> U16At(qint64 offset) const;
    std::optional<quint32> U32At(qint64 offset) const;
    bool ReadAt(qint64 offset, char *buffer, qint64 length) const;
    bool Contains(qint64 offset, qint64 length) const;

    QIODevice &m_device;
    qint64 m_size = 0;
    Layout m_layout;
    std::optional<qint64> m_root;
};

} // namespace quarrix
