// The search of the network for the database server: which addresses a
// network gives, the probe and the check of each answer, nothing found, a
// cancel, and the searches of a client's start (its first start, and the
// network-error window's "Buscar en otras máquinas en la red..."). Only
// loopback addresses are ever probed, on the port of the test's own server,
// and only those the test holds: the server listens on one of them, beside
// a listener that is no database server and one that never answers, and
// every other address probed is held (Direcciones_Tomadas), so that a
// server of the machine's own can answer none of them; an impostor with a
// certificate of its own (ServidorFalso) listens on another where a test
// asks for it. Announcements come only from a stand-in on a message bus of
// the test's own.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "direcciones_tomadas.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/busqueda_servidor.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/ventana_busqueda_servidor.h"
#include "servidor_falso.h"
#include "servidor_prueba.h"
#include "tests/corvanel/base/base_prueba.h"
#include "tests/corvanel/datafolder/red_prueba.h"
#include "tests/corvanel/datafolder/ventana_red_prueba.h"
#include "test_support.h"

namespace {

using Conexion_Servidor::Datos;
using Conexion_Servidor::Resultado;
using platform::DialogKind;
using testing_support::ScriptedDialogs;

const QString kClave = QStringLiteral("Tambo del 'norte'");
// Where the test's server listens, and the listeners that are no server.
const QString kServidor = QStringLiteral("127.0.0.23");
const QString kNoEsServidor = QStringLiteral("127.0.0.24");
const QString kMudo = QStringLiteral("127.0.0.25");
// A machine that no longer holds the server.
const QString kOtraMaquina = QStringLiteral("127.0.0.26");
// Where an impostor listens on the server's port, when a test starts one.
const QString kImpostor = QStringLiteral("127.0.0.27");

// Loopback addresses 127.0.0.desde to 127.0.0.hasta.
QList<QHostAddress> Loopback(int desde, int hasta) {
  QList<QHostAddress> direcciones;
  for (int i = desde; i <= hasta; ++i) direcciones << QHostAddress(QStringLiteral("127.0.0.%1").arg(i));
  return direcciones;
}

TEST(Busqueda_Servidor, ANetworkGivesItsHostsUpToASlash24WithoutThisComputer) {
  struct Caso {
    const char* direccion;
    int prefijo;
    int cuantas;
    const char* primera;
    const char* ultima;
  };
  const Caso casos[] = {
      {"192.168.1.37", 24, 253, "192.168.1.1", "192.168.1.254"},
      {"10.1.2.3", 8, 253, "10.1.2.1", "10.1.2.254"},      // a larger network: the /24 around it
      {"172.16.5.9", 20, 253, "172.16.5.1", "172.16.5.254"},
      {"172.16.5.9", 28, 13, "172.16.5.1", "172.16.5.14"},  // a smaller one: its own hosts
      {"192.168.7.1", 30, 1, "192.168.7.2", "192.168.7.2"},
      {"192.168.7.1", 31, 0, "", ""},
      {"192.168.7.1", 32, 0, "", ""},
      {"fd00::1", 64, 0, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.direccion) + "/" + std::to_string(c.prefijo));
    const QList<QHostAddress> d =
        Busqueda_Servidor::Direcciones_De_Red({QHostAddress(QString::fromLatin1(c.direccion)), c.prefijo});
    ASSERT_EQ(d.size(), c.cuantas);
    if (c.cuantas == 0) continue;
    EXPECT_EQ(d.first().toString(), QString::fromLatin1(c.primera));
    EXPECT_EQ(d.last().toString(), QString::fromLatin1(c.ultima));
    EXPECT_FALSE(d.contains(QHostAddress(QString::fromLatin1(c.direccion))));
  }
}

