#pragma once
// Dialogs of a fixed size, and message boxes, carry a title bar with a close
// button only: no minimise and no maximise button.
//
// Qt asks every window manager for that through the window's hints; most
// honour them. Openbox does not: it gives every dialog both buttons and
// only leaves them out for windows of the toolbar type, so under Openbox
// those windows are marked with that type (first, before the dialog type)
// just before they are shown. Openbox gives no toolbar the keyboard when it
// appears, so such a window asks for it itself (unless it is shown without
// activating): a dialog shown without waiting takes its access keys at once.

class QWidget;

namespace platform {

// Whether `window` is a fixed-size dialog: a top-level window with a title
// bar (not frameless, not a splash, pop-up or tool tip) that is a message
// box, asks for a fixed-size dialog border, or has equal minimum and maximum
// sizes.
bool IsFixedSizeDialog(const QWidget* window);

// From now on, for the whole program, every fixed-size dialog is shown
// without minimise and maximise buttons. Running it again changes nothing.
void KeepFixedDialogsWithoutMinMaxButtons();

}  // namespace platform
