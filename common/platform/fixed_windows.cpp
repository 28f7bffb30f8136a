#include "common/platform/fixed_windows.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// The connection to the X server; nullptr on any other platform.
xcb_connection_t* XConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A property of a window as its bytes; empty when it has none.
QByteArray Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 256), nullptr), &std::free);
  if (!reply) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

// The running window manager's name, as it announces it (_NET_WM_NAME of
// the window named by the root window's _NET_SUPPORTING_WM_CHECK).
QByteArray WindowManagerName(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return {};
  const QByteArray check = Property(c, screen->root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  if (check.size() < static_cast<qsizetype>(sizeof(xcb_window_t))) return {};
  xcb_window_t manager = 0;
  std::memcpy(&manager, check.constData(), sizeof manager);
  return Property(c, manager, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
}

// Whether the window manager shows the minimise and maximise buttons
// whatever the hints say, and leaves them out only by the window's type.
bool ButtonsGoByTypeOnly(xcb_connection_t* c) {
  static const bool byType = WindowManagerName(c).compare("Openbox", Qt::CaseInsensitive) == 0;
  return byType;
}

void MarkAsToolbar(xcb_connection_t* c, QWidget* window) {
  const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"), Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG"),
                              Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 3, types);
  xcb_flush(c);
}

// Sees every window just before it is mapped (its show event comes first).
class FixedDialogWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && object->isWidgetType()) {
      auto* window = static_cast<QWidget*>(object);
      if (window->isWindow() && IsFixedSizeDialog(window)) {
        if (xcb_connection_t* c = XConnection(); c && ButtonsGoByTypeOnly(c)) {
          MarkAsToolbar(c, window);
          // A toolbar is not given the keyboard when it appears, as a
          // dialog is: the window asks for it itself, as soon as it is on
          // the screen, unless it is one that is shown without it.
          if (!window->testAttribute(Qt::WA_ShowWithoutActivating) &&
              !(window->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            window->activateWindow();
        }
      }
    }
    return false;
  }
};

}  // namespace

bool IsFixedSizeDialog(const QWidget* window) {
  if (!window || !window->isWindow()) return false;
  switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet: break;
    default: return false;
  }
  const Qt::WindowFlags flags = window->windowFlags();
  if (flags & Qt::FramelessWindowHint) return false;
  if (qobject_cast<const QMessageBox*>(window) || (flags & Qt::MSWindowsFixedSizeDialogHint)) return true;
  return window->minimumSize() == window->maximumSize();
}

void KeepFixedDialogsWithoutMinMaxButtons() {
  static FixedDialogWatcher* watcher = nullptr;
  if (watcher || !qApp) return;
  watcher = new FixedDialogWatcher(qApp);
  qApp->installEventFilter(watcher);
}

}  // namespace platform
