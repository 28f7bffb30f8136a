/*
 * Turns termination signals into ordinary calls on the message loop. The signal handler writes a
 * byte to a pipe, a socket notifier wakes the loop, and ReadRequests runs the stored callback
 * there, free of the limits of signal context.
 */
#include "common/platform/termination_request.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The pipe from the signal handler to the message loop.
int pipeFds[2] = {-1, -1};

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

// Only what is safe in a signal handler: one write, errno kept.
extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  // The pipe doesn't block, so a full one loses the byte instead of hanging the program inside the
  // handler.
  [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

// Empties the pipe first, then makes one call per byte: 20 waiting bytes take reads of 16 and 4
// and give 20 calls.
void ReadRequests() {
  char bytes[16];
  ssize_t n = 0;
  int requests = 0;
  while ((n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0) requests += static_cast<int>(n);
  for (int i = 0; i < requests; ++i) {
    if (Handler()) Handler()();
  }
}

bool OpenPipe() {
  // The pipe and its notifier are made once and serve every later handler.
  if (pipeFds[0] >= 0) return true;
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto* notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { ReadRequests(); });
  return true;
}

}  // namespace

void OnTerminationRequest(std::function<void()> handler) {
  // Stored before the signals are connected, so the first one finds it. If the pipe can't be
  // opened, the default action stays.
  Handler() = std::move(handler);
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = (Handler() && OpenPipe()) ? &OnSignal : SIG_DFL;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
