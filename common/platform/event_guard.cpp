/*
 * Runs each event delivery inside a catch-all and turns whatever escapes into one vb::RuntimeError
 * for a replaceable handler, or for a message and exit when none is set.
 */
#include "common/platform/event_guard.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace platform {

namespace {

UnhandledErrorHandler& Handler() {
  static UnhandledErrorHandler handler;
  return handler;
}

void Hand_Over(const vb::RuntimeError& error) {
  // Called through a copy, so a handler that installs another one is not destroyed while it runs.
  if (const UnhandledErrorHandler handler = Handler()) {
    handler(error);
    return;
  }
  std::fprintf(stderr, "Error %d: %s\n", error.Number(), error.Description().toLocal8Bit().constData());
  // std::_Exit need not flush streams, so open output is flushed first.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

UnhandledErrorHandler SetUnhandledErrorHandler(UnhandledErrorHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (const vb::RuntimeError& e) {
    Hand_Over(e);
  } catch (const std::exception& e) {
    Hand_Over(vb::RuntimeError(kInternalError, QStringLiteral("Error interno: %1").arg(QString::fromLocal8Bit(e.what()))));
  } catch (...) {
    Hand_Over(vb::RuntimeError(kInternalError, vb::ErrorDescription(kInternalError)));
  }
  // Reached only when the handler returns after an error.
  return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

}  // namespace platform
