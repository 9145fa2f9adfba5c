/*
 * Turns a Qt key and its modifiers into a 16-bit shortcut value: VirtualKey maps the key to a
 * virtual key code, and Of puts the modifier bits above it, giving 0 when the key has no code.
 */
#include "editor/keyshortcut.h"

namespace quarrix {

namespace {
struct KeyCode
{
    int qtKey;
    quint8 virtualKey;
};
constexpr KeyCode kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},  {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},   {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},  {Qt::Key_Down, 0x28},
    {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},
};
constexpr quint8 kF1 = 0x70;
} // namespace

quint8 KeyShortCut::VirtualKey(int qtKey)
{
    // Qt's codes for A to Z and 0 to 9 are their ASCII values, which are also their virtual key
    // codes, so they pass through unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return quint8(qtKey);
    // The F-keys run in one unbroken range on both sides: Key_F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return quint8(kF1 + (qtKey - Qt::Key_F1));
    for (const KeyCode &key : kNamedKeys) {
        if (key.qtKey == qtKey)
            return key.virtualKey;
    }
    return 0;
}

quint16 KeyShortCut::Of(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const quint8 virtualKey = VirtualKey(qtKey);
    if (virtualKey == 0)
        return 0;
    quint16 value = virtualKey;
    if (modifiers.testFlag(Qt::ShiftModifier))
        value |= kShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        value |= kCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        value |= kAlt;
    return value;
}

} // namespace quarrix
