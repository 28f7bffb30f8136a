/*
 * Binds one socket per address to a common port and keeps the sockets open until the object goes.
 * The constructor refuses addresses that are not IPv4 loopback, then has Tomar bind the rest in
 * order. When that fails, Soltar closes what was opened, and only a port left to the kernel is
 * tried again. A text left in error_ is what marks the object as not ready.
 */
#include "direcciones_tomadas.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

Direcciones_Tomadas::Direcciones_Tomadas(const QList<QHostAddress>& direcciones, quint16 puerto) {
  for (const QHostAddress& d : direcciones) {
    if (!d.isLoopback() || d.protocol() != QAbstractSocket::IPv4Protocol) {
      error_ = QStringLiteral("solo direcciones de 127.0.0.0/8: ") + d.toString();
      return;
    }
  }
  // A port the kernel chose for the first address may be taken at another:
  // a few tries.
  for (int intento = 0; intento < 20; ++intento) {
    if (Tomar(direcciones, puerto)) return;
    Soltar();
    if (puerto != 0) return;
  }
}

Direcciones_Tomadas::~Direcciones_Tomadas() { Soltar(); }

bool Direcciones_Tomadas::Tomar(const QList<QHostAddress>& direcciones, quint16 puerto) {
  puerto_ = puerto;
  error_.clear();
  for (const QHostAddress& d : direcciones) {
    // No SO_REUSEADDR: with it another socket could still listen there.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
      error_ = QStringLiteral("socket: ") + QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    // Stored before bind, so that Soltar also closes a socket whose bind fails.
    sockets_ << s;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(d.toIPv4Address());
    a.sin_port = htons(puerto_);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      error_ = QStringLiteral("no se pudo tomar %1:%2 (%3)")
                   .arg(d.toString())
                   .arg(puerto_)
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    // True only after the first bind with port 0: if the kernel picks 40001 there, the next
    // addresses must take 40001 too.
    if (puerto_ == 0) {
      socklen_t largo = sizeof a;
      if (::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
        error_ = QStringLiteral("getsockname: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
      }
      puerto_ = ntohs(a.sin_port);
    }
  }
  return true;
}

void Direcciones_Tomadas::Soltar() {
  for (const int s : std::as_const(sockets_)) ::close(s);
  sockets_.clear();
}

quint16 Puerto_Cerrado() {
  // Built on the first call and kept until the program ends, so later calls give the same port.
  static const Direcciones_Tomadas tomada({QHostAddress(QHostAddress::LocalHost)});
  return tomada.Listo() ? tomada.Puerto() : 0;
}

}  // namespace testing_support