// One server for the suite, prepared by the project's script for the user
// "ana" from the loopback network.
class BusquedaRed : public prueba_bases::BaseTrabajo {
 public:
  static void SetUpTestSuite() {
    if (testing_support::En_Servidor()) return;  // skipped in SetUp
    servidor_ = std::make_unique<testing_support::ServidorPrueba>(kServidor);
    if (!servidor_->Listo()) return;
    // The announcement's file goes to a folder in the server's own, where
    // the script may write also when it runs as the server's user.
    qputenv("CORVANEL_AVAHI_SERVICIOS", QFile::encodeName(Servicios()));
    codigo_script_ = servidor_->Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.0/8"), QStringLiteral("ana")},
                                         kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n",
                                         &salida_script_);
    qunsetenv("CORVANEL_AVAHI_SERVICIOS");
  }
  static void TearDownTestSuite() { servidor_.reset(); }
  static QString Servicios() { return servidor_->Socket() + QStringLiteral("/avahi"); }

 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    if (testing_support::En_Servidor()) GTEST_SKIP() << "prepara su propio servidor: corre en la pasada del archivo";
    if (!servidor_->Listo()) GTEST_SKIP() << servidor_->Error().toStdString();
    ASSERT_EQ(codigo_script_, 0) << salida_script_.toStdString();
    qputenv("PGPASSFILE", QFile::encodeName(carpeta_.path() + QStringLiteral("/pgpass")));
    vb::DeleteSetting(QStringLiteral("Red"));
    // The user accepted the server's certificate when the wizard showed it.
    Conexion_Servidor::Guardar_Certificado(servidor_->Huella(servidor_->Certificado()));
    // A listener that closes every connection at once, and one that keeps
    // it without a word, on the server's port.
    ASSERT_TRUE(no_es_servidor_.listen(QHostAddress(kNoEsServidor), Puerto()));
    QObject::connect(&no_es_servidor_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = no_es_servidor_.nextPendingConnection()) {
        s->close();
        s->deleteLater();
      }
    });
    ASSERT_TRUE(mudo_.listen(QHostAddress(kMudo), Puerto()));
    // Every other address a test probes or names, where nothing answers.
    tomadas_ = std::make_unique<testing_support::Direcciones_Tomadas>(
        Loopback(20, 22) + QList<QHostAddress>{QHostAddress(kOtraMaquina)} + Loopback(40, 60), Puerto());
    ASSERT_TRUE(tomadas_->Listo()) << tomadas_->Error().toStdString();
  }
  void TearDown() override {
    MRed::Gancho_Preparar_Busqueda = nullptr;
    qunsetenv("PGPASSFILE");
    Conexion_Servidor::Fijar_Activa(std::nullopt);
    Funciones::Fijar_Base_Servidor(QString());
    BaseTrabajo::TearDown();
  }

  static quint16 Puerto() { return static_cast<quint16>(servidor_->Puerto()); }
  // Ana's connection, on the server's port, with no machine yet.
  static Datos Ana(const QString& servidor = QString()) {
    Datos datos;
    datos.servidor = servidor;
    datos.puerto = Puerto();
    datos.base = QStringLiteral("corvanelo");
    datos.usuario = QStringLiteral("ana");
    return datos;
  }
  // Runs a search of `direcciones` to its end.
  static void Buscar(Busqueda_Servidor& b, const QList<QHostAddress>& direcciones) {
    b.Fijar_Direcciones(direcciones);
    QSignalSpy fin(&b, &Busqueda_Servidor::Terminado);
    b.Iniciar();
    ASSERT_TRUE(fin.wait(15000));
    EXPECT_TRUE(b.Terminada());
  }

  static inline std::unique_ptr<testing_support::ServidorPrueba> servidor_;
  static inline QString salida_script_;
  static inline int codigo_script_ = -1;
  QTcpServer no_es_servidor_;
  QTcpServer mudo_;
  std::unique_ptr<testing_support::Direcciones_Tomadas> tomadas_;
};

TEST_F(BusquedaRed, TheScriptAnnouncesTheServerWithItsPortAndDatabase) {
  QFile servicio(Servicios() + QStringLiteral("/corvanelo.service"));
  ASSERT_TRUE(servicio.open(QIODevice::ReadOnly)) << salida_script_.toStdString();
  const QString texto = QString::fromUtf8(servicio.readAll());
  EXPECT_TRUE(texto.contains(QStringLiteral("<type>") + Busqueda_Servidor::kTipoServicio + QStringLiteral("</type>")));
  EXPECT_TRUE(texto.contains(QStringLiteral("<port>%1</port>").arg(Puerto()))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("<txt-record>base=corvanelo</txt-record>")));
  EXPECT_TRUE(texto.contains(QStringLiteral("<name replace-wildcards=\"yes\">Corvanelo en %h</name>")));
  EXPECT_TRUE(salida_script_.contains(QStringLiteral("UDP 5353")));
  EXPECT_FALSE(QFile::exists(servicio.fileName() + QStringLiteral(".tmp")));
}

