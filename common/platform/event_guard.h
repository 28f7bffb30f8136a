#pragma once
// The guard at the event boundary: no exception crosses Qt's event
// dispatch. A run-time error (or any other exception) that escapes an event
// handler of a window, a timer or a queued call goes to the program's
// handler of unhandled errors, which reports it and ends the program in
// order; nothing reaches std::terminate.

#include <QApplication>
#include <functional>

#include "common/platform/vb_error.h"

namespace platform {

// The number of an exception that is no run-time error ("Error interno").
inline constexpr int kInternalError = 51;

// What the program does with an error that escaped an event handler. Set
// once at start; without one the error is written to the standard error
// and the program ends at once with code 1. Returns the previous handler.
using UnhandledErrorHandler = std::function<void(const vb::RuntimeError&)>;
UnhandledErrorHandler SetUnhandledErrorHandler(UnhandledErrorHandler handler);

// Runs one delivery of an event. What escapes it goes to the handler: a
// run-time error as it is, any other exception as error 51 ("Error
// interno") with its text. False when the delivery did not complete.
bool DeliverGuarded(const std::function<bool()>& deliver);

// The application object of the program's executables: every event passes
// through DeliverGuarded.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
