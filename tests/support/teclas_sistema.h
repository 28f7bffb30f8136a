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

}  // namespace testing_support