TEST_F(BusquedaRed, TheProbeFindsTheServerAmongTheAddressesAndChecksEveryAnswer) {
  // The server shows the certificate recorded for it: it asks for a password
  // this user has not stored yet, or lets the user in with the one stored;
  // found either way. With no certificate recorded it is told nothing, not
  // even with the password stored: it may be the program's server or
  // another, and is only offered with its certificate's fingerprint.
  const QString huella = servidor_->Huella(servidor_->Certificado());
  ASSERT_FALSE(huella.isEmpty());
  struct Caso {
    const char* que;
    bool con_certificado;
    bool con_clave;
    Resultado resultado;
  };
  const Caso casos[] = {
      {"without the password", true, false, Resultado::Acceso_Rechazado},
      {"with the password", true, true, Resultado::Conectada},
      {"with the password, no certificate recorded", false, true, Resultado::Certificado_Nuevo},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.que);
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    if (caso.con_certificado) Conexion_Servidor::Guardar_Certificado(huella);
    if (caso.con_clave) {
      ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
    }
    Busqueda_Servidor b(Ana());
    QSignalSpy progreso(&b, &Busqueda_Servidor::Progreso);
    Buscar(b, Loopback(20, 24));
    EXPECT_FALSE(b.Cancelada());
    EXPECT_EQ(b.Probadas(), 5);
    ASSERT_EQ(b.Respuestas().size(), 2);
    EXPECT_EQ(b.Respuestas().at(0).direccion, kServidor);
    EXPECT_EQ(b.Respuestas().at(0).resultado, caso.resultado);
    EXPECT_EQ(b.Respuestas().at(0).huella, huella);
    EXPECT_EQ(b.Respuestas().at(1).direccion, kNoEsServidor);
    EXPECT_EQ(b.Respuestas().at(1).resultado, Resultado::Sin_Respuesta);
    EXPECT_TRUE(b.Respuestas().at(1).huella.isEmpty());
    const std::optional<Busqueda_Servidor::Candidato> c =
        caso.con_certificado ? b.Encontrado() : b.Por_Confirmar();
    EXPECT_EQ(b.Encontrado().has_value(), caso.con_certificado);
    EXPECT_EQ(b.Por_Confirmar().has_value(), !caso.con_certificado);
    // The search itself records no certificate.
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(Ana(kServidor)), caso.con_certificado ? huella : QString());
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(b.Datos_De(*c), Ana(kServidor));
    EXPECT_EQ(c->nombre, kServidor);
    EXPECT_FALSE(c->anunciado);
    // The progress counted every address and named the machines checked.
    ASSERT_FALSE(progreso.isEmpty());
    bool contadas = false;
    bool comprobada = false;
    for (const QList<QVariant>& p : progreso) {
      contadas = contadas || (p.at(0).toInt() == 5 && p.at(1).toInt() == 5);
      comprobada = comprobada || p.at(2).toString() == QStringLiteral("Comprobando el servidor de la máquina 127.0.0.23...");
    }
    EXPECT_TRUE(contadas);
    EXPECT_TRUE(comprobada);
  }
  // A server that shows the recorded certificate and lets the user in but
  // has no such database is no server of the program's.
  Conexion_Servidor::Guardar_Certificado(huella);
  Datos otra = Ana();
  otra.base = QStringLiteral("otra_base");
  Datos otra_aqui = otra;
  otra_aqui.servidor = kServidor;
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(otra_aqui, kClave));
  Busqueda_Servidor b(otra);
  Buscar(b, {QHostAddress(kServidor)});
  ASSERT_EQ(b.Respuestas().size(), 1);
  EXPECT_EQ(b.Respuestas().at(0).resultado, Resultado::Sin_Base);
  EXPECT_FALSE(b.Encontrado().has_value());
  EXPECT_FALSE(b.Por_Confirmar().has_value());
}

// The certificate recorded for the server is compared before anything else
// goes to a machine: another one is tried no further, not even when the
// user's password for it is stored; the recorded one makes a server that
// asks for a password the server found. A certificate an earlier version
// recorded by machine and port counts as the server's.
TEST_F(BusquedaRed, TheRecordedCertificateDecidesBeforeAnyLogin) {
  const QString huella = servidor_->Huella(servidor_->Certificado());
  const QString otra = QStringLiteral(
      "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF");
  struct Caso {
    const char* que;
    QString clave;  // the settings key it is recorded under
    QString recordada;
    bool con_clave;
    Resultado resultado;
    bool encontrado;
  };
  const QString puerto = QString::number(Puerto());
  const Caso casos[] = {
      {"another certificate recorded for the server", QStringLiteral("Servidor"), otra, true,
       Resultado::Certificado_Cambiado, false},
      {"another certificate recorded by an earlier version for the machine", kServidor + u':' + puerto, otra, true,
       Resultado::Certificado_Cambiado, false},
      {"the server's certificate, recorded by an earlier version at its old machine", kOtraMaquina + u':' + puerto,
       huella, false, Resultado::Acceso_Rechazado, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    QFile::remove(QFile::decodeName(qgetenv("PGPASSFILE")));
    if (c.con_clave) {
      ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
    }
    vb::SaveSetting(QStringLiteral("Certificados_Red"), c.clave, c.recordada);
    Busqueda_Servidor b(Ana(kOtraMaquina));
    Buscar(b, {QHostAddress(kServidor)});
    ASSERT_EQ(b.Respuestas().size(), 1);
    EXPECT_EQ(b.Respuestas().at(0).resultado, c.resultado);
    EXPECT_EQ(b.Respuestas().at(0).huella, huella);
    EXPECT_EQ(b.Encontrado().has_value(), c.encontrado);
    EXPECT_FALSE(b.Por_Confirmar().has_value());
    // The recorded certificate stays the server's.
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(Ana(kServidor)), c.recordada);
  }
  vb::DeleteSetting(QStringLiteral("Certificados_Red"));
}

