#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

namespace quarrix {

class TKelFileDrag;

/// Raised after a drop, with the drop point in the owner window's coordinates.
using TDropEvent = std::function<void(TKelFileDrag *sender, int x, int y)>;

/// Makes its owner window accept files and folders dragged from a file manager
/// (`text/uri-list` with file: URLs) and reports each drop: `Files` holds the full
/// paths of the dropped items, in the order the source lists them, made from the exact
/// bytes of each name. A drag that carries anything but local files is refused.
class TKelFileDrag : public QObject
{
    Q_OBJECT

public:
    /// Watches `owner` when it is a widget; otherwise `Enabled` is false and no drop
    /// ever arrives.
    explicit TKelFileDrag(QObject *owner);
    ~TKelFileDrag() override;

    /// The items of the last drop; they stay until the next drop.
    const QStringList &Files() const { return m_files; }
    /// Puts a path in place of an item of the last drop (a shortcut by its target).
    void SetFile(int index, const QString &path);
    int FileCount() const { return int(m_files.size()); }
    bool Enabled() const { return m_enabled; }
    /// Whether the owner window accepts drops.
    void SetEnabled(bool value);
    void SetOnDrop(TDropEvent handler) { m_onDrop = std::move(handler); }

    /// The local paths a drag carries; empty when it carries no URL or any URL that is
    /// not a local file.
    static QStringList LocalPaths(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Drop(QDropEvent &event);

    QPointer<QWidget> m_owner;
    QStringList m_files;
    bool m_enabled = true;
    TDropEvent m_onDrop;
};

} // namespace quarrix
