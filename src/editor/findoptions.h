#pragma once

#include <QFlags>

namespace quarrix {

/// The options of a find or replace dialog: which controls it shows or enables, what
/// they are set to, and which of its buttons was pressed last.
enum TFindOption : unsigned
{
    frDown = 0x0001,
    frFindNext = 0x0002,
    frHideMatchCase = 0x0004,
    frHideWholeWord = 0x0008,
    frHideUpDown = 0x0010,
    frMatchCase = 0x0020,
    frDisableMatchCase = 0x0040,
    frDisableUpDown = 0x0080,
    frDisableWholeWord = 0x0100,
    frReplace = 0x0200,
    frReplaceAll = 0x0400,
    frWholeWord = 0x0800,
    frShowHelp = 0x1000,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

/// What find-again repeats: the last find or the last replace.
enum TFindMode
{
    fmFind,
    fmReplace
};

} // namespace quarrix