// An impostor among the machines probed: on the server's port, with a
// certificate of its own, asking every client for its password as it
// stands, and the user's password at hand for it in the password file and
// the environment. It is told nothing, not even the user's name: beside
// the server, the server is found; alone, nothing is found or offered.
TEST_F(BusquedaRed, AnImpostorWithAnotherCertificateIsToldNothingAndNeverFound) {
  testing_support::ServidorFalso falso(true, Puerto(), kImpostor);
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  const QString huella = servidor_->Huella(servidor_->Certificado());
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kImpostor), kClave));
  struct Entorno {
    Entorno() { qputenv("PGPASSWORD", kClave.toUtf8()); }
    ~Entorno() { qunsetenv("PGPASSWORD"); }
  } entorno;
  struct Caso {
    const char* que;
    QList<QHostAddress> direcciones;
    QString encontrado;  // the address found; empty: none
  };
  const Caso casos[] = {
      {"the server answers too", Loopback(20, 24) + QList<QHostAddress>{QHostAddress(kImpostor)}, kServidor},
      {"the impostor alone", Loopback(20, 22) + QList<QHostAddress>{QHostAddress(kImpostor)}, QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const int antes = falso.Conexiones();
    Busqueda_Servidor b(Ana());
    Buscar(b, c.direcciones);
    EXPECT_GT(falso.Conexiones(), antes);
    const auto impostor = std::find_if(b.Respuestas().cbegin(), b.Respuestas().cend(),
                                       [](const Busqueda_Servidor::Candidato& r) { return r.direccion == kImpostor; });
    ASSERT_NE(impostor, b.Respuestas().cend());
    EXPECT_EQ(impostor->resultado, Resultado::Certificado_Cambiado);
    EXPECT_EQ(impostor->huella, falso.Huella());
    EXPECT_EQ(b.Encontrado() ? b.Encontrado()->direccion : QString(), c.encontrado);
    EXPECT_FALSE(b.Por_Confirmar().has_value());
    EXPECT_EQ(falso.Recibido(), QStringList());
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(Ana(kImpostor)), huella);
  }
  // The start's search with the impostor alone: no question, nothing
  // recorded, and the error window says that no server was found.
  Conexion_Servidor::Guardar(Ana());
  MRed::Gancho_Preparar_Busqueda = [](Busqueda_Servidor& b) {
    b.Fijar_Direcciones(Loopback(20, 22) + QList<QHostAddress>{QHostAddress(kImpostor)});
  };
  ScriptedDialogs d;
  ventana_red::Respuestas respuestas({{frmErrorDeRed::kSinServidor, QString(), "cmdSalir"}});
  EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_TRUE(d.Seen().empty());
  EXPECT_EQ(Conexion_Servidor::Leer(), Ana());
  EXPECT_EQ(falso.Recibido(), QStringList());
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(Ana(kImpostor)), huella);
}

TEST_F(BusquedaRed, NothingAnsweringOrNothingToProbeEndsWithNothingFound) {
  for (const QList<QHostAddress>& direcciones : {Loopback(40, 60), QList<QHostAddress>{}}) {
    SCOPED_TRACE(direcciones.size());
    Busqueda_Servidor b(Ana());
    Buscar(b, direcciones);
    EXPECT_FALSE(b.Cancelada());
    EXPECT_EQ(b.Probadas(), direcciones.size());
    EXPECT_TRUE(b.Respuestas().isEmpty());
    EXPECT_FALSE(b.Encontrado().has_value());
  }
  // Without addresses of its own it looks at the network of this computer
  // only when allowed (never in a test): nothing to probe.
  Busqueda_Servidor b(Ana());
  QSignalSpy fin(&b, &Busqueda_Servidor::Terminado);
  b.Iniciar();
  ASSERT_TRUE(fin.wait(15000));
  EXPECT_EQ(b.Probadas(), 0);
  EXPECT_FALSE(b.Encontrado().has_value());
}

TEST_F(BusquedaRed, ACancelEndsAtOnceWithNothingFoundAndTheWindowCancelsToo) {
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
  // Before it started.
  {
    Busqueda_Servidor b(Ana());
    QSignalSpy fin(&b, &Busqueda_Servidor::Terminado);
    b.Fijar_Direcciones(Loopback(20, 25));
    b.Iniciar();
    b.Cancelar();
    EXPECT_EQ(fin.size(), 1);
    EXPECT_TRUE(b.Cancelada());
    EXPECT_EQ(b.Probadas(), 0);
  }
  // While the machine that never answers is checked: the server found
  // before it does not count.
  {
    Busqueda_Servidor b(Ana());
    QSignalSpy fin(&b, &Busqueda_Servidor::Terminado);
    QObject::connect(&b, &Busqueda_Servidor::Progreso, &b, [&b](int, int, const QString& texto) {
      if (texto.contains(kMudo)) b.Cancelar();
    });
    b.Fijar_Direcciones(Loopback(20, 25));
    b.Iniciar();
    ASSERT_TRUE(fin.wait(15000));
    EXPECT_TRUE(b.Cancelada());
    ASSERT_EQ(b.Respuestas().size(), 3);
    EXPECT_EQ(b.Respuestas().at(0).resultado, Resultado::Conectada);
    EXPECT_FALSE(b.Encontrado().has_value());
  }
  // The window's button.
  {
    Busqueda_Servidor b(Ana());
    b.Fijar_Direcciones(Loopback(20, 25));
    Ventana_Busqueda_Servidor ventana(&b);
    QObject::connect(&b, &Busqueda_Servidor::Progreso, &ventana, [&ventana](int, int, const QString& texto) {
      if (!texto.contains(kMudo)) return;
      EXPECT_TRUE(ventana.isVisible());
      EXPECT_EQ(ventana.lblEstado->text(), texto);
      ventana.cmdCancelar->setValue(true);
    });
    ventana.Buscar();
    EXPECT_FALSE(ventana.isVisible());
    EXPECT_TRUE(b.Cancelada());
    EXPECT_FALSE(b.Encontrado().has_value());
  }
}

