#include "corvanel/datafolder/busqueda_servidor.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <thread>

#include "common/platform/system_facts.h"

namespace {

const QString kAvahi = QStringLiteral("org.freedesktop.Avahi");
const QString kServidorAvahi = QStringLiteral("org.freedesktop.Avahi.Server");
const QString kNavegadorAvahi = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");
constexpr int kInterfazCualquiera = -1;  // AVAHI_IF_UNSPEC
constexpr int kProtocoloIpv4 = 0;        // AVAHI_PROTO_INET
// How long the announcements may take to come in.
constexpr int kEsperaAnunciosMs = 3000;
// The longest wait for a machine's answer to the probe, and how many
// machines are probed at once: a /24 at once, so that machines that are off
// cost one wait in all.
constexpr int kEsperaSondeoMs = 800;
constexpr int kSimultaneas = 256;
// The longest wait of one server's check.
constexpr int kEsperaComprobacionS = 3;

// A database name as the set-up script allows it; a TXT record is text from
// outside.
bool Nombre_Base_Valido(const QString& nombre) {
  static const QRegularExpression valido(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
  return valido.match(nombre).hasMatch();
}

// A machine surely the server's: its certificate is the one recorded for
// the server (Probar goes no further otherwise), and it let the user in or
// asked for a password.
bool Seguro(const Busqueda_Servidor::Candidato& c) {
  return c.resultado == Conexion_Servidor::Resultado::Conectada ||
         c.resultado == Conexion_Servidor::Resultado::Acceso_Rechazado;
}

// A database server whose certificate no one has accepted yet: told
// nothing, it may be the program's or another; the user judges it.
bool Dudoso(const Busqueda_Servidor::Candidato& c) {
  return c.resultado == Conexion_Servidor::Resultado::Certificado_Nuevo && !c.huella.isEmpty();
}

// The best of the candidates `cual` admits: announced ones first, then in
// their order; -1 when none is.
template <typename Filtro>
int Mejor(const QList<Busqueda_Servidor::Candidato>& candidatos, Filtro cual) {
  int mejor = -1;
  auto rango = [](const Busqueda_Servidor::Candidato& c) {
    return (c.resultado == Conexion_Servidor::Resultado::Conectada ? 0 : 2) + (c.anunciado ? 0 : 1);
  };
  for (int i = 0; i < candidatos.size(); ++i) {
    if (!cual(candidatos.at(i))) continue;
    if (mejor < 0 || rango(candidatos.at(i)) < rango(candidatos.at(mejor))) mejor = i;
  }
  return mejor;
}

}  // namespace

// What a check's thread shares with the search: the search may be gone
// (or the check no longer wanted) by the time the check ends.
struct Busqueda_Servidor::Enlace {
  std::mutex cerrojo;
  Busqueda_Servidor* busqueda = nullptr;
};

Busqueda_Servidor::Busqueda_Servidor(const Conexion_Servidor::Datos& modelo, QObject* parent)
    : QObject(parent), modelo_(modelo) {
  if (modelo_.usuario.trimmed().isEmpty()) modelo_.usuario = platform::UserName();
  if (modelo_.base.trimmed().isEmpty()) modelo_.base = Conexion_Servidor::kBasePredeterminada;
}

Busqueda_Servidor::~Busqueda_Servidor() {
  if (enlace_) {
    const std::lock_guard<std::mutex> cierre(enlace_->cerrojo);
    enlace_->busqueda = nullptr;
  }
}

void Busqueda_Servidor::Fijar_Direcciones(const QList<QHostAddress>& direcciones) { direcciones_ = direcciones; }
void Busqueda_Servidor::Fijar_Bus_Anuncios(const QDBusConnection& bus) { bus_ = bus; }
QDBusConnection Busqueda_Servidor::Bus() const { return bus_ ? *bus_ : QDBusConnection::systemBus(); }

void Busqueda_Servidor::Iniciar() { QTimer::singleShot(0, this, &Busqueda_Servidor::Comenzar); }

void Busqueda_Servidor::Comenzar() {
  if (terminada_) return;
  // A certificate an earlier version recorded for the machine searched for
  // is the server's: read (and so kept as the server's) before any check.
  if (!modelo_.servidor.trimmed().isEmpty()) Conexion_Servidor::Certificado_Guardado(modelo_);
  if (direcciones_ && !bus_) {
    Sondear(*direcciones_);
    return;
  }
  // Only a running Avahi is asked: a call to its name would have the bus
  // start it. The bus is asked without waiting for its answer.
  QDBusConnection bus = Bus();
  if (!(bus_ || platform::LocalNetworkAllowed()) || !bus.isConnected()) {
    Fin_Anuncios();
    return;
  }
  QDBusMessage pregunta = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("NameHasOwner"));
  pregunta << kAvahi;
  auto* llamada = new QDBusPendingCallWatcher(bus.asyncCall(pregunta, kEsperaAnunciosMs), this);
  connect(llamada, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<bool> respuesta = *w;
    if (terminada_ || cancelada_) return;
    if (!respuesta.isError() && respuesta.value()) Buscar_Anuncios();
    else Fin_Anuncios();
  });
}

