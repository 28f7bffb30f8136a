#pragma once
// Addresses of the loopback network a test holds on one port: each is bound
// but never listened on, so that while the test runs nothing else on this
// computer can listen there (neither on that address nor on all addresses
// at that port: a database server of the machine's own included), and a
// connection to it is refused at once. A test that must reach an address
// where nothing answers reaches one of these.

#include <QHostAddress>
#include <QList>
#include <QString>

namespace testing_support {

class Direcciones_Tomadas {
 public:
  // Holds `direcciones` on `puerto`; with port 0, on a port free at all
  // of them.
  explicit Direcciones_Tomadas(const QList<QHostAddress>& direcciones, quint16 puerto = 0);
  ~Direcciones_Tomadas();
  Direcciones_Tomadas(const Direcciones_Tomadas&) = delete;
  Direcciones_Tomadas& operator=(const Direcciones_Tomadas&) = delete;

  // Whether every address is held; otherwise Error() says which is not.
  bool Listo() const { return error_.isEmpty(); }
  QString Error() const { return error_; }
  quint16 Puerto() const { return puerto_; }

 private:
  bool Tomar(const QList<QHostAddress>& direcciones, quint16 puerto);
  void Soltar();

  QList<int> sockets_;
  quint16 puerto_ = 0;
  QString error_;
};

// A port of 127.0.0.1 held for the whole test program, where nothing
// answers (0 when none could be held).
quint16 Puerto_Cerrado();

}  // namespace testing_support