// ---- Announcements.

// A stand-in for Avahi on a bus of the test's own (a private dbus-daemon,
// reached through a Unix socket): it reports its announcements of the
// program's service type to every browser, then "all for now".
struct Anuncio {
  QString nombre, maquina, direccion;
  int puerto;
  QList<QByteArray> txt;
};
class Avahi_Falso : public QDBusVirtualObject {
 public:
  explicit Avahi_Falso(QList<Anuncio> anuncios) : anuncios_(std::move(anuncios)) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    const QString navegador = QStringLiteral("/Client1/ServiceBrowser1");
    const QString tipo = Busqueda_Servidor::kTipoServicio;
    const QList<QVariant> a = m.arguments();
    if (m.member() == QLatin1String("ServiceBrowserNew")) {
      bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(navegador))));
      for (const Anuncio& x : anuncios_) {
        QDBusMessage nuevo =
            QDBusMessage::createSignal(navegador, QStringLiteral("org.freedesktop.Avahi.ServiceBrowser"), QStringLiteral("ItemNew"));
        nuevo << 2 << 0 << x.nombre << (a.value(2).toString() == tipo ? tipo : QStringLiteral("_otro._tcp"))
              << QStringLiteral("local") << 0u;
        bus.send(nuevo);
      }
      bus.send(QDBusMessage::createSignal(navegador, QStringLiteral("org.freedesktop.Avahi.ServiceBrowser"),
                                          QStringLiteral("AllForNow")));
      return true;
    }
    if (m.member() == QLatin1String("ResolveService")) {
      for (const Anuncio& x : anuncios_) {
        if (x.nombre != a.value(2).toString()) continue;
        bus.send(m.createReply(QList<QVariant>{2, 0, x.nombre, tipo, QStringLiteral("local"), x.maquina, 0, x.direccion,
                                               QVariant::fromValue(static_cast<quint16>(x.puerto)),
                                               QVariant::fromValue(x.txt), 0u}));
        return true;
      }
      bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.Avahi.TimeoutError"), QStringLiteral("Timeout reached")));
      return true;
    }
    if (m.member() == QLatin1String("Free")) {
      ++liberados;
      bus.send(m.createReply());
      return true;
    }
    return false;
  }
  int liberados = 0;

 private:
  QList<Anuncio> anuncios_;
};

// A message bus of the test's own, ended with the test.
class Bus_Propio {
 public:
  Bus_Propio() {
    demonio_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address")});
    if (!demonio_.waitForStarted(5000)) return;
    while (direccion_.isEmpty() && demonio_.waitForReadyRead(5000))
      direccion_ = QString::fromUtf8(demonio_.readLine()).trimmed();
  }
  ~Bus_Propio() {
    for (const QString& nombre : nombres_) QDBusConnection::disconnectFromBus(nombre);
    demonio_.kill();
    demonio_.waitForFinished(5000);
  }
  bool Listo() const { return !direccion_.isEmpty(); }
  QDBusConnection Conexion(const QString& nombre) {
    nombres_ << nombre;
    return QDBusConnection::connectToBus(direccion_, nombre);
  }

 private:
  QProcess demonio_;
  QString direccion_;
  QStringList nombres_;
};

