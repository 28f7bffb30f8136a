#pragma once
// The search of the local network for the program's database server, for a
// computer in network use that has none recorded or cannot reach its own.
// First the servers that announce themselves on the network (Avahi's
// DNS-SD over the system bus: the service type kTipoServicio, its port, and
// the database in its TXT record as "base=NAME"); where none answers, the
// machines of this computer's private IPv4 networks (at most a /24 each),
// probed on the server's port many at once with a short wait each. Every
// machine that answers is then checked as the set-up wizard checks a
// server (Conexion_Servidor::Probar): its certificate is judged before
// anything is sent, and only a machine that shows the one recorded for the
// server is tried further, as the user with the password from the user's
// password file. No window: progress and end are signals.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "common/platform/local_network.h"
#include "corvanel/datafolder/conexion_servidor.h"

class QTcpSocket;
class QDBusPendingCallWatcher;
class QTimer;

class Busqueda_Servidor : public QObject {
  Q_OBJECT

 public:
  // The service type the server announces (tools/servidor-postgresql.sh).
  static inline const QString kTipoServicio = QStringLiteral("_corvanelo._tcp");

  struct Candidato {
    QString direccion;  // its IPv4 address
    QString nombre;     // the machine's name as announced; its address when it was probed
    int puerto = Conexion_Servidor::kPuertoPredeterminado;
    QString base;
    bool anunciado = false;
    Conexion_Servidor::Resultado resultado = Conexion_Servidor::Resultado::Sin_Respuesta;
    // The SHA-256 fingerprint of the certificate it showed ("AB:CD:...";
    // empty when it showed none).
    QString huella;
  };

  // `modelo` gives the user to check with, and the port and the database
  // of the machines that are probed.
  explicit Busqueda_Servidor(const Conexion_Servidor::Datos& modelo, QObject* parent = nullptr);
  ~Busqueda_Servidor() override;

  // Probes these addresses instead of this computer's networks, and asks
  // for no announcement (unless Fijar_Bus_Anuncios gives a bus).
  void Fijar_Direcciones(const QList<QHostAddress>& direcciones);
  // Asks for the announcements on this bus instead of the system bus, also
  // where the program may not look at the local network (tests: a bus of
  // their own with a stand-in for Avahi).
  void Fijar_Bus_Anuncios(const QDBusConnection& bus);

  // Starts the search when control is back in the event loop.
  void Iniciar();
  // Stops the search: Terminado follows at once, with nothing found.
  void Cancelar();

  bool Terminada() const { return terminada_; }
  bool Cancelada() const { return cancelada_; }
  // The server found, announced ones first: among the machines that showed
  // the certificate recorded for the server, the first that let the user
  // into the database, else one that asked for a password; else the one
  // the user confirmed (Confirmar); none when no machine is one of those
  // (nothing answered, no database server, no such database, another
  // certificate).
  std::optional<Candidato> Encontrado() const;
  // Where nothing was found and no certificate is recorded for the server
  // yet: the first database server that showed one, told nothing (maybe
  // the program's server, maybe another): never taken unless the user,
  // shown its certificate's fingerprint, confirms it.
  std::optional<Candidato> Por_Confirmar() const;
  // The user confirmed Por_Confirmar() as the server: it becomes the one
  // found, its certificate taken (Aceptado) for the check that follows,
  // which records it once the connection with it is whole.
  void Confirmar();
  // The certificate of the server found that the user confirmed; empty
  // when the one found showed the certificate recorded.
  QString Aceptado() const;
  // Every machine that answered, with what its check found, in the order
  // of the addresses.
  const QList<Candidato>& Respuestas() const { return respuestas_; }
  // The connection to a machine that answered, as the search checked it.
  Conexion_Servidor::Datos Datos_De(const Candidato& candidato) const;
  // How many addresses the probe tried (none when announcements answered).
  int Probadas() const { return probadas_; }

  // The addresses to probe on a network: its hosts when it is no larger
  // than a /24, else those of the /24 around this computer's address;
  // without this computer's own address and the network's first and last.
  static QList<QHostAddress> Direcciones_De_Red(const platform::Ipv4Network& red);

 signals:
  // What the search is doing: `hechas` of `total` steps of the current
  // stage (announcements, probe, checks) and a text for the user.
  void Progreso(int hechas, int total, const QString& texto);
  // The search has ended: found, not found, or cancelled.
  void Terminado();

 private slots:
  void Anuncio_Nuevo(const QDBusMessage& mensaje);
  void Anuncios_Completos();

 private:
  struct Enlace;

  void Comenzar();
  void Buscar_Anuncios();
  void Resuelto(QDBusPendingCallWatcher* llamada);
  void Fin_Anuncios();
  void Sondear(const QList<QHostAddress>& direcciones);
  void Sondear_Siguiente();
  void Fin_Sondeo(QTcpSocket* socket, bool respondio);
  void Comprobar_Siguiente();
  void Terminar();
  QDBusConnection Bus() const;

  Conexion_Servidor::Datos modelo_;
  std::optional<QList<QHostAddress>> direcciones_;
  std::optional<QDBusConnection> bus_;

  bool terminada_ = false;
  bool cancelada_ = false;
  QList<Candidato> respuestas_;

  // Announcements.
  QString navegador_;
  QTimer* limite_anuncios_ = nullptr;
  int resoluciones_ = 0;
  bool anuncios_completos_ = false;
  bool en_anuncios_ = false;

  // The probe.
  QList<QHostAddress> por_sondear_;
  QList<QTcpSocket*> sondas_;
  int probadas_ = 0;
  int total_ = 0;
  int siguiente_ = 0;

  // The checks, one at a time in a thread of their own.
  int comprobadas_ = 0;
  std::shared_ptr<Enlace> enlace_;
  int confirmado_ = -1;
};
