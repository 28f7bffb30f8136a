#pragma once
// Waiting for the checks a window makes when its fields lose the focus
// (controls::FocusCheck): they run once the event that moved the focus has
// been delivered, so a test that moved the focus waits for them before it
// looks at what they did.

#include <QWidget>

#include "common/controls/focus_check.h"
#include "test_support.h"

namespace testing_support {

// Waits until every check of a field left in `window` has run.
inline bool WaitForFocusChecks(const QWidget& window, int ms = 30000) {
  return WaitUntil(
      [&window] {
        for (const controls::FocusCheck* c : window.findChildren<controls::FocusCheck*>())
          if (c->Waiting()) return false;
        return true;
      },
      ms);
}

}  // namespace testing_support