TEST_F(BusquedaRed, AnnouncedServersAreCheckedWithoutAProbeAndWithoutAnnouncementsTheProbeRuns) {
  Bus_Propio bus;
  if (!bus.Listo()) GTEST_SKIP() << "no dbus-daemon";
  qDBusRegisterMetaType<QList<QByteArray>>();
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
  // Without Avahi on the bus the addresses are probed.
  {
    Busqueda_Servidor b(Ana());
    b.Fijar_Bus_Anuncios(bus.Conexion(QStringLiteral("cliente-sin-avahi")));
    Buscar(b, Loopback(20, 24));
    EXPECT_EQ(b.Probadas(), 5);
    ASSERT_TRUE(b.Encontrado().has_value());
    EXPECT_EQ(b.Encontrado()->direccion, kServidor);
  }
  struct Caso {
    const char* que;
    QList<Anuncio> anuncios;
    int probadas;
    QStringList respuestas;  // machine, address, database, announced or not
  };
  const Caso casos[] = {
      {"two servers announced: the one that lets the user in is taken; a database name that is none is not used, "
       "nor an IPv6 address",
       {{QStringLiteral("Corvanelo en granja"), QStringLiteral("granja.local"), kOtraMaquina, Puerto(),
         {"base=Mala; DROP"}},
        {QStringLiteral("Corvanelo en establo"), QStringLiteral("establo.local"), kServidor, Puerto(),
         {"otra=1", "base=corvanelo"}},
        {QStringLiteral("Corvanelo en v6"), QStringLiteral("v6.local"), QStringLiteral("::1"), Puerto(), {}}},
       0,
       {QStringLiteral("granja.local 127.0.0.26 corvanelo anunciado"),
        QStringLiteral("establo.local 127.0.0.23 corvanelo anunciado")}},
      {"nothing announced: the probe", {}, 5, {QStringLiteral("127.0.0.23 127.0.0.23 corvanelo"),
                                               QStringLiteral("127.0.0.24 127.0.0.24 corvanelo")}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QDBusConnection avahi = bus.Conexion(QStringLiteral("avahi-%1").arg(++n));
    Avahi_Falso falso(c.anuncios);
    ASSERT_TRUE(avahi.registerVirtualObject(QStringLiteral("/"), &falso, QDBusConnection::SubPath));
    ASSERT_TRUE(avahi.registerService(QStringLiteral("org.freedesktop.Avahi")));
    Busqueda_Servidor b(Ana());
    b.Fijar_Bus_Anuncios(bus.Conexion(QStringLiteral("cliente-%1").arg(n)));
    Buscar(b, Loopback(20, 24));
    EXPECT_EQ(b.Probadas(), c.probadas);
    QStringList respuestas;
    for (const Busqueda_Servidor::Candidato& r : b.Respuestas())
      respuestas << (QStringList{r.nombre, r.direccion, r.base} + QStringList(r.anunciado ? 1 : 0, QStringLiteral("anunciado"))).join(u' ');
    EXPECT_EQ(respuestas, c.respuestas);
    ASSERT_TRUE(b.Encontrado().has_value());
    EXPECT_EQ(b.Datos_De(*b.Encontrado()), Ana(kServidor));
    EXPECT_EQ(b.Encontrado()->resultado, Resultado::Conectada);
    // The browser is let go.
    EXPECT_TRUE(testing_support::WaitUntil([&falso] { return falso.liberados == 1; }));
    avahi.unregisterService(QStringLiteral("org.freedesktop.Avahi"));
    avahi.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
  }
}

// ---- The searches of a client's start.

TEST_F(BusquedaRed, AFirstStartFindsTheServerRecordsItAndWorksOnIt) {
  // The user is known (as an administrator may have written it), the
  // machine is not.
  Datos sin_maquina = Ana();
  Conexion_Servidor::Guardar(sin_maquina);
  vb::DeleteSetting(QStringLiteral("Red"), QStringLiteral("Servidor"));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
  MRed::Gancho_Preparar_Busqueda = [](Busqueda_Servidor& b) { b.Fijar_Direcciones(Loopback(20, 24)); };
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("El programa se ha configurado como cliente de red, se usará la base de datos de la máquina "
                          "127.0.0.23"),
           vb::vbOK);
  EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  EXPECT_EQ(d.Remaining(), 0);
  EXPECT_EQ(Conexion_Servidor::Leer(), Ana(kServidor));
  EXPECT_EQ(Conexion_Servidor::Activa(), std::optional<Datos>(Ana(kServidor)));
}

// No certificate recorded yet: a database server is told nothing, not even
// the user's name, so it may be the program's or another PostgreSQL. Its
// certificate's fingerprint is shown; taken, the server is recorded, and
// only then does the start's check log in to it (here the server's user
// has no password stored yet: the error window says so, with
// "Configurar..." to type it; an impostor that asks for the password as it
// stands gets none, the login being bound to the encrypted link, though
// the password file holds it); its certificate is recorded only once a
// connection with it is whole, which neither was. Refused, nothing is
// recorded and the start says no server was found.
TEST_F(BusquedaRed, AFirstStartOffersAServerWithAnUnacceptedCertificateWithItsFingerprintAndTakesItOnlyIfConfirmed) {
  testing_support::ServidorFalso falso(true, Puerto(), kImpostor);
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kImpostor), kClave));
  struct Caso {
    const char* que;
    QString maquina;
    QList<QHostAddress> direcciones;
    QString huella;
    long ventana;  // the error window's message once the certificate is taken
  };
  const Caso casos[] = {
      {"the server", kServidor, Loopback(20, 24), servidor_->Huella(servidor_->Certificado()),
       frmErrorDeRed::kAccesoRechazado},
      {"an impostor", kImpostor, Loopback(20, 22) + QList<QHostAddress>{QHostAddress(kImpostor)}, falso.Huella(),
       frmErrorDeRed::kContrasenaSinCifrar},
  };
  for (const Caso& c : casos) {
    for (const bool confirma : {false, true}) {
      SCOPED_TRACE(std::string(c.que) + (confirma ? ", confirmed" : ", refused"));
      vb::DeleteSetting(QStringLiteral("Red"));
      vb::DeleteSetting(QStringLiteral("Certificados_Red"));
      Conexion_Servidor::Guardar(Ana());
      const QList<QHostAddress> direcciones = c.direcciones;
      MRed::Gancho_Preparar_Busqueda = [direcciones](Busqueda_Servidor& b) { b.Fijar_Direcciones(direcciones); };
      ScriptedDialogs d;
      d.Expect(DialogKind::MessageBox,
               QStringLiteral("En la máquina %1, puerto %2, hay un servidor de bases de datos con un certificado "
                              "que este equipo aún no ha aceptado")
                   .arg(c.maquina)
                   .arg(Puerto()),
               confirma ? vb::vbYes : vb::vbNo);
      if (confirma)
        d.Expect(DialogKind::MessageBox, QStringLiteral("se usará la base de datos de la máquina ") + c.maquina,
                 vb::vbOK);
      ventana_red::Respuestas respuestas(
          {{confirma ? c.ventana : frmErrorDeRed::kSinServidor, confirma ? c.maquina : QString(), "cmdSalir"}});
      EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
      EXPECT_EQ(respuestas.Pendientes(), 0);
      EXPECT_EQ(d.Remaining(), 0);
      ASSERT_FALSE(d.Seen().empty());
      EXPECT_TRUE(d.Seen().front().text.contains(QStringLiteral("Huella SHA-256 de su certificado:\r\n") + Conexion_Servidor::Huella_En_Lineas(c.huella)));
      EXPECT_EQ(Conexion_Servidor::Leer(), confirma ? Ana(c.maquina) : Ana());
      EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(Ana(c.maquina)), QString());
      // Before the user took it, the impostor was told nothing; after, it
      // learnt who logs in, never the password.
      if (!confirma) {
        EXPECT_EQ(falso.Recibido(), QStringList());
      }
      EXPECT_EQ(falso.Contrasenas(), QStringList());
    }
  }
}