// ---- Announcements (Avahi over the system bus).

void Busqueda_Servidor::Buscar_Anuncios() {
  en_anuncios_ = true;
  emit Progreso(0, 0, QStringLiteral("Buscando los servidores anunciados en la red..."));
  if (terminada_) return;
  QDBusConnection bus = Bus();
  // Listened to before the browser exists: Avahi may report what it knows
  // before its answer to the browser's creation arrives.
  bus.connect(kAvahi, QString(), kNavegadorAvahi, QStringLiteral("ItemNew"), this,
              SLOT(Anuncio_Nuevo(QDBusMessage)));
  bus.connect(kAvahi, QString(), kNavegadorAvahi, QStringLiteral("AllForNow"), this, SLOT(Anuncios_Completos()));
  bus.connect(kAvahi, QString(), kNavegadorAvahi, QStringLiteral("Failure"), this, SLOT(Anuncios_Completos()));
  limite_anuncios_ = new QTimer(this);
  limite_anuncios_->setSingleShot(true);
  connect(limite_anuncios_, &QTimer::timeout, this, &Busqueda_Servidor::Fin_Anuncios);
  limite_anuncios_->start(kEsperaAnunciosMs);
  QDBusMessage crear = QDBusMessage::createMethodCall(kAvahi, QStringLiteral("/"), kServidorAvahi,
                                                      QStringLiteral("ServiceBrowserNew"));
  crear << kInterfazCualquiera << kProtocoloIpv4 << kTipoServicio << QString() << 0u;
  auto* llamada = new QDBusPendingCallWatcher(bus.asyncCall(crear, kEsperaAnunciosMs), this);
  connect(llamada, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> respuesta = *w;
    if (respuesta.isError()) {
      if (en_anuncios_) Fin_Anuncios();
      return;
    }
    navegador_ = respuesta.value().path();
    // Ended meanwhile: the browser is let go at once.
    if (!en_anuncios_) Fin_Anuncios();
  });
}

void Busqueda_Servidor::Anuncio_Nuevo(const QDBusMessage& mensaje) {
  const QList<QVariant> a = mensaje.arguments();
  if (!en_anuncios_ || a.size() < 6 || a.at(3).toString() != kTipoServicio) return;
  QDBusMessage resolver = QDBusMessage::createMethodCall(kAvahi, QStringLiteral("/"), kServidorAvahi,
                                                         QStringLiteral("ResolveService"));
  resolver << a.at(0).toInt() << a.at(1).toInt() << a.at(2).toString() << a.at(3).toString() << a.at(4).toString()
           << kProtocoloIpv4 << 0u;
  ++resoluciones_;
  auto* llamada = new QDBusPendingCallWatcher(Bus().asyncCall(resolver, kEsperaAnunciosMs), this);
  connect(llamada, &QDBusPendingCallWatcher::finished, this, &Busqueda_Servidor::Resuelto);
}

void Busqueda_Servidor::Resuelto(QDBusPendingCallWatcher* llamada) {
  llamada->deleteLater();
  --resoluciones_;
  if (!en_anuncios_) return;
  const QDBusMessage respuesta = llamada->reply();
  const QList<QVariant> a = respuesta.arguments();
  // interface, protocol, name, type, domain, host, aprotocol, address, port, txt, flags
  if (respuesta.type() == QDBusMessage::ReplyMessage && a.size() >= 10) {
    const QHostAddress direccion(a.at(7).toString());
    const uint puerto = a.at(8).toUInt();
    bool ipv4 = false;
    direccion.toIPv4Address(&ipv4);
    if (ipv4 && puerto >= 1 && puerto <= 65535) {
      Candidato c;
      c.direccion = direccion.toString();
      c.nombre = a.at(5).toString().trimmed().left(255);
      if (c.nombre.isEmpty()) c.nombre = c.direccion;
      c.puerto = static_cast<int>(puerto);
      c.base = modelo_.base;
      c.anunciado = true;
      QList<QByteArray> textos;
      const QDBusArgument txt = a.at(9).value<QDBusArgument>();
      if (txt.currentSignature() == QLatin1String("aay")) txt >> textos;
      for (const QByteArray& t : textos) {
        if (!t.startsWith("base=")) continue;
        const QString base = QString::fromUtf8(t.mid(5));
        if (Nombre_Base_Valido(base)) c.base = base;
      }
      const bool repetido = std::any_of(respuestas_.cbegin(), respuestas_.cend(), [&c](const Candidato& otro) {
        return otro.direccion == c.direccion && otro.puerto == c.puerto && otro.base == c.base;
      });
      if (!repetido) respuestas_.append(c);
    }
  }
  if (anuncios_completos_ && resoluciones_ == 0) Fin_Anuncios();
}

