#pragma once
// A key typed with Alt held is a command (an access key, a window's own
// Alt+C), never text: an Alt combination that no control takes as its
// access key types nothing into the box that has the focus, in every window
// of the program. The key itself still reaches the box and its window, as a
// key without text.
//
// AltGr typed as Ctrl+Alt (as some systems deliver it) still types its
// character.

namespace platform {

// Installed once on the application, before its first window.
void KeepAltKeysFromTyping();

}  // namespace platform