// No certificate recorded yet, the password stored: the server found is
// told nothing until the user, shown its certificate's fingerprint, takes
// it; then the start works on it without asking again.
TEST_F(BusquedaRed, AFirstStartShowsTheCertificateOfTheServerFoundBeforeItIsTakenOrToldAnything) {
  vb::DeleteSetting(QStringLiteral("Certificados_Red"));
  Datos sin_maquina = Ana();
  Conexion_Servidor::Guardar(sin_maquina);
  vb::DeleteSetting(QStringLiteral("Red"), QStringLiteral("Servidor"));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
  MRed::Gancho_Preparar_Busqueda = [](Busqueda_Servidor& b) { b.Fijar_Direcciones(Loopback(20, 24)); };
  const QString huella = servidor_->Huella(servidor_->Certificado());
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("Huella SHA-256 de su certificado:\r\n") + Conexion_Servidor::Huella_En_Lineas(huella), vb::vbYes)
      .Expect(DialogKind::MessageBox, QStringLiteral("se usará la base de datos de la máquina 127.0.0.23"), vb::vbOK);
  EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  EXPECT_EQ(d.Remaining(), 0);
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(Ana(kServidor)), huella);
  EXPECT_EQ(Conexion_Servidor::Activa(), std::optional<Datos>(Ana(kServidor)));
}

TEST_F(BusquedaRed, AFirstStartWithoutThePasswordRecordsTheServerAndTheRefusalSaysWhatToDo) {
  // The server shows the certificate recorded for it and asks for a
  // password this user has not stored yet: it is recorded all the same, and
  // the error window then says so, with "Configurar..." to type it.
  Conexion_Servidor::Guardar(Ana());
  MRed::Gancho_Preparar_Busqueda = [](Busqueda_Servidor& b) { b.Fijar_Direcciones(Loopback(20, 24)); };
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("se usará la base de datos de la máquina 127.0.0.23"), vb::vbOK);
  ventana_red::Respuestas respuestas({{frmErrorDeRed::kAccesoRechazado, kServidor, "cmdSalir"}});
  EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_EQ(Conexion_Servidor::Leer(), Ana(kServidor));
}

// A PostgreSQL that shows the certificate recorded for the server and lets
// the user in but holds no database of the program's is no server of it:
// neither taken nor offered. With no certificate recorded, that cannot be
// told without logging in to a server nobody judged: it is offered with its
// certificate's fingerprint like any other, and only once the user takes
// it does the start's check log in and find the database missing; the
// certificate is then not recorded, no connection with it having been made
// whole.
TEST_F(BusquedaRed, AFirstStartIgnoresAPostgreSQLWithoutTheProgramsDatabase) {
  const QString huella = servidor_->Huella(servidor_->Certificado());
  Datos otra = Ana();
  otra.base = QStringLiteral("otra_base");
  Datos otra_aqui = otra;
  otra_aqui.servidor = kServidor;
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(otra_aqui, kClave));
  for (const bool con_certificado : {true, false}) {
    SCOPED_TRACE(con_certificado ? "its certificate recorded" : "no certificate recorded, taken by the user");
    vb::DeleteSetting(QStringLiteral("Red"));
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    if (con_certificado) Conexion_Servidor::Guardar_Certificado(huella);
    Conexion_Servidor::Guardar(otra);
    MRed::Gancho_Preparar_Busqueda = [](Busqueda_Servidor& b) { b.Fijar_Direcciones(Loopback(20, 24)); };
    ScriptedDialogs d;
    if (!con_certificado) {
      d.Expect(DialogKind::MessageBox, QStringLiteral("Huella SHA-256 de su certificado:\r\n") + Conexion_Servidor::Huella_En_Lineas(huella), vb::vbYes)
          .Expect(DialogKind::MessageBox, QStringLiteral("se usará la base de datos de la máquina 127.0.0.23"),
                  vb::vbOK);
    }
    ventana_red::Respuestas respuestas({con_certificado ? ventana_red::Paso{frmErrorDeRed::kSinServidor, QString(), "cmdSalir"}
                                                        : ventana_red::Paso{frmErrorDeRed::kSinBase, kServidor, "cmdSalir"}});
    EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(respuestas.Pendientes(), 0);
    EXPECT_EQ(d.Remaining(), 0);
    if (con_certificado) {
      EXPECT_TRUE(d.Seen().empty());
    }
    EXPECT_EQ(Conexion_Servidor::Leer(), con_certificado ? otra : otra_aqui);
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(otra_aqui), con_certificado ? huella : QString());
  }
}

