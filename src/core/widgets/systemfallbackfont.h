#pragma once

#include <QFont>
#include <QString>

namespace quarrix {

/// The two faces a window's text can take: its controls' or a text box's.
enum class TSystemFace
{
    Interface, ///< labels, buttons and lists
    Text,      ///< the text of a memo
};

/// A font of the face `family` at `pixelSize` pixels when that face is installed;
/// otherwise the platform's general font (interface face) or its fixed-width font (text
/// face) at that size, so a face named for another system never falls to an arbitrary one.
QFont SystemFallbackFont(const QString &family, TSystemFace face, int pixelSize);

} // namespace quarrix
