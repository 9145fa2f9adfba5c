#pragma once

#include "search/skippedfile.h"

#include <QDialog>
#include <vector>

class QTreeWidget;

namespace quarrix {

/// "Files Not Searched": the files the last search listed but did not search, each with
/// the reason, and a button that copies the list as "path<TAB>reason" lines.
class SkippedFilesWindow : public QDialog
{
    Q_OBJECT

public:
    SkippedFilesWindow(const std::vector<SkippedFile> &files, QWidget *parent = nullptr);

    QTreeWidget *List() const { return m_list; }
    /// The list as the clipboard gets it.
    QString ListText() const;
    void CopyToClipboard() const;

private:
    QTreeWidget *m_list = nullptr;
};

} // namespace quarrix
