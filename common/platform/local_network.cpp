/*
 * Lists the private IPv4 networks of this machine by filtering the system's interfaces, once a
 * replaceable hook has allowed the look. The hook is one function-local static shared by the
 * functions here, and while it is empty the answer is yes.
 */
#include "common/platform/local_network.h"

#include <QNetworkInterface>

namespace platform {
namespace {

LocalNetworkHandler& Handler() {
  static LocalNetworkHandler handler;
  return handler;
}

}  // namespace

bool IsPrivateIpv4(const QHostAddress& address) {
  bool ipv4 = false;
  const quint32 a = address.toIPv4Address(&ipv4);
  if (!ipv4) return false;
  // Each shift keeps just the prefix bits of its range. For the /12 range, (172 << 4) | 1 is 2753:
  // 172.16 to 172.31 give that number, while 172.32 gives 2754 and fails.
  return (a >> 24) == 10 || (a >> 20) == ((172u << 4) | 1u) || (a >> 16) == ((192u << 8) | 168u);
}

QList<Ipv4Network> PrivateIpv4Networks() {
  QList<Ipv4Network> networks;
  // Asked before the interfaces are listed, so a refusal leaves them unread.
  if (!LocalNetworkAllowed()) return networks;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    const auto flags = nic.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || !IsPrivateIpv4(entry.ip())) continue;
      networks.append(Ipv4Network{entry.ip(), entry.prefixLength()});
    }
  }
  return networks;
}

bool LocalNetworkAllowed() { return Handler() ? Handler()() : true; }

LocalNetworkHandler SetLocalNetworkHandler(LocalNetworkHandler handler) {
  LocalNetworkHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace platform
