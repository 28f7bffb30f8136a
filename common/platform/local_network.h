#pragma once
// The local network as the program may look at it by itself: the private
// IPv4 networks this computer is on. Whether the program may look at all
// (read the services announced on the network, probe its machines) goes
// through a replaceable handler, so that tests never reach a real network.

#include <QHostAddress>
#include <QList>
#include <functional>

namespace platform {

struct Ipv4Network {
  QHostAddress address;  // this computer's address on the network
  int prefix = 0;        // the length of the network's prefix (24 for 255.255.255.0)
};

// Whether an IPv4 address lies in a private range (10.0.0.0/8,
// 172.16.0.0/12, 192.168.0.0/16).
bool IsPrivateIpv4(const QHostAddress& address);

// The private IPv4 networks of the interfaces that are up, running and not
// loopback, in the order the system lists them; none while the program may
// not look at the local network.
QList<Ipv4Network> PrivateIpv4Networks();

// Whether the program may look at the local network by itself; yes unless
// a handler says otherwise.
bool LocalNetworkAllowed();

// Installs a replacement for the answer of LocalNetworkAllowed (an empty
// one restores "yes") and returns the previous one.
using LocalNetworkHandler = std::function<bool()>;
LocalNetworkHandler SetLocalNetworkHandler(LocalNetworkHandler handler);

}  // namespace platform