TEST_F(BusquedaRed, AFirstStartThatFindsNothingShowsMessageOneAndEachRetrySearchesAgain) {
  // The port of the test's own server (the probe's port), no machine.
  Conexion_Servidor::Guardar(Ana());
  int busquedas = 0;
  MRed::Gancho_Preparar_Busqueda = [&busquedas](Busqueda_Servidor& b) {
    ++busquedas;
    b.Fijar_Direcciones(Loopback(40, 45));
  };
  ventana_red::Respuestas respuestas({{1, QString(), "cmdReintentar"}, {1, QString(), "cmdSalir"}});
  EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_EQ(busquedas, 2);
  EXPECT_TRUE(Conexion_Servidor::Leer().servidor.isEmpty());
  EXPECT_EQ(Conexion_Servidor::Leer().puerto, Puerto());
}

TEST_F(BusquedaRed, TheErrorWindowsSearchWarnsWhenNothingIsFoundAndTakesTheServerFound) {
  // The recorded machine no longer holds the server.
  Conexion_Servidor::Guardar(Ana(kOtraMaquina));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(kServidor), kClave));
  int busquedas = 0;
  MRed::Gancho_Preparar_Busqueda = [&busquedas](Busqueda_Servidor& b) {
    ++busquedas;
    // The first search finds nothing, the second is cancelled, the third
    // finds the server.
    if (busquedas == 1) b.Fijar_Direcciones(Loopback(40, 45));
    if (busquedas == 2) {
      b.Fijar_Direcciones(Loopback(20, 25));
      QObject::connect(&b, &Busqueda_Servidor::Progreso, &b, [&b] { b.Cancelar(); });
    }
    if (busquedas == 3) b.Fijar_Direcciones(Loopback(20, 24));
  };
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("No se encontró ninguna máquina en la red configurada como servidor para Corvanelo"), vb::vbOK);
  d.Expect(DialogKind::MessageBox, QStringLiteral("Se encontró la base de datos de Corvanelo en la máquina 127.0.0.23"),
           vb::vbOK);
  ventana_red::Respuestas respuestas({{4, kOtraMaquina, "cmdBuscarEnTodaLaRed"},
                                      {4, kOtraMaquina, "cmdBuscarEnTodaLaRed"},
                                      {4, kOtraMaquina, "cmdBuscarEnTodaLaRed"}});
  EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_EQ(d.Remaining(), 0);
  EXPECT_EQ(busquedas, 3);
  EXPECT_EQ(Conexion_Servidor::Leer(), Ana(kServidor));
  EXPECT_EQ(Conexion_Servidor::Activa(), std::optional<Datos>(Ana(kServidor)));
}

// A picture of the search window while it checks a machine (run by hand
// under an X server; the error window's are in test_ventanas_red.cpp).
TEST_F(BusquedaRed, DISABLED_PictureOfTheSearchWindow) {
  Busqueda_Servidor b(Ana());
  b.Fijar_Direcciones(Loopback(20, 25));
  Ventana_Busqueda_Servidor ventana(&b);
  QObject::connect(&b, &Busqueda_Servidor::Progreso, &ventana, [&](int, int, const QString& texto) {
    if (!texto.contains(kMudo)) return;
    ventana_red::Capturar(&ventana, QStringLiteral("busqueda-servidor"));
    ventana.cmdCancelar->setValue(true);
  });
  ventana.Buscar();
}

// A picture of the question about a server whose certificate is not
// accepted yet, with its fingerprint (the real message box, answered No).
TEST_F(BusquedaRed, DISABLED_PictureOfTheQuestionWithTheFingerprint) {
  vb::DeleteSetting(QStringLiteral("Certificados_Red"));
  Busqueda_Servidor b(Ana());
  b.Fijar_Direcciones(Loopback(20, 24));
  Ventana_Busqueda_Servidor ventana(&b);
  const platform::DialogHandler anterior = platform::SetDialogHandler({});
  QTimer mirar;
  QObject::connect(&mirar, &QTimer::timeout, [&mirar] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caja || !caja->isVisible()) return;
    mirar.stop();
    ventana_red::Capturar(caja, QStringLiteral("busqueda-servidor-huella"));
    caja->reject();
  });
  mirar.start(50);
  ventana.Buscar();
  platform::SetDialogHandler(anterior);
  EXPECT_FALSE(b.Encontrado().has_value());
}

}  // namespace
