#pragma once

#include "commands/popupmenurule.h"
#include "shell/widgets/filemanagershell.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QMenu;

namespace quarrix {

class TForm1;
class TKelListView;

/// The result list's popup menu and its commands, with the list's double-click and its
/// Enter and Delete keys. The enabled states are computed each time the menu opens and
/// stay until it opens again; the Delete key acts only while the menu's Delete is
/// enabled.
class ResultListPopup : public QObject
{
    Q_OBJECT

public:
    /// Chooses the export file, starting in the given folder; an empty result means the
    /// user cancelled.
    using SaveFileChooser = std::function<QString(const QString &initialFolder)>;

    /// Builds the menu on the window's result list; the window owns the result.
    explicit ResultListPopup(TForm1 &form);

    QMenu *PopupMenu1() const { return m_menu; }
    QAction *Item(PopupCommand command) const { return m_items.at(command); }
    /// By default the export save dialog.
    void SetSaveFileChooser(SaveFileChooser chooser);
    /// Shows Properties and opens Explore's folder; tests point it at a bus of their own.
    FileManagerShell &FileManager() { return m_fileManager; }

    /// Runs each time the menu opens: the bold default item and the enabled states.
    void PopupMenu1Popup();

    void Properties1Click();
    void Edit1Click();
    void Restore1Click();
    void Delete1Click();
    void Explore1Click();
    void Clear1Click();
    void CopyLocationToClipboard1Click();
    void CopyAllLocationToClipboard1Click();
    void Export1Click();
    void Check1Click();
    void Uncheck1Click();
    void CheckAll1Click();
    void UncheckAll1Click();
    void KelListView1DblClick();
    /// Enter and Delete on the list; returns whether the key was handled.
    bool KelListView1KeyDown(int key);

signals:
    /// Properties of a file, for the shell to show.
    void propertiesRequested(const QString &path);
    /// A folder for the shell to open.
    void exploreRequested(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateItems();
    void AddItem(PopupCommand command, const QString &name, const QString &caption,
                 void (ResultListPopup::*handler)());
    int SelectedRow() const;
    QString SelectedPath() const;
    void CopyPaths(const QStringList &paths);
    void SetCheckMarks(const std::vector<int> &rows, bool checked);
    std::vector<int> AllRows() const;
    void ExportKelListView();
    void RefreshCells(ResultRow &row) const;

    TForm1 &m_form;
    TKelListView &m_list;
    QMenu *m_menu = nullptr;
    std::map<PopupCommand, QAction *> m_items;
    SaveFileChooser m_saveFileChooser;
    FileManagerShell m_fileManager;
};

} // namespace quarrix
