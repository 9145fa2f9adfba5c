/*
 * Fills a wrapping list, laid out in columns, with one item per icon of a file, each item showing
 * only its icon. Reload rebuilds the list from FileIcons::Count. Without caching it loads every
 * icon at once under a wait cursor. With caching each IconItem loads its icon on the first request
 * for its decoration, which comes when the view paints it or GetKelIcon asks. Setters act only
 * when the value differs, then reload, update the enabled state or resize the cells.
 */
#include "shell/widgets/keliconlistbox.h"

#include "shell/widgets/fileicons.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStyle>
#include <QStyledItemDelegate>

namespace quarrix {

namespace {

// Item data role marking that the icon has been loaded, so a null icon is not loaded again on
// every request.
constexpr int kIconLoadedRole = Qt::UserRole + 1;

/// An item whose icon is loaded from the list's file the first time it is asked for.
class IconItem : public QListWidgetItem
{
public:
    IconItem(const QString &fileName, int index)
        : QListWidgetItem(QString::number(index)), m_fileName(fileName), m_index(index)
    {}

    QVariant data(int role) const override
    {
        // data is const, so the first decoration request casts away const to load and store the
        // icon; later requests read the stored value.
        if (role == Qt::DecorationRole && !QListWidgetItem::data(kIconLoadedRole).toBool())
            const_cast<IconItem *>(this)->Load();
        return QListWidgetItem::data(role);
    }

    void Load()
    {
        // The flag is stored first, so any data request made while the icon is being stored finds
        // it set and does not load again.
        setData(kIconLoadedRole, true);
        // A missing icon is stored as a null QIcon.
        setData(Qt::DecorationRole, FileIcons::Icon(m_fileName, m_index));
    }

private:
    QString m_fileName;
    int m_index;
};

/// Draws only the icon, centred in its cell, over the selection's background.
class IconOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Works on a copy filled from the index with the index-number text removed, so the style
        // draws the selection background and the icon but no text.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.decorationAlignment = Qt::AlignCenter;
        const QWidget *widget = option.widget;
        // Falls back to the application style when the option carries no widget.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    }
};

} // namespace

TKelIconListBox::TKelIconListBox(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    // The view can size every item by the first one.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new IconOnlyDelegate(this));
    // The cell size comes from the style's large icon size plus the margin.
    UpdateCellSize();
}

void TKelIconListBox::SetFileName(const QString &value)
{
    // Setting the same name again neither reloads nor emits FileChanged.
    if (value == m_fileName)
        return;
    m_fileName = value;
    Reload();
    emit FileChanged();
}

void TKelIconListBox::SetAutoDisable(bool value)
{
    if (value == m_autoDisable)
        return;
    m_autoDisable = value;
    UpdateEnabledState();
}

void TKelIconListBox::SetEnableCaching(bool value)
{
    if (value == m_enableCaching)
        return;
    m_enableCaching = value;
    // Turning caching off reloads so that every icon is loaded at once; turning it on keeps the
    // items already loaded.
    if (!value)
        Reload();
}

void TKelIconListBox::SetMargin(int value)
{
    if (value == m_margin)
        return;
    m_margin = value;
    UpdateCellSize();
}

QIcon TKelIconListBox::GetKelIcon(int index)
{
    // item gives null for an index outside the list, hence a null icon; icon() asks data for the
    // decoration, which loads an unloaded icon.
    QListWidgetItem *entry = item(index);
    return entry ? entry->icon() : QIcon();
}

void TKelIconListBox::Reload()
{
    clear();
    // The count and the enabled state are reset before the file check, so a missing file leaves an
    // empty list with a count of -1 and, with AutoDisable, a disabled list.
    m_numberOfIcons = -1;
    UpdateEnabledState();
    if (!QFileInfo(m_fileName).isFile())
        return;
    if (!m_enableCaching)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_numberOfIcons = FileIcons::Count(m_fileName);
    for (int i = 0; i < m_numberOfIcons; ++i) {
        auto *entry = new IconItem(m_fileName, i);
        if (!m_enableCaching)
            entry->Load();
        addItem(entry);
    }
    // Row 0 is the first icon; a file with no icons has no such row.
    setCurrentRow(0);
    if (!m_enableCaching)
        QGuiApplication::restoreOverrideCursor();
}

void TKelIconListBox::UpdateEnabledState()
{
    // Without AutoDisable the list is always enabled.
    setEnabled(!m_autoDisable || QFileInfo(m_fileName).isFile());
}

void TKelIconListBox::UpdateCellSize()
{
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    setIconSize(QSize(iconSize, iconSize));
    // For example, a style large icon size of 32 and the default margin of 5 give 37-pixel square
    // cells.
    setGridSize(QSize(iconSize + m_margin, iconSize + m_margin));
}

} // namespace quarrix
