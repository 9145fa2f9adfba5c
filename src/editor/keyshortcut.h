#pragma once

#include <QtGlobal>
#include <qnamespace.h>

namespace quarrix {

/// Shortcuts as 16-bit values: a virtual key code in the low byte, plus 0x2000 for
/// Shift, 0x4000 for Ctrl and 0x8000 for Alt; 0 is no shortcut.
class KeyShortCut
{
public:
    static constexpr quint16 kShift = 0x2000;
    static constexpr quint16 kCtrl = 0x4000;
    static constexpr quint16 kAlt = 0x8000;

    /// The virtual key code of a Qt key: letters, digits, F1 to F24 and the editing and
    /// moving keys; 0 for a key without one.
    static quint8 VirtualKey(int qtKey);
    /// The shortcut value of a key pressed with modifiers; 0 for a key without virtual
    /// key code (a modifier key alone among them).
    static quint16 Of(int qtKey, Qt::KeyboardModifiers modifiers);
};

} // namespace quarrix
