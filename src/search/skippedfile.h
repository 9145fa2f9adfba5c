#pragma once

#include <QString>

namespace quarrix {

/// Why a listed file's content was not searched.
enum class SkipCause : quint8
{
    None,
    Unreadable,     ///< opening or reading it failed
    Binary,         ///< binary files are skipped
    NotRegularFile, ///< a device, FIFO or socket: never opened
    Vanished        ///< it was gone when its turn came
};

/// A file that a search listed but whose content it did not search, with the reason as
/// the user reads it.
struct SkippedFile
{
    QString path;
    QString reason;

    /// The reason's text; `errorCode` (an errno value, or 0 when unknown) gives the
    /// system's own words for a file that could not be read or vanished.
    static QString ReasonText(SkipCause cause, int errorCode);
};

} // namespace quarrix