void Busqueda_Servidor::Anuncios_Completos() {
  if (!en_anuncios_) return;
  anuncios_completos_ = true;
  if (resoluciones_ == 0) Fin_Anuncios();
}

void Busqueda_Servidor::Fin_Anuncios() {
  const bool buscando = en_anuncios_;
  en_anuncios_ = false;
  if (limite_anuncios_) limite_anuncios_->stop();
  QDBusConnection bus = Bus();
  if (buscando) {
    bus.disconnect(kAvahi, QString(), kNavegadorAvahi, QStringLiteral("ItemNew"), this,
                   SLOT(Anuncio_Nuevo(QDBusMessage)));
    bus.disconnect(kAvahi, QString(), kNavegadorAvahi, QStringLiteral("AllForNow"), this, SLOT(Anuncios_Completos()));
    bus.disconnect(kAvahi, QString(), kNavegadorAvahi, QStringLiteral("Failure"), this, SLOT(Anuncios_Completos()));
  }
  if (!navegador_.isEmpty()) {
    bus.asyncCall(QDBusMessage::createMethodCall(kAvahi, navegador_, kNavegadorAvahi, QStringLiteral("Free")));
    navegador_.clear();
  }
  if (terminada_ || cancelada_ || (!buscando && limite_anuncios_)) return;
  if (!respuestas_.isEmpty()) {
    Comprobar_Siguiente();
    return;
  }
  // Nothing announced: the machines of this computer's networks.
  if (direcciones_) {
    Sondear(*direcciones_);
    return;
  }
  QList<QHostAddress> direcciones;
  for (const platform::Ipv4Network& red : platform::PrivateIpv4Networks()) {
    for (const QHostAddress& d : Direcciones_De_Red(red))
      if (!direcciones.contains(d)) direcciones.append(d);
  }
  Sondear(direcciones);
}

// ---- The probe.

QList<QHostAddress> Busqueda_Servidor::Direcciones_De_Red(const platform::Ipv4Network& red) {
  QList<QHostAddress> direcciones;
  bool ipv4 = false;
  const quint32 propia = red.address.toIPv4Address(&ipv4);
  if (!ipv4 || red.prefix < 0 || red.prefix > 30) return direcciones;
  const int prefijo = std::max(red.prefix, 24);
  const quint32 mascara = 0xFFFFFFFFu << (32 - prefijo);
  const quint32 primera = propia & mascara;
  const quint32 ultima = primera | ~mascara;
  for (quint32 d = primera + 1; d < ultima; ++d)
    if (d != propia) direcciones.append(QHostAddress(d));
  return direcciones;
}

void Busqueda_Servidor::Sondear(const QList<QHostAddress>& direcciones) {
  por_sondear_ = direcciones;
  total_ = static_cast<int>(direcciones.size());
  siguiente_ = 0;
  probadas_ = 0;
  emit Progreso(0, total_, QStringLiteral("Buscando el servidor en las máquinas de la red..."));
  // A receiver of the progress may have cancelled.
  if (terminada_) return;
  if (total_ == 0) {
    Comprobar_Siguiente();
    return;
  }
  while (siguiente_ < total_ && sondas_.size() < kSimultaneas) Sondear_Siguiente();
}

void Busqueda_Servidor::Sondear_Siguiente() {
  const int orden = siguiente_++;
  auto* socket = new QTcpSocket(this);
  socket->setProperty("orden", orden);
  sondas_.append(socket);
  auto* limite = new QTimer(socket);
  limite->setSingleShot(true);
  connect(limite, &QTimer::timeout, this, [this, socket] { Fin_Sondeo(socket, false); });
  connect(socket, &QTcpSocket::connected, this, [this, socket] { Fin_Sondeo(socket, true); });
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { Fin_Sondeo(socket, false); });
  limite->start(kEsperaSondeoMs);
  socket->connectToHost(por_sondear_.at(orden), static_cast<quint16>(modelo_.puerto));
}

