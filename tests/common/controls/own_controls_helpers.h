#pragma once
// Helpers of the tests of the program's own controls: an active window on
// the offscreen platform and keys typed where the focus is.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace own_controls_test {

// Shows `window` and makes it the active window, so that focus changes and
// keys behave as for a user.
inline void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Types `text` key by key into whichever widget has the focus at each key.
inline void Type(const QString& text) {
  for (QChar c : text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, c.toLatin1());
  }
}

// Presses `key` on the widget that has the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key, modifiers);
}

}  // namespace own_controls_test
