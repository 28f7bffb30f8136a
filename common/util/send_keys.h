#pragma once
// The keystroke sender. A key string is read in the grammar below and each
// key is sent as a key-down and a key-up event to this program's own window
// that has the keyboard focus when the event is processed; nothing ever goes
// into the desktop's input stream. The events are queued: a call returns as
// soon as they are queued, and they are delivered by the message loop.
//
// Grammar: "+" Shift, "^" Ctrl and "%" Alt hold their key for the next key,
// or, followed by "(", until the matching ")"; "~" is Enter; "{name}" is a
// named key ({TAB}, {F4}, {ENTER} … letter case ignored) or a single
// character ({}} and {{} included); "{name n}" sends it n times; any other
// character is sent as the key that types it (Shift held for capitals).
// Errors are raised after every modifier left down has been released, with
// the source "<executable>.cSendKeys".

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

class cSendKeys {
 public:
  cSendKeys();

  // Sends the keys of `sKeys` in order. `Wait` has no effect.
  void SendKeys(const QString& sKeys, bool Wait = false);
  // Sends a named key or the first character of `sKey`, `lCount` times,
  // Shift held around each press when the character needs it.
  void KeyPress(const QString& sKey, int32_t lCount = 1);
  // One key-down or key-up event of a virtual-key code (0 to 255; outside,
  // overflow error 6).
  void KeyDown(int32_t vKey);
  void KeyUp(int32_t vKey);
  // The key value of the first character of `sChar`: its virtual-key code in
  // the low byte and 1 in the next byte when Shift types it; -1 when no key
  // of the keyboard types it. An empty text raises error 9.
  int32_t KeyCode(const QString& sChar) const;

 private:
  QString CharAfter(const QString& text, int position, int length = 0) const;
  void PressModifier(int32_t vKey);
  void ReleaseModifier(int32_t vKey);
  void ReleaseAllModifiers();
  void SendKeysUnchecked(const QString& keys);

  QHash<QString, int32_t> names_;  // upper-case name → virtual-key code
  std::vector<int32_t> modifiersDown_;  // in the order they were pressed
  int shiftDown_ = 0;
  int ctrlDown_ = 0;
  int altDown_ = 0;
};

namespace MSendKeys {
// Sends `keys` with a new sender; errors of the sender reach the caller.
QVariant SendKeys(const QString& keys, bool wait = false);
}  // namespace MSendKeys
