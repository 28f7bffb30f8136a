#pragma once
// A throwaway database server for tests of network use: a cluster of its
// own in a temporary folder, listening on a loopback address (127.0.0.1
// unless another of 127.0.0.0/8 is given) and a Unix socket in that folder,
// on a free port, with password (scram-sha-256) logins, encrypting
// connections (SSL) with a certificate of its own made for it unless told
// not to. Made and started by the constructor, stopped and deleted by the
// destructor; when the test program ends otherwise (killed by a time limit,
// Ctrl+C, SIGKILL), a watchdog stops it and deletes its folder. Run as
// root, the server runs as the user "postgres".

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

class ServidorPrueba {
 public:
  explicit ServidorPrueba(const QString& direccion = QStringLiteral("127.0.0.1"), bool cifrado = true);
  ~ServidorPrueba();
  ServidorPrueba(const ServidorPrueba&) = delete;
  ServidorPrueba& operator=(const ServidorPrueba&) = delete;

  // Whether the server runs; otherwise Error() says why.
  bool Listo() const { return listo_; }
  QString Error() const { return error_; }

  int Puerto() const { return puerto_; }
  // The loopback address it listens on.
  QString Direccion() const { return direccion_; }
  // The folder of the Unix socket.
  QString Socket() const { return carpeta_.path(); }
  QString Hba() const { return carpeta_.path() + QStringLiteral("/datos/pg_hba.conf"); }
  // The superuser, who logs in over the socket without a password.
  QString Superusuario() const { return superusuario_; }

  // Runs SQL as the superuser in `base` through psql; its output (rows as
  // "a|b"), or a null text when psql failed.
  QString Sql(const QString& sql, const QString& base = QStringLiteral("postgres")) const;
  // Runs `programa` with `argumentos` (and `entrada` on its standard input)
  // with the environment pointing at this server; its exit code, output in
  // `salida`.
  int Ejecutar(const QString& programa, const QStringList& argumentos, const QByteArray& entrada,
               QString* salida = nullptr) const;

  // Runs the project's server set-up script against this server (without
  // installing anything) with `argumentos`; its exit code, output in
  // `salida`. Returns once the server works with the rules it wrote.
  // `antes`, a shell command, runs first in the script's own shell (a
  // limit of its: "ulimit -f 1").
  int Preparar(const QStringList& argumentos, const QByteArray& entrada, QString* salida = nullptr,
               const QString& antes = QString()) const;

  // Lets the members of each of `grupos` into the database `base` over
  // TCP, encrypted, with their passwords: a rule put first in the access
  // rules (before those of the set-up script, which let them into the
  // program's database alone), read at once. False when it failed.
  bool Permitir_Base(const QString& base, const QStringList& grupos) const;

  // Makes a new certificate and key (`nombre`.crt and `nombre`.key in the
  // server's folder, readable by the server alone); false when openssl
  // failed. The server's own is "servidor".
  bool Nuevo_Certificado(const QString& nombre) const;
  QString Certificado(const QString& nombre = QStringLiteral("servidor")) const;
  QString Clave_Certificado(const QString& nombre = QStringLiteral("servidor")) const;
  // The SHA-256 fingerprint of a certificate file, as openssl prints it
  // ("AB:CD:..."); empty when it cannot be read.
  QString Huella(const QString& certificado) const;
  // Restarts the server (its sessions ended, as a restart of the machine
  // ends them) and waits until it takes connections again; false when it
  // did not.
  bool Reiniciar() const;
  // Has the server read its settings and access rules again, and waits
  // until new connections get them; false when it did not in time.
  bool Recargar() const;

 private:
  QTemporaryDir carpeta_;
  QString binarios_;
  QString superusuario_;
  QString direccion_;
  int puerto_ = 0;
  bool listo_ = false;
  bool como_postgres_ = false;
  QString error_;
  int vigia_ = -1;  // the end of the watchdog's pipe this process holds

  void Vigilar();
};

}  // namespace testing_support
