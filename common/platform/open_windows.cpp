/*
 * Derives the set of loaded windows from Qt's top-level widgets at each call, so there is no list
 * to keep in step. Unloading closes a window, marks it with a property and leaves its destruction
 * to the event loop; the mark hides it from the lookups in between.
 */
#include "common/platform/open_windows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace platform {
namespace {

// Set on a window once it is unloaded: it is gone for the program even
// while Qt has yet to destroy it.
const char kUnloaded[] = "platform_unloaded";

bool IsProgramWindow(const QWidget* w) {
  if (w->objectName().isEmpty() || w->property(kUnloaded).toBool()) return false;
  switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop: return false;
    default: return true;
  }
}

}  // namespace

QList<QWidget*> OpenWindows() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (IsProgramWindow(w)) out.append(w);
  }
  return out;
}

int OpenWindowCount() { return static_cast<int>(OpenWindows().size()); }

QStringList OpenWindowNames() {
  QStringList names;
  for (const QWidget* w : OpenWindows()) names << w->objectName();
  return names;
}

QWidget* FindOpenWindow(const QString& name) {
  for (QWidget* w : OpenWindows()) {
    if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
  }
  return nullptr;
}

bool UnloadWindow(QWidget* window) {
  if (!window) return false;
  // Handling the close may destroy the widget, so it is touched afterwards just through this
  // guard, which turns null in that case.
  QPointer<QWidget> guard(window);
  if (!window->close()) return false;
  if (guard) {
    guard->setProperty(kUnloaded, true);
    guard->deleteLater();
  }
  return true;
}

void UnloadWindowsExcept(const QStringList& keep) {
  // Guarded pointers, since closing one window may destroy others further down the list; those are
  // then skipped.
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : OpenWindows()) windows.append(w);
  for (const QPointer<QWidget>& w : windows) {
    if (w && !keep.contains(w->objectName(), Qt::CaseInsensitive)) UnloadWindow(w);
  }
}

}  // namespace platform
