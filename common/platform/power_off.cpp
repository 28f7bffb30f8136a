#include "common/platform/power_off.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace platform {
namespace {

// Long enough for the user to type a password into the authorisation dialog.
constexpr int kAnswerTimeoutMs = 5 * 60 * 1000;

PowerOffHandler& Handler() {
  static PowerOffHandler handler;
  return handler;
}

bool AskLogind() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
  request << true;  // interactive: logind may ask the user for authorisation
  request.setInteractiveAuthorizationAllowed(true);
  // Blocks without running the event loop: the program's windows are gone
  // by now, and the loop would end the program before the answer came.
  const QDBusMessage answer = bus.call(request, QDBus::Block, kAnswerTimeoutMs);
  return answer.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool RequestPowerOff() {
  if (Handler()) return Handler()();
  return AskLogind();
}

PowerOffHandler SetPowerOffHandler(PowerOffHandler handler) {
  PowerOffHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace platform
