#include "app/searchreviewtools.h"

#include "app/replacepreviewwindow.h"
#include "app/skippedfileswindow.h"
#include "listview/resultrowmodel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

SearchReviewTools::SearchReviewTools(QWidget *window, QMenu *tools, RequestSource request)
    : QObject(window), m_window(window), m_request(std::move(request))
{
    m_preview = tools->addAction(u"Preview Replace..."_s);
    m_notSearched = tools->addAction(u"Files Not Searched..."_s);
    connect(m_preview, &QAction::triggered, this, &SearchReviewTools::OpenPreview);
    connect(m_notSearched, &QAction::triggered, this, &SearchReviewTools::OpenFilesNotSearched);
}

void SearchReviewTools::WatchStatusLine(QLabel *status)
{
    m_status = status;
    status->installEventFilter(this);
    status->setMouseTracking(true);
}

QStringList SearchReviewTools::CheckedPaths(const ResultRowModel &rows)
{
    QStringList paths;
    for (int i = 0; i < rows.RowCount(); ++i) {
        if (rows.RowAt(i).checked)
            paths.append(rows.RowAt(i).FullPath());
    }
    return paths;
}

void SearchReviewTools::OpenPreview()
{
    const ReplaceRequest request = m_request();
    auto *window = new ReplacePreviewWindow(m_window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->ShowPreview(request.paths, request.search, request.replace, request.caseSensitive);
}

void SearchReviewTools::OpenFilesNotSearched()
{
    auto *window = new SkippedFilesWindow(m_skipped, m_window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// The part of the status line that tells how many files could not be read, measured in
// the label's font.
bool SearchReviewTools::IsOnUnreadablePart(int x) const
{
    static const QRegularExpression part(u" - \\d+ file\\(s\\) could not be read"_s);
    const QString text = m_status->text();
    const QRegularExpressionMatch match = part.match(text);
    if (!match.hasMatch())
        return false;
    const QFontMetrics metrics = m_status->fontMetrics();
    const int left = m_status->contentsRect().left();
    const int from = left + metrics.horizontalAdvance(text.left(match.capturedStart()));
    const int to = from + metrics.horizontalAdvance(match.captured());
    return x >= from && x < to;
}

bool SearchReviewTools::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_status)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const bool on =
            IsOnUnreadablePart(static_cast<QMouseEvent *>(event)->position().toPoint().x());
        m_status->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
               IsOnUnreadablePart(static_cast<QMouseEvent *>(event)->position().toPoint().x())) {
        OpenFilesNotSearched();
        return true;
    }
    return false;
}

} // namespace quarrix
