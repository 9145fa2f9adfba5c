#pragma once

#include "settings/controlstate.h"

#include <QList>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

namespace quarrix {

class TKelRegistryEnhanced;

/// The input fields of the main window whose histories are kept between runs.
enum MainWindowHistory
{
    mhSearchDirectory,
    mhSearchString,
    mhSearchMask,
    mhReplaceString,
    mhCount
};

/// The main window's input fields and switches as they are kept between runs.
struct MainWindowFields
{
    std::array<THistoryList, mhCount> histories;
    bool caseSensitive = false;
    bool recursive = true;
};

/// What the main window keeps in the settings store between runs, on plain data: the
/// histories and texts of its four input fields, its two switches, its placement, the
/// result list's column widths, the version that wrote them and the renames of values
/// that older versions stored under other names. The window only moves this data in
/// and out of its controls.
///
/// The stored state comes from outside the program (a settings file edited by hand, or
/// damaged): a step that cannot read or write it is reported as a warning and the
/// window goes on without it, with its designed state.
class MainWindowState
{
public:
    /// Works on the program's store (not owned) for the running version, given as the
    /// store keeps it (the short version text with its build).
    MainWindowState(TKelRegistryEnhanced &store, QString version)
        : m_store(store), m_version(std::move(version))
    {}

    /// At the window's creation. After an update (the stored version differs) the older
    /// option DisplayFileVersion becomes DisplayFileDetails. With the option
    /// RememberSearchParameters the fields get their histories and last texts and the
    /// switches their last states; without it the histories only, and the switches
    /// their designed states. Directory history entries that no longer name a folder
    /// are dropped. A damaged history reads as none.
    MainWindowFields Restore();
    /// The stored placement applied over `designed`, which is centred on `screen` when
    /// none is stored; nothing when the stored placement cannot be read.
    std::optional<TFormPlacement> RestorePlacement(const TFormPlacement &designed,
                                                   const QSize &screen);
    /// When the options are applied. With `rememberColumnsSize`, the layout an older
    /// version stored is imported first, then the stored widths are applied over
    /// `current`; nothing when they cannot be read. Without it, the stored widths are
    /// deleted and nothing is returned.
    std::optional<QList<int>> RestoreColumnWidths(bool rememberColumnsSize,
                                                  const QList<int> &current);
    /// At the window's closing: the column widths (or, without `rememberColumnsSize`,
    /// their deletion), the program's folder, the running version, the histories with
    /// their texts and the switches.
    void Store(const MainWindowFields &fields, bool rememberColumnsSize,
               const QList<int> &columnWidths);
    /// At the window's destruction.
    void StorePlacement(const TFormPlacement &placement);

private:
    void RenameOlderValues();
    THistoryList RestoreHistory(MainWindowHistory field, bool showText);

    TKelRegistryEnhanced &m_store;
    QString m_version;
};

} // namespace quarrix
