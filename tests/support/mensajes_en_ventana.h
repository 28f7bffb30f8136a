#pragma once
// Message boxes shown as real windows. The scripted dialogs answer without
// a window, so the window that asks never loses the activation. On a
// desktop a message box takes it, and the window manager gives it back to
// the window below once the box has closed, after the code that showed the
// box went on: a focus given meanwhile waits in the inactive window, and
// the window's own handling of its activation runs then.
//
// While a MessageWindows lives, every dialog is answered by the handler
// installed before it (a script), and is first shown as a real modal
// message box with the dialog's text, which closes itself once it is the
// active window; the window active before it gets the activation back
// afterwards, from the event loop (with none active, as when another window
// of the program has just closed, the window shown gets it). A test then
// waits for that window to be active again before it looks at the focus.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "common/platform/dialogs.h"

namespace testing_support {

class MessageWindows {
 public:
  MessageWindows()
      : previous_(platform::SetDialogHandler([this](const platform::DialogRequest& r) { return Show(r); })) {}
  ~MessageWindows() { platform::SetDialogHandler(std::move(previous_)); }
  MessageWindows(const MessageWindows&) = delete;
  MessageWindows& operator=(const MessageWindows&) = delete;

  // The texts of the boxes shown, in order.
  const QStringList& Shown() const { return shown_; }

 private:
  // Closes its box once the box is active, as a user's Enter does.
  class Closer : public QObject {
   public:
    explicit Closer(QMessageBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched == box_ && event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(box_, &QDialog::accept, Qt::QueuedConnection);
      return false;
    }

   private:
    QMessageBox* box_;
  };

  platform::DialogAnswer Show(const platform::DialogRequest& request) {
    const platform::DialogAnswer answer = previous_ ? previous_(request) : platform::DialogAnswer{};
    shown_ << request.text;
    QPointer<QWidget> below = Below();
    {
      QMessageBox box(below);
      box.setText(request.text);
      new Closer(&box);
      box.exec();
    }
    if (below) QTimer::singleShot(0, below.data(), [below] { below->activateWindow(); });
    return answer;
  }

  // The window the box shows over: the active one, or the window shown
  // that a window manager makes active when another of the program has just
  // closed (none active yet).
  static QWidget* Below() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* below = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) below = w;
    return below;
  }

  platform::DialogHandler previous_;
  QStringList shown_;
};

}  // namespace testing_support
