#pragma once

class QEvent;
class QObject;
class QWidget;

namespace quarrix {

/// Keeps the window's command shortcuts (Ctrl+Del, Ctrl+R, Ctrl+F) from taking a key
/// that a focused, editable text field uses for editing: in a field Ctrl+Del deletes
/// the next word, and must never delete the checked files instead. Keys the field does
/// not use for editing still reach the commands, and so does every key from the list.
class EditingKeyGuard
{
public:
    /// Whether `event` is the shortcut override of an editing key for an editable text
    /// field of `window`; the event is then accepted, so the key goes to the field.
    static bool ClaimsKey(const QWidget *window, QObject *watched, QEvent *event);
};

} // namespace quarrix
