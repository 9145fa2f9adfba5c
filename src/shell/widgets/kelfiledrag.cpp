/*
 * Turns a widget into a drop target for local files through an event filter. Drag enter and move
 * events are accepted only when every URL of the drag is a local file. A drop stores the decoded
 * paths and calls the drop handler with the drop point. The owner is watched from construction
 * until destruction; SetEnabled switches acceptance without removing the filter.
 */
#include "shell/widgets/kelfiledrag.h"

#include "platform/codepage.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The path of a local file: URL with the exact bytes its percent-encoding carries, so a
// name that is not valid UTF-8 keeps its bytes.
QString LocalPathOf(const QUrl &url)
{
    // Only file URLs with no host or with localhost are local; any other host gives an empty path,
    // which makes LocalPaths refuse the whole drag.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost"_s))
        return {};
    // The fully encoded path is percent-decoded to raw bytes and then decoded with the ANSI code
    // page, so a name's bytes are not forced through UTF-8.
    return platform::AnsiDecode(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace

TKelFileDrag::TKelFileDrag(QObject *owner) : QObject(owner), m_owner(qobject_cast<QWidget *>(owner))
{
    if (m_owner)
        m_owner->installEventFilter(this);
    // A non-widget owner leaves dropping disabled, and SetEnabled cannot turn it on later because
    // m_owner stays null.
    SetEnabled(m_owner != nullptr);
}

TKelFileDrag::~TKelFileDrag()
{
    if (m_owner) {
        m_owner->removeEventFilter(this);
        // The owner stops accepting drops, since no filter will handle them any more.
        m_owner->setAcceptDrops(false);
    }
}

void TKelFileDrag::SetFile(int index, const QString &path)
{
    // An index outside the last drop's list is ignored.
    if (index >= 0 && index < m_files.size())
        m_files[index] = path;
}

void TKelFileDrag::SetEnabled(bool value)
{
    m_enabled = value && m_owner;
    if (m_owner)
        m_owner->setAcceptDrops(m_enabled);
}

QStringList TKelFileDrag::LocalPaths(const QMimeData &data)
{
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        const QString path = LocalPathOf(url);
        // One non-local URL empties the result, so a mixed drag is refused as a whole; a drag with
        // no URLs also gives an empty list.
        if (path.isEmpty())
            return {};
        paths << path;
    }
    return paths;
}

bool TKelFileDrag::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects, and every event while disabled, get the default handling.
    if (watched != m_owner || !m_enabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (LocalPaths(*drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // Enter and move are consumed either way, so the widget's own drag handling never sees
        // them.
        return true;
    }
    case QEvent::Drop:
        Drop(*static_cast<QDropEvent *>(event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void TKelFileDrag::Drop(QDropEvent &event)
{
    const QStringList paths = LocalPaths(*event.mimeData());
    if (paths.isEmpty()) {
        event.ignore();
        return;
    }
    event.acceptProposedAction();
    // Files are replaced only by a drop that carries paths, so a refused drop keeps the previous
    // list.
    m_files = paths;
    if (m_onDrop) {
        // The position is in the owner's coordinates, truncated to whole pixels.
        const QPoint point = event.position().toPoint();
        m_onDrop(this, point.x(), point.y());
    }
}

} // namespace quarrix
