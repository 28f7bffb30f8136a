#pragma once
// A stand-in for a database server that must not be trusted, on a loopback
// port: it speaks the start of the PostgreSQL protocol, encrypted with a
// certificate of its own (made for it at start) or, when told, refusing to
// encrypt, and asks every client for its password as it stands (or, when
// told, for a login not bound to the link, or refuses the session as a
// server that cannot take it now), recording
// whatever each client sends it. It never lets anyone in.

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <thread>

namespace testing_support {

class ServidorFalso {
 public:
  // On `puerto` (0: a free one) of the loopback address `direccion`.
  explicit ServidorFalso(bool cifrado = true, int puerto = 0,
                         const QString& direccion = QStringLiteral("127.0.0.1"));
  ~ServidorFalso();
  ServidorFalso(const ServidorFalso&) = delete;
  ServidorFalso& operator=(const ServidorFalso&) = delete;

  // Whether it listens; otherwise Error() says why.
  bool Listo() const { return puerto_ != 0; }
  QString Error() const { return error_; }
  int Puerto() const { return puerto_; }
  // The SHA-256 fingerprint of its certificate, as openssl prints it.
  QString Huella() const { return huella_; }

  // From now on every start of a session is refused at once with the
  // SQLSTATE `estado` (57P03: the server is starting or stopping), as a
  // server does, instead of asking for the password.
  void Rechazar(const QString& estado);
  // From now on it asks for a SCRAM login without channel binding
  // ("SCRAM-SHA-256" alone, no "-PLUS"), as a relay or a server that does
  // not bind the login to the link, instead of the password as it stands.
  void Pedir_Sin_Vinculo() { sin_vinculo_ = true; }

  // How many clients connected.
  int Conexiones() const { return conexiones_; }
  // How many requests to encrypt with TLS they sent.
  int Pedidos_Cifrado() const { return pedidos_cifrado_; }
  // Everything else they said, in order: "inicio user=… database=… …" for
  // each start of a session (its parameters), "contraseña …" for each
  // password, "pedido de cifrado GSSAPI", "otro pedido N" for a first
  // message of another code.
  QStringList Recibido() const;
  // The passwords received.
  QStringList Contrasenas() const;

 private:
  void Escuchar();
  void Atender(int cliente);
  void Anotar(const QString& linea);

  bool cifrado_;
  int escucha_ = -1;
  int puerto_ = 0;
  QString error_;
  QString huella_;
  void* contexto_ = nullptr;  // SSL_CTX
  std::atomic<bool> parar_{false};
  std::atomic<bool> sin_vinculo_{false};
  std::atomic<int> conexiones_{0};
  std::atomic<int> pedidos_cifrado_{0};
  mutable QMutex cerrojo_;
  QStringList recibido_;
  QString rechazo_;
  std::thread hilo_;
};

}  // namespace testing_support