void Busqueda_Servidor::Fin_Sondeo(QTcpSocket* socket, bool respondio) {
  if (!sondas_.removeOne(socket)) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  ++probadas_;
  if (respondio) {
    const QHostAddress direccion = por_sondear_.at(socket->property("orden").toInt());
    Candidato c;
    c.direccion = direccion.toString();
    c.nombre = c.direccion;
    c.puerto = modelo_.puerto;
    c.base = modelo_.base;
    respuestas_.append(c);
  }
  emit Progreso(probadas_, total_, QStringLiteral("Buscando el servidor en las máquinas de la red..."));
  if (terminada_) return;
  if (siguiente_ < total_) {
    Sondear_Siguiente();
  } else if (sondas_.isEmpty()) {
    std::sort(respuestas_.begin(), respuestas_.end(), [](const Candidato& a, const Candidato& b) {
      return QHostAddress(a.direccion).toIPv4Address() < QHostAddress(b.direccion).toIPv4Address();
    });
    Comprobar_Siguiente();
  }
}

// ---- The checks.

void Busqueda_Servidor::Comprobar_Siguiente() {
  if (terminada_) return;
  if (comprobadas_ >= respuestas_.size()) {
    Terminar();
    return;
  }
  const Candidato c = respuestas_.at(comprobadas_);
  emit Progreso(comprobadas_, static_cast<int>(respuestas_.size()),
                QStringLiteral("Comprobando el servidor de la máquina ") + c.nombre + QStringLiteral("..."));
  if (terminada_) return;
  const Conexion_Servidor::Datos datos = Datos_De(c);
  if (!enlace_) {
    enlace_ = std::make_shared<Enlace>();
    enlace_->busqueda = this;
  }
  // The connection blocks for as long as the server takes to answer; the
  // window stays alive meanwhile, and a cancel does not wait for it.
  std::thread([enlace = enlace_, datos] {
    const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos, QString(), kEsperaComprobacionS);
    const std::lock_guard<std::mutex> cierre(enlace->cerrojo);
    if (!enlace->busqueda) return;
    Busqueda_Servidor* busqueda = enlace->busqueda;
    QMetaObject::invokeMethod(
        busqueda,
        [busqueda, prueba] {
          if (busqueda->terminada_) return;
          Candidato& c = busqueda->respuestas_[busqueda->comprobadas_++];
          c.resultado = prueba.resultado;
          c.huella = prueba.certificado;
          busqueda->Comprobar_Siguiente();
        },
        Qt::QueuedConnection);
  }).detach();
}

Conexion_Servidor::Datos Busqueda_Servidor::Datos_De(const Candidato& candidato) const {
  Conexion_Servidor::Datos datos = modelo_;
  datos.servidor = candidato.direccion;
  datos.puerto = candidato.puerto;
  datos.base = candidato.base;
  return datos;
}

std::optional<Busqueda_Servidor::Candidato> Busqueda_Servidor::Encontrado() const {
  if (cancelada_ || !terminada_) return std::nullopt;
  int mejor = Mejor(respuestas_, Seguro);
  if (mejor < 0) mejor = confirmado_;
  return mejor >= 0 ? std::optional<Candidato>(respuestas_.at(mejor)) : std::nullopt;
}

std::optional<Busqueda_Servidor::Candidato> Busqueda_Servidor::Por_Confirmar() const {
  if (cancelada_ || !terminada_ || confirmado_ >= 0 || Mejor(respuestas_, Seguro) >= 0) return std::nullopt;
  const int mejor = Mejor(respuestas_, Dudoso);
  return mejor >= 0 ? std::optional<Candidato>(respuestas_.at(mejor)) : std::nullopt;
}

void Busqueda_Servidor::Confirmar() {
  if (!Por_Confirmar()) return;
  confirmado_ = Mejor(respuestas_, Dudoso);
}

QString Busqueda_Servidor::Aceptado() const {
  const std::optional<Candidato> c = Encontrado();
  return c && Dudoso(*c) ? c->huella : QString();
}

void Busqueda_Servidor::Cancelar() {
  if (terminada_) return;
  cancelada_ = true;
  for (QTcpSocket* socket : std::as_const(sondas_)) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  sondas_.clear();
  if (en_anuncios_) Fin_Anuncios();
  Terminar();
}

void Busqueda_Servidor::Terminar() {
  if (terminada_) return;
  terminada_ = true;
  if (enlace_) {
    const std::lock_guard<std::mutex> cierre(enlace_->cerrojo);
    enlace_->busqueda = nullptr;
  }
  emit Terminado();
}
