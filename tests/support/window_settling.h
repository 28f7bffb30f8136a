#pragma once
// When a window stands as a user sees it. A program asks for a window's size
// at once, but a window manager applies it later, and may first confirm an
// older one (a window widened just after it was shown shrinks back for a
// moment, then widens again); until then, and until the window is painted
// at that size, a look at it sees what no user sees.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

namespace testing_support {

// While it lives, follows every window of the program. A window is settled
// once it is shown, exposed and active, has the size the program last asked
// for it, which the X server holds too (on an X server: the window manager
// has applied it), and has been painted since its size last changed.
// Without a window manager (the offscreen platform) what the program asks
// is what the window has at once, and the server's part holds.
class WindowSettling : public QObject {
 public:
  WindowSettling();
  ~WindowSettling() override;
  WindowSettling(const WindowSettling&) = delete;
  WindowSettling& operator=(const WindowSettling&) = delete;

  bool Settled(const QWidget& window) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct State {
    QSize asked;           // the size the program last asked for (invalid: none since it is followed)
    bool painted = false;  // painted since its size last changed
  };
  QHash<const QWidget*, State> states_;
};

// The size the X server holds for `window` (its inside, as the window
// manager last configured it); the window's own size off an X server.
QSize ServerSize(const QWidget& window);

}  // namespace testing_support
