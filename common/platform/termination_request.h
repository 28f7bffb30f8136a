#pragma once
// A request to end the program from outside: SIGTERM (a system shutdown, a
// `kill`) or SIGHUP (the desktop session ends). The signal handler only
// writes a byte to a pipe; the request is answered on the thread of the
// message loop, where the program can close in order.

#include <functional>

namespace platform {

// From now on SIGTERM and SIGHUP call `handler` the next time the message
// loop runs (once per signal received); installing again replaces it. An
// empty handler gives the signals back their default action.
void OnTerminationRequest(std::function<void()> handler);

}  // namespace platform
