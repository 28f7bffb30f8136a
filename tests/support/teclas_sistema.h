#pragma once
// Keys typed as the window system delivers them: each to the window that
// has the keyboard at that moment, through Qt's window-system interface
// (QTest's key functions given a window), so that Qt first tries them as
// shortcuts and access keys, as on a desktop, and a key reaches whatever
// box has the focus when it comes.

#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWindow>
#include <string>

#include "mensajes_en_ventana.h"
#include "test_support.h"

namespace testing_support {

// Types `key` with `modifiers` held (an Alt combination carries its letter
// as text, as an X server gives it); false when no window has the keyboard.
inline bool TypeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = QGuiApplication::focusWindow();
  if (!window) return false;
  QTest::keyClick(window, key, modifiers);
  return true;
}

// Types each character of `text` (digits, letters, "/") the same way.
inline bool TypeText(const QString& text) {
  for (const QChar c : text) {
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) return false;
    QTest::keyClick(window, c.toLatin1());
  }
  return true;
}

// The ways a user leaves the box that has the focus, or starts the save of
// its window from it: Tab, Enter, a press of the mouse on the window's
// "&Aceptar", or its access key Alt+A.
enum class Leaving { Tab, Enter, MouseOnAccept, AltA };
inline std::string Name(Leaving way) {
  switch (way) {
    case Leaving::Tab: return "Tab";
    case Leaving::Enter: return "Enter";
    case Leaving::MouseOnAccept: return "mouse on Aceptar";
    case Leaving::AltA: return "Alt+A";
  }
  return {};
}

// Leaves the box that has the focus `way` (`accept`: the window's Aceptar)
// and waits for the message that refuses it, shown as a real window
// (MessageWindows) and answered as the dialogs' script says; false when no
// message came.
inline bool LeaveRefused(Leaving way, QWidget* accept) {
  MessageWindows messages;
  switch (way) {
    case Leaving::Tab:
      if (!TypeKey(Qt::Key_Tab)) return false;
      break;
    case Leaving::Enter:
      if (!TypeKey(Qt::Key_Return)) return false;
      break;
    case Leaving::MouseOnAccept: QTest::mouseClick(accept, Qt::LeftButton); break;
    case Leaving::AltA:
      if (!TypeKey(Qt::Key_A, Qt::AltModifier)) return false;
      break;
  }
  return WaitUntil([&] { return !messages.Shown().isEmpty(); });
}

}  // namespace testing_support
