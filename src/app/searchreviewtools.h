#pragma once

#include "search/skippedfile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace quarrix {

class ResultRowModel;

/// The main window's two review items of the Tools menu: "Preview Replace..." shows what
/// replacing in the checked files would change, "Files Not Searched..." the files the
/// last search could not search. A click on the status line's " - N file(s) could not be
/// read" part opens the latter too.
class SearchReviewTools : public QObject
{
    Q_OBJECT

public:
    /// What a replace of the window would do now.
    struct ReplaceRequest
    {
        QStringList paths; ///< the checked rows' files
        QString search;
        QString replace;
        bool caseSensitive = false;
    };
    using RequestSource = std::function<ReplaceRequest()>;

    /// Adds the two items to `tools`; the windows open over `window`.
    SearchReviewTools(QWidget *window, QMenu *tools, RequestSource request);

    /// Opens "Files Not Searched" when the status line is clicked on its unreadable part.
    void WatchStatusLine(QLabel *status);
    void SetSkippedFiles(std::vector<SkippedFile> files) { m_skipped = std::move(files); }

    QAction *PreviewReplaceAction() const { return m_preview; }
    QAction *FilesNotSearchedAction() const { return m_notSearched; }

    /// The files of the checked rows, in list order.
    static QStringList CheckedPaths(const ResultRowModel &rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenPreview();
    void OpenFilesNotSearched();
    bool IsOnUnreadablePart(int x) const;

    QWidget *m_window;
    RequestSource m_request;
    QAction *m_preview = nullptr;
    QAction *m_notSearched = nullptr;
    QLabel *m_status = nullptr;
    std::vector<SkippedFile> m_skipped;
};

} // namespace quarrix
