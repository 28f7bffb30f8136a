#include "window_settling.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace testing_support {

WindowSettling::WindowSettling() { qApp->installEventFilter(this); }

WindowSettling::~WindowSettling() { qApp->removeEventFilter(this); }

bool WindowSettling::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::Resize && type != QEvent::Paint && type != QEvent::Show) || !watched->isWidgetType())
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  if ((type == QEvent::Resize || type == QEvent::Show) && widget->isWindow()) {
    // (A window made later at the same address is a new one.)
    if (!states_.contains(widget))
      connect(widget, &QObject::destroyed, this, [this, widget] { states_.remove(widget); });
    // Shown again, or at a new size: what showed before is no longer it.
    State& state = states_[widget];
    state.painted = false;
    if (type == QEvent::Show) return false;
    // The program's own request; the window system's answer comes as a
    // spontaneous event.
    if (!event->spontaneous()) state.asked = static_cast<QResizeEvent*>(event)->size();
  } else if (type == QEvent::Paint) {
    // A window whose children cover it all may not paint itself: any of
    // its widgets painted counts.
    if (auto it = states_.find(widget->window()); it != states_.end()) it->painted = true;
  }
  return false;
}

bool WindowSettling::Settled(const QWidget& window) const {
  // Active, unless no window of the program is (the window that had the
  // activation went away, and nothing gave it to another).
  const bool active = window.isActiveWindow() || !QApplication::activeWindow();
  if (!window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed() || !active) return false;
  const auto it = states_.constFind(&window);
  const bool painted = it == states_.constEnd() || it->painted;
  // A maximised window takes the size the screen gives it, not one it asked.
  const bool sized = (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
                     it == states_.constEnd() || !it->asked.isValid() || window.size() == it->asked;
  return painted && sized && ServerSize(window) == window.size();
}

QSize ServerSize(const QWidget& window) {
  const auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || !window.windowHandle()) return window.size();
  const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
  const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
  if (!reply) return window.size();
  const qreal ratio = window.devicePixelRatioF();
  return QSize(qRound(reply->width / ratio), qRound(reply->height / ratio));
}

}  // namespace testing_support
