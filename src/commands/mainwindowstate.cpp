/*
 * Moves the main window's kept state between the settings store and plain values. Restore reads
 * the stored version first, renaming an older option after an update, then reads the histories and
 * switches and drops directories that are gone. Placement and column widths are read on their own
 * when the window needs them, and Store and StorePlacement write everything back. Every store
 * access runs inside TolerateStoreFailure, so a thrown std::exception becomes a warning and that
 * step is skipped.
 */
#include "commands/mainwindowstate.h"

#include "core/exception.h"
#include "platform/fileops.h"
#include "settings/kelregistryenhanced.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The history key of each field, in the order of MainWindowHistory.
constexpr QStringView kHistoryKeys[mhCount] = {
    u"History Lists\\Search Directory",
    u"History Lists\\Search String",
    u"History Lists\\Search Mask",
    u"History Lists\\Replace String",
};
// The order in which the histories are read at creation and written at closing.
constexpr MainWindowHistory kRestoreOrder[] = {mhSearchDirectory, mhSearchString, mhSearchMask,
                                               mhReplaceString};
constexpr MainWindowHistory kStoreOrder[] = {mhReplaceString, mhSearchDirectory, mhSearchMask,
                                             mhSearchString};

// The widths value lies under kColumnWidthsKey, which is the key deleted when widths are not
// remembered.
const QString kPlacementValue = u"FormInfo\\Main Window"_s;
const QString kColumnWidthsValue = u"ListViewInfo\\Main Window"_s;
const QString kColumnWidthsKey = u"ListViewInfo"_s;

// Runs a step on the stored state; a failure (an unreadable or malformed value, a store
// that cannot be written) is reported and the window goes on without the step, as the
// window of a framework that reports such errors does. Returns whether the step ran.
template <typename Step> bool TolerateStoreFailure(const char *what, Step &&step)
{
    // Only std::exception is caught. Whatever the step did before it threw stays done.
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        qWarning("%s: %s", what, error.what());
        return false;
    }
}

} // namespace

MainWindowFields MainWindowState::Restore()
{
    // A missing Version reads as empty, so a first run also tries the rename unless the running
    // version is empty too.
    if (m_store.GetValueDefault(u"Version"_s, QString()).toString() != m_version)
        RenameOlderValues();
    // The option defaults to off, so with no stored options case sensitivity stays off and
    // recursion stays on.
    const bool remember =
        m_store.GetValueDefault(u"Options\\RememberSearchParameters"_s, false).toBool();
    MainWindowFields fields;
    for (const MainWindowHistory field : kRestoreOrder)
        fields.histories[field] = RestoreHistory(field, remember);
    fields.caseSensitive =
        remember && m_store.GetValueDefault(u"Options\\CaseSensitive"_s, false).toBool();
    // Recursion is on without the option, and also when the option is set but no Recursive value
    // is stored.
    fields.recursive = !remember || m_store.GetValueDefault(u"Options\\Recursive"_s, true).toBool();
    // Runs after reading, so a folder removed since the last run leaves the history.
    fields.histories[mhSearchDirectory].Items.removeIf(
        [](const QString &path) { return !platform::IsDirectory(path); });
    return fields;
}

void MainWindowState::RenameOlderValues()
{
    TolerateStoreFailure("Stored options could not be renamed", [this] {
        // IgnoreResult drops RenameValue's result with its stated reason; only a thrown failure is
        // reported.
        IgnoreResult(
            m_store.RenameValue(u"Options\\DisplayFileVersion"_s, u"Options\\DisplayFileDetails"_s),
            "nothing to rename when the older value is missing or the newer one "
            "exists already");
    });
}

THistoryList MainWindowState::RestoreHistory(MainWindowHistory field, bool showText)
{
    THistoryList history;
    // A damaged history (no item count) reads as none, like a missing one.
    if (!TolerateStoreFailure("Stored history ignored", [&] {
            // The history is filled through a reference, so a throw part-way is answered by
            // returning an empty list instead of the partial one.
            m_store.GetComboBox(kHistoryKeys[field].toString(), history, showText);
        }))
        return {};
    return history;
}

std::optional<TFormPlacement> MainWindowState::RestorePlacement(const TFormPlacement &designed,
                                                                const QSize &screen)
{
    std::optional<TFormPlacement> restored;
    TolerateStoreFailure("Stored window placement ignored", [&] {
        // GetFormInfo works on a copy of the designed placement, and restored is set only after it
        // returns, so a throw leaves nothing.
        TFormPlacement placement = designed;
        m_store.GetFormInfo(kPlacementValue, placement, true, screen);
        restored = placement;
    });
    return restored;
}

std::optional<QList<int>> MainWindowState::RestoreColumnWidths(bool rememberColumnsSize,
                                                               const QList<int> &current)
{
    std::optional<QList<int>> restored;
    TolerateStoreFailure("Stored column widths ignored", [&] {
        // Without the option the widths are deleted and the result stays empty, even when the
        // deletion succeeds.
        if (!rememberColumnsSize) {
            IgnoreResult(m_store.DeleteKey(kColumnWidthsKey), "no stored widths to delete");
            return;
        }
        // The layout of an older version of the list, kept under another key.
        if (m_store.KeyExists(u"EnhKelListView\\Main Window"_s)) {
            m_store.ImportListViewInfo(u"EnhListView\\Main Window"_s, kColumnWidthsValue, true);
            IgnoreResult(m_store.DeleteKey(u"EnhKelListView"_s), "imported already");
        }
        // GetListViewInfo fills a copy of the current widths; the result is set only when it
        // returns without throwing.
        QList<int> widths = current;
        m_store.GetListViewInfo(kColumnWidthsValue, widths);
        restored = widths;
    });
    return restored;
}

void MainWindowState::Store(const MainWindowFields &fields, bool rememberColumnsSize,
                            const QList<int> &columnWidths)
{
    TolerateStoreFailure("Window state not stored", [&] {
        // Widths are written or deleted first; a throw there skips everything after it in this
        // step, the histories and switches included.
        if (rememberColumnsSize)
            m_store.SetListViewInfo(kColumnWidthsValue, columnWidths);
        else
            IgnoreResult(m_store.DeleteKey(kColumnWidthsKey), "no stored widths to delete");
        // The program's folder is stored with a trailing slash.
        m_store.SetValue(u"ApplicationPath"_s, QCoreApplication::applicationDirPath() + u'/');
        m_store.SetValue(u"Version"_s, m_version);
        for (const MainWindowHistory field : kStoreOrder)
            m_store.SetComboBox(kHistoryKeys[field].toString(), fields.histories[field], true);
        m_store.SetValue(u"Options\\CaseSensitive"_s, fields.caseSensitive);
        m_store.SetValue(u"Options\\Recursive"_s, fields.recursive);
    });
}

void MainWindowState::StorePlacement(const TFormPlacement &placement)
{
    // A separate step, so a failure inside Store does not stop the placement being written.
    TolerateStoreFailure("Window placement not stored",
                         [&] { m_store.SetFormInfo(kPlacementValue, placement); });
}

} // namespace quarrix
