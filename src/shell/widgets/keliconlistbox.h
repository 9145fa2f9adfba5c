#pragma once

#include <QListWidget>
#include <QString>

namespace quarrix {

/// A list box showing every icon of a file side by side, in columns; each item's text
/// is its icon index. With caching an icon is loaded when it is first shown (or asked
/// for), without it all are loaded at once.
class TKelIconListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TKelIconListBox(QWidget *parent = nullptr);

    QString FileName() const { return m_fileName; }
    /// Loads the icons of the file and then tells FileChanged.
    void SetFileName(const QString &value);
    bool AutoDisable() const { return m_autoDisable; }
    /// With AutoDisable the list is enabled exactly when its file exists.
    void SetAutoDisable(bool value);
    bool EnableCaching() const { return m_enableCaching; }
    /// Turning caching off loads every icon at once.
    void SetEnableCaching(bool value);
    int Margin() const { return m_margin; }
    /// Cell size: the icon size plus the margin.
    void SetMargin(int value);
    /// The icon count found at the last load; -1 when nothing was loaded.
    int NumberOfIcons() const { return m_numberOfIcons; }
    /// The icon of an item, loaded first when caching left it unloaded.
    QIcon GetKelIcon(int index);

signals:
    void FileChanged();

private:
    void Reload();
    void UpdateEnabledState();
    void UpdateCellSize();

    QString m_fileName;
    bool m_autoDisable = true;
    bool m_enableCaching = true;
    int m_numberOfIcons = -1;
    int m_margin = 5;
};

} // namespace quarrix
