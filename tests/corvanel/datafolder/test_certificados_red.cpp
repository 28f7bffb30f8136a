// The server's certificate is judged before any password goes out: an
// impostor with a certificate of its own that asks for the password as it
// stands gets none, whichever way the program reaches it; the certificate
// recorded for the server's database, shown to the user with its
// fingerprint before it is taken or replaced; and the parameters every
// connection is made with.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <memory>

#include "common/controls/command_button.h"
#include "common/dao/database.h"
#include "common/dao/server.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"
#include "corvanel/datafolder/frmErrorDeRed.h"
#include "corvanel/registry/Seleccion_Tambo.h"
#include "servidor_falso.h"
#include "servidor_prueba.h"
#include "test_support.h"
#include "tests/corvanel/base/base_prueba.h"
#include "tests/corvanel/datafolder/ventana_red_prueba.h"

namespace {

using Conexion_Servidor::Datos;
using Conexion_Servidor::Resultado;
using platform::DialogKind;
using testing_support::ErrorOf;
using testing_support::ScriptedDialogs;
using testing_support::ServidorFalso;

const QString kClaveArchivo = QStringLiteral("clave-del-archivo");
const QString kClaveEntorno = QStringLiteral("clave-del-entorno");
const QString kClaveTecleada = QStringLiteral("clave-tecleada");
// A fingerprint recorded for the server's database: not the impostor's.
const QString kHuellaGuardada = QStringLiteral(
    "11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00");

// The certificate of an authority that has nothing to do with the
// program's servers.
constexpr char kOtraAutoridad[] = R"(-----BEGIN CERTIFICATE-----
MIIBiTCCAS+gAwIBAgIUNF9UHbrbegNGMYE9AZ5AwQEqMG8wCgYIKoZIzj0EAwIw
GTEXMBUGA1UEAwwOT3RyYSBhdXRvcmlkYWQwIBcNMjYxMjE1MTIzNzExWhgPMjEy
NjExMjExMjM3MTFaMBkxFzAVBgNVBAMMDk90cmEgYXV0b3JpZGFkMFkwEwYHKoZI
zj0CAQYIKoZIzj0DAQcDQgAEmMo5JxHn+GbrSxst0ycOXPMUtA/TmC3TfbzY7uUU
s1BuTH44gQNSSpATpIeHi5l0w9GG2ojnNxggx08z+r2XD6NTMFEwHQYDVR0OBBYE
FOk17apYvM6FYXc4R/POmM3L1T01MB8GA1UdIwQYMBaAFOk17apYvM6FYXc4R/PO
mM3L1T01MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSAAwRQIhAIxnhOMz
YHBrPRV2tBzz6UUn25ZtipXBaMRcYEkGxGf0AiAEd177fKIIe5130Rl76EmAi00P
dwO69qW3BSPPKyzwHA==
-----END CERTIFICATE-----
)";

// The layer's certificate check as the session sets it, for one test.
struct Chequeo_De_Sesion {
  dao::CertificateCheck anterior = dao::SetCertificateCheck(&Conexion_Servidor::Comprobar_Certificado);
  ~Chequeo_De_Sesion() { dao::SetCertificateCheck(anterior); }
};

class CertificadoRed : public prueba_bases::BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    if (testing_support::En_Servidor()) GTEST_SKIP() << "no usa la base de trabajo: corre en la pasada del archivo";
    vb::DeleteSetting(QStringLiteral("Red"));
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    // Every place a password could come from holds one: the password file
    // (for any server), the environment, and what the user types.
    pgpass_ = carpeta_.path() + QStringLiteral("/pgpass");
    QFile archivo(pgpass_);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("*:*:*:ana:" + kClaveArchivo.toUtf8() + "\n");
    archivo.close();
    ASSERT_TRUE(QFile::setPermissions(pgpass_, QFile::ReadOwner | QFile::WriteOwner));
    qputenv("PGPASSFILE", QFile::encodeName(pgpass_));
    qputenv("PGPASSWORD", kClaveEntorno.toUtf8());
    // The user keeps, for other servers, the root certificate of another
    // authority and a client certificate (without its key, which the
    // client library would refuse to go on without): neither plays a part.
    casaAnterior_ = qgetenv("HOME");
    const QString casa = carpeta_.path() + QStringLiteral("/casa");
    ASSERT_TRUE(QDir().mkpath(casa + QStringLiteral("/.postgresql")));
    for (const char* nombre : {"root.crt", "postgresql.crt"}) {
      QFile certificado(casa + QStringLiteral("/.postgresql/") + QLatin1String(nombre));
      ASSERT_TRUE(certificado.open(QIODevice::WriteOnly));
      certificado.write(kOtraAutoridad);
    }
    qputenv("HOME", QFile::encodeName(casa));
  }
  void TearDown() override {
    qputenv("HOME", casaAnterior_);
    qunsetenv("PGPASSFILE");
    qunsetenv("PGPASSWORD");
    vb::DeleteSetting(QStringLiteral("Red"));
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    Modo_Red = 0;
    BaseTrabajo::TearDown();
  }
  // The question about a server's first certificate, as the wizard and the
  // start ask it.
  static QString Pregunta_Primera(const ServidorFalso& falso) {
    return QStringLiteral("La huella SHA-256 de su certificado es:\r\n\r\n") +
           Conexion_Servidor::Huella_En_Lineas(falso.Huella());
  }
  static Datos En(int puerto) {
    return Datos{QStringLiteral("127.0.0.1"), puerto, QStringLiteral("corvanelo"), QStringLiteral("ana")};
  }
  // The wizard at its client step, with the server and password typed.
  std::unique_ptr<frmAsistenteConfiguracionRed> Asistente(const Datos& datos) {
    Modo_Red = 2;
    auto asistente = std::make_unique<frmAsistenteConfiguracionRed>();
    asistente->show();
    asistente->sstPasos->setCurrentIndex(frmAsistenteConfiguracionRed::kCliente);
    asistente->txtServidor->setText(datos.servidor + u':' + QString::number(datos.puerto));
    asistente->txtBase->setText(datos.base);
    asistente->txtUsuario->setText(datos.usuario);
    asistente->txtContrasena->setText(kClaveTecleada);
    return asistente;
  }

  QString pgpass_;
  QByteArray casaAnterior_;
};

// Probar is the start's check and the wizard's: it stops at the
// certificate, before the server is told who logs in.
TEST_F(CertificadoRed, AnImpostorGetsNoPasswordFromAnyPathAndIsToldApartAsACertificateChange) {
  ServidorFalso falso;
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  const Datos datos = En(falso.Puerto());
  Conexion_Servidor::Guardar_Certificado(kHuellaGuardada);
  // The wizard's words once the user kept the recorded certificate: what
  // became of the certificate and of the connection, and where to find the
  // fingerprint to compare; no advice to run the wizard it is in.
  const QString cambio = QStringLiteral(
      "No se reemplazó el certificado registrado: no se hizo la conexión con el servidor de datos de la máquina "
      "127.0.0.1.\r\nPida a quien administra el servidor la huella que mostró tools/servidor-postgresql.sh. Si es "
      "la que se le mostró, vuelva a probar y acéptela; si no, avísele: otra máquina podría estar haciéndose pasar "
      "por el servidor.");
  struct Camino {
    const char* que;
    std::function<void()> probar;
  };
  const Camino caminos[] = {
      {"the start's check, password from the file",
       [&] {
         const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos);
         EXPECT_EQ(prueba.resultado, Resultado::Certificado_Cambiado) << prueba.detalle.toStdString();
         EXPECT_EQ(prueba.certificado, falso.Huella());
         EXPECT_EQ(prueba.detalle, Conexion_Servidor::Certificado_Distinto(datos.servidor));
       }},
      {"a check with the password typed",
       [&] {
         EXPECT_EQ(Conexion_Servidor::Probar(datos, kClaveTecleada).resultado, Resultado::Certificado_Cambiado);
       }},
      {"the start, which shows the network-error window",
       [&] {
         Conexion_Servidor::Guardar(datos);
         ventana_red::Respuestas respuestas({{frmErrorDeRed::kCertificadoCambiado, datos.servidor, "cmdSalir"}});
         EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
         EXPECT_EQ(respuestas.Pendientes(), 0);
         // With the fingerprint the server showed.
         ASSERT_EQ(respuestas.Mensajes().size(), 1);
         EXPECT_TRUE(respuestas.Mensajes().front().endsWith(
             QStringLiteral("Huella SHA-256 del certificado que muestra ahora:\r\n") +
             Conexion_Servidor::Huella_En_Lineas(falso.Huella())))
             << respuestas.Mensajes().front().toStdString();
       }},
      {"a session of the database layer",
       [&] {
         Chequeo_De_Sesion chequeo;
         dao::ServerAddress direccion = Conexion_Servidor::Direccion(datos);
         EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenServerDatabase(direccion); }),
                   dao::server_error::CertificateChanged);
         direccion.password = kClaveTecleada;
         EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenServerDatabase(direccion); }),
                   dao::server_error::CertificateChanged);
       }},
      {"the wizard's test, the user keeping the recorded certificate",
       [&] {
         auto asistente = Asistente(datos);
         ScriptedDialogs d;
         d.Expect(DialogKind::MessageBox,
                  QStringLiteral("Huella SHA-256 registrada:\r\n") + Conexion_Servidor::Huella_En_Lineas(kHuellaGuardada) +
                      QStringLiteral("\r\n\r\nHuella SHA-256 que muestra ahora:\r\n") +
                      Conexion_Servidor::Huella_En_Lineas(falso.Huella()),
                  vb::vbNo);
         asistente->cmdProbarConexion->setValue(true);
         EXPECT_EQ(d.Remaining(), 0);
         EXPECT_EQ(asistente->lblEstadoConexion->text(), cambio);
         EXPECT_LE(asistente->lblEstadoConexion->heightForWidth(asistente->lblEstadoConexion->width()),
                   asistente->lblEstadoConexion->height());
         EXPECT_FALSE(asistente->cmdTerminar->isEnabled());
       }},
  };
  for (const Camino& c : caminos) {
    SCOPED_TRACE(c.que);
    const int antes = falso.Conexiones();
    c.probar();
    EXPECT_GT(falso.Conexiones(), antes);
    // Not even the user's name went to it.
    EXPECT_EQ(falso.Recibido(), QStringList());
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), kHuellaGuardada);
  }
}

// Without any certificate check the layer takes no certificate: a server
// is told nothing, whatever password there is.
TEST_F(CertificadoRed, WithoutACheckAServerIsToldNothing) {
  ServidorFalso falso;
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  struct Sin_Chequeo {
    dao::CertificateCheck anterior = dao::SetCertificateCheck({});
    ~Sin_Chequeo() { dao::SetCertificateCheck(anterior); }
  } sin_chequeo;
  dao::ServerAddress direccion = Conexion_Servidor::Direccion(En(falso.Puerto()));
  direccion.password = kClaveTecleada;
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenServerDatabase(direccion); }),
            dao::server_error::CertificateChanged);
  EXPECT_EQ(dao::TryServer(direccion, 5, {}).failure, dao::server_error::CertificateChanged);
  EXPECT_GT(falso.Conexiones(), 1);
  EXPECT_EQ(falso.Recibido(), QStringList());
}

// A server met for the first time: its certificate is shown with its
// fingerprint, and nothing is sent to it unless the user takes it.
TEST_F(CertificadoRed, AFirstCertificateIsShownAndNothingIsSentUntilTheUserTakesIt) {
  ServidorFalso falso;
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  const Datos datos = En(falso.Puerto());
  const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos);
  EXPECT_EQ(prueba.resultado, Resultado::Certificado_Nuevo);
  EXPECT_EQ(prueba.certificado, falso.Huella());
  {
    // The start asks; refused, the network-error window says so.
    Conexion_Servidor::Guardar(datos);
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, Conexion_Servidor::Huella_En_Lineas(falso.Huella()), vb::vbNo);
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kCertificadoNuevo, datos.servidor, "cmdSalir"}});
    EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(respuestas.Pendientes(), 0);
    ASSERT_EQ(respuestas.Mensajes().size(), 1);
    EXPECT_TRUE(respuestas.Mensajes().front().startsWith(
        QStringLiteral("No se aceptó el certificado del servidor de datos de la máquina 127.0.0.1, así que no se le "
                       "envió la contraseña.")))
        << respuestas.Mensajes().front().toStdString();
  }
  {
    // So does the wizard.
    auto asistente = Asistente(datos);
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox,
             QStringLiteral("La huella SHA-256 de su certificado es:\r\n\r\n") +
                 Conexion_Servidor::Huella_En_Lineas(falso.Huella()),
             vb::vbNo);
    asistente->cmdProbarConexion->setValue(true);
    EXPECT_EQ(d.Remaining(), 0);
    EXPECT_EQ(asistente->lblEstadoConexion->text(),
              Conexion_Servidor::Explicacion(Resultado::Certificado_Nuevo, datos.servidor,
                                             Conexion_Servidor::Ventana::Asistente));
  }
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), QString());
  EXPECT_EQ(falso.Recibido(), QStringList());
  // The layer takes no certificate nobody accepted.
  Chequeo_De_Sesion chequeo;
  EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos)); }),
            dao::server_error::CertificateChanged);
  EXPECT_EQ(falso.Recibido(), QStringList());
}

// A server that refuses to encrypt is told nothing but the request to
// encrypt, whichever way the program reaches it (not the user's name, nor
// the database's, nor the program's: not even to learn why it failed), and
// the checks say it does not encrypt.
TEST_F(CertificadoRed, AServerThatRefusesToEncryptIsToldNothingButTheRequestToEncrypt) {
  ServidorFalso falso(false);
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  const Datos datos = En(falso.Puerto());
  Conexion_Servidor::Guardar_Certificado(kHuellaGuardada);
  struct Camino {
    const char* que;
    std::function<void()> probar;
  };
  const Camino caminos[] = {
      {"the start's check, password from the file",
       [&] { EXPECT_EQ(Conexion_Servidor::Probar(datos).resultado, Resultado::Sin_Cifrado); }},
      {"a check with the password typed",
       [&] { EXPECT_EQ(Conexion_Servidor::Probar(datos, kClaveTecleada).resultado, Resultado::Sin_Cifrado); }},
      {"the start, which shows the network-error window",
       [&] {
         Conexion_Servidor::Guardar(datos);
         ventana_red::Respuestas respuestas({{frmErrorDeRed::kSinCifrado, datos.servidor, "cmdSalir"}});
         EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
         EXPECT_EQ(respuestas.Pendientes(), 0);
       }},
      {"the wizard's test",
       [&] {
         auto asistente = Asistente(datos);
         asistente->cmdProbarConexion->setValue(true);
         EXPECT_EQ(asistente->lblEstadoConexion->text(),
                   Conexion_Servidor::Explicacion(Resultado::Sin_Cifrado, datos.servidor,
                                                  Conexion_Servidor::Ventana::Asistente));
         EXPECT_TRUE(asistente->lblEstadoConexion->text().contains(QStringLiteral("no cifra las conexiones")));
       }},
      {"a session of the database layer",
       [&] {
         Chequeo_De_Sesion chequeo;
         dao::ServerAddress direccion = Conexion_Servidor::Direccion(datos);
         direccion.password = kClaveTecleada;
         EXPECT_EQ(ErrorOf([&] { dao::DefaultWorkspace().OpenServerDatabase(direccion); }),
                   dao::server_error::NotAnswering);
       }},
  };
  for (const Camino& c : caminos) {
    SCOPED_TRACE(c.que);
    const int antes = falso.Pedidos_Cifrado();
    c.probar();
    EXPECT_GT(falso.Pedidos_Cifrado(), antes);
    EXPECT_EQ(falso.Recibido(), QStringList());
  }
}

// A certificate the user takes is recorded only once a connection with it
// was made whole: an impostor's, taken, that asks for the password as it
// stands or refuses the login, is not, and the server's own is then shown
// as the first one again, never as a change.
TEST_F(CertificadoRed, ACertificateTakenIsRecordedOnlyOnceAConnectionWithItIsWhole) {
  struct Impostor {
    const char* que;
    QString rechazo;  // the SQLSTATE it refuses the login with; none: it asks for the password as it stands
    long ventana;
  };
  const Impostor impostores[] = {
      {"asking for the password as it stands", QString(), frmErrorDeRed::kContrasenaSinCifrar},
      {"refusing the login", QStringLiteral("28P01"), frmErrorDeRed::kAccesoRechazado},
  };
  for (const Impostor& i : impostores) {
    SCOPED_TRACE(i.que);
    ServidorFalso falso;
    ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
    if (!i.rechazo.isEmpty()) falso.Rechazar(i.rechazo);
    const Datos datos = En(falso.Puerto());
    const QString primera = Pregunta_Primera(falso);
    {
      SCOPED_TRACE("the wizard's test");
      auto asistente = Asistente(datos);
      ScriptedDialogs d;
      d.Expect(DialogKind::MessageBox, primera, vb::vbYes);
      asistente->cmdProbarConexion->setValue(true);
      EXPECT_EQ(d.Remaining(), 0);
      EXPECT_FALSE(asistente->cmdTerminar->isEnabled());
      EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), QString());
    }
    {
      SCOPED_TRACE("the start");
      Conexion_Servidor::Guardar(datos);
      ScriptedDialogs d;
      d.Expect(DialogKind::MessageBox, primera, vb::vbYes);
      ventana_red::Respuestas respuestas({{i.ventana, datos.servidor, "cmdSalir"}});
      EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
      EXPECT_EQ(respuestas.Pendientes(), 0);
      EXPECT_EQ(d.Remaining(), 0);
      EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), QString());
    }
    // It learnt who logs in, once taken; never a password.
    EXPECT_EQ(falso.Contrasenas(), QStringList());
    EXPECT_EQ(Conexion_Servidor::Probar(datos).resultado, Resultado::Certificado_Nuevo);
  }
}

// A server whose certificate is taken but that asks for a login the
// program does not give (the password as it stands, or SCRAM without its
// channel binding, as a relay would) is said to have answered, what it
// asked for and that nothing was sent to it, that it may not be the server
// at all, and what to check: by the wizard, the start's network-error
// window and the database layer alike; never that it does not answer.
TEST_F(CertificadoRed, AServerAskingForALoginNotBoundToTheLinkIsToldApartFromOneThatDoesNotAnswer) {
  const struct {
    const char* que;
    bool sin_vinculo;
    const char* hizo;  // what the server did, as the messages say
  } casos[] = {
      {"the password as it stands", false, "pidió la contraseña sin cifrar, y no se le envió."},
      {"SCRAM without channel binding", true, "pidió la contraseña sin atarla a la conexión cifrada, y no se le envió."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    ServidorFalso falso;
    ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
    if (c.sin_vinculo) falso.Pedir_Sin_Vinculo();
    const Datos datos = En(falso.Puerto());
    Conexion_Servidor::Guardar_Certificado(falso.Huella());
    const QString hizo = QStringLiteral("El servidor de bases de datos de la máquina 127.0.0.1 ") + QString::fromUtf8(c.hizo);
    const QString puede = QStringLiteral("puede que no sea el servidor (otra máquina podría hacerse pasar por él)");
    const auto Dice = [&](const QString& texto) {
      EXPECT_TRUE(texto.startsWith(hizo) && texto.contains(puede, Qt::CaseInsensitive) &&
                  texto.contains(QStringLiteral("compruebe"), Qt::CaseInsensitive))
          << texto.toStdString();
    };
    {
      SCOPED_TRACE("the wizard");
      auto asistente = Asistente(datos);
      asistente->cmdProbarConexion->setValue(true);
      QLabel* estado = asistente->lblEstadoConexion;
      Dice(estado->text());
      EXPECT_TRUE(estado->text().endsWith(QStringLiteral("luego vuelva a probar.")));
      // The whole message shows in the wizard.
      EXPECT_LE(estado->heightForWidth(estado->width()), estado->height());
    }
    {
      SCOPED_TRACE("the start");
      Conexion_Servidor::Guardar(datos);
      ventana_red::Respuestas respuestas(
          {{frmErrorDeRed::Mensaje_De(Conexion_Servidor::Probar(datos).resultado), datos.servidor, "cmdSalir"}});
      EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
      ASSERT_EQ(respuestas.Mensajes().size(), 1);
      Dice(respuestas.Mensajes().front());
    }
    {
      SCOPED_TRACE("the database layer");
      Chequeo_De_Sesion chequeo;
      QString descripcion;
      try {
        dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
      } catch (const vb::RuntimeError& e) {
        EXPECT_NE(e.Number(), dao::server_error::NotAnswering);
        descripcion = e.Description();
      }
      EXPECT_TRUE(descripcion.contains(puede, Qt::CaseInsensitive)) << descripcion.toStdString();
    }
    EXPECT_EQ(falso.Contrasenas(), QStringList());
  }
}

// A "Sí" to a certificate answers the one attempt it was asked for: an
// impostor taken once, whose login then failed, is asked about again at
// the next test of the wizard, at another address of the same machine, and
// at the start's next attempt ("Reintentar"); refused there, it learns
// nothing more than the one start of a session it had.
TEST_F(CertificadoRed, AYesToACertificateHoldsForTheOneAttemptItWasAskedFor) {
  ServidorFalso falso;
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  const Datos datos = En(falso.Puerto());
  const QString pregunta = Pregunta_Primera(falso);
  const auto Inicios = [&] { return falso.Recibido().filter(QStringLiteral("inicio ")).size(); };
  {
    SCOPED_TRACE("the wizard");
    auto asistente = Asistente(datos);
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, pregunta, vb::vbYes);
    asistente->cmdProbarConexion->setValue(true);
    EXPECT_EQ(d.Remaining(), 0);
    ASSERT_EQ(Inicios(), 1);
    for (const QString& servidor : {datos.servidor, QStringLiteral("localhost")}) {
      SCOPED_TRACE(servidor.toStdString());
      asistente->txtServidor->setText(servidor + u':' + QString::number(datos.puerto));
      d.Expect(DialogKind::MessageBox, pregunta, vb::vbNo);
      asistente->cmdProbarConexion->setValue(true);
      EXPECT_EQ(d.Remaining(), 0);
      EXPECT_EQ(Inicios(), 1) << falso.Recibido().join(u'|').toStdString();
    }
  }
  {
    SCOPED_TRACE("the start");
    Conexion_Servidor::Guardar(datos);
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, pregunta, vb::vbYes);
    d.Expect(DialogKind::MessageBox, pregunta, vb::vbNo);
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kContrasenaSinCifrar, datos.servidor, "cmdReintentar"},
                                        {frmErrorDeRed::kCertificadoNuevo, datos.servidor, "cmdSalir"}});
    EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(respuestas.Pendientes(), 0);
    EXPECT_EQ(d.Remaining(), 0);
    EXPECT_EQ(Inicios(), 2) << falso.Recibido().join(u'|').toStdString();
  }
  EXPECT_EQ(falso.Contrasenas(), QStringList());
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), QString());
}

// A connection made again under the session meets an impostor in the
// server's place: it is refused before anything is sent.
TEST_F(CertificadoRed, AConnectionMadeAgainSendsAnImpostorNothing) {
  // The session logs in with the password of the environment.
  auto servidor = std::make_unique<testing_support::ServidorPrueba>();
  ASSERT_TRUE(servidor->Listo()) << servidor->Error().toStdString();
  ASSERT_FALSE(servidor->Sql(QStringLiteral("CREATE ROLE ana LOGIN PASSWORD '%1'; CREATE DATABASE corvanelo OWNER ana;")
                                 .arg(kClaveEntorno))
                   .isNull());
  const int puerto = servidor->Puerto();
  const Datos datos = En(puerto);
  Conexion_Servidor::Guardar_Certificado(servidor->Huella(servidor->Certificado()));
  Chequeo_De_Sesion chequeo;
  dao::Database base = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
  EXPECT_EQ(base.Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
  // The server goes; another machine answers in its place.
  servidor.reset();
  ServidorFalso falso(true, puerto);
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  EXPECT_EQ(ErrorOf([&] { base.Scalar(QStringLiteral("SELECT 1")); }), dao::server_error::CertificateChanged);
  EXPECT_GT(falso.Conexiones(), 0);
  EXPECT_EQ(falso.Recibido(), QStringList());
  base.Close();
}

// A window that opens a connection of its own in the middle of the work
// (the farm selection; any step under the retry convention) and meets
// another certificate tells it as a connection made again does: the
// network-error window, with the fingerprint the server showed and Salir
// alone, then the end; never the box of an unexpected error. Where that
// window cannot be shown (no handler: off the window thread), the
// reporter shows the refusal's own words.
TEST_F(CertificadoRed, ANewConnectionInTheMiddleOfTheWorkMeetingAnotherCertificateShowsTheNetworkErrorWindow) {
  ServidorFalso falso;
  ASSERT_TRUE(falso.Listo()) << falso.Error().toStdString();
  const Datos datos = En(falso.Puerto());
  Conexion_Servidor::Guardar_Certificado(kHuellaGuardada);
  Chequeo_De_Sesion chequeo;
  struct Sesion {
    dao::ConnectionTroubleHandler anterior = dao::SetConnectionTroubleHandler(&MRed::Problema_Conexion);
    QString ruta = std::exchange(Ruta_Base_Datos, QString());
    ~Sesion() {
      dao::SetConnectionTroubleHandler(anterior);
      Ruta_Base_Datos = ruta;
    }
  } sesion;
  Ruta_Base_Datos = Conexion_Servidor::Texto_Direccion(datos);
  const QString distinto = Conexion_Servidor::Certificado_Distinto(datos.servidor);
  struct Camino {
    const char* que;
    std::function<void()> abrir;
  };
  const Camino caminos[] = {
      {"the farm selection",
       [] {
         Seleccion_Tambo seleccion;
         seleccion.Iniciar();
       }},
      {"a step under the retry convention",
       [] {
         Funciones::Reintentos reintentos;
         reintentos.Ejecutar([] { dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos).Close(); });
       }},
  };
  for (const Camino& c : caminos) {
    SCOPED_TRACE(c.que);
    ScriptedDialogs d;
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kCertificadoCambiadoEnUso, datos.servidor, "cmdSalir"}});
    EXPECT_THROW(c.abrir(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(respuestas.Pendientes(), 0);
    ASSERT_EQ(respuestas.Mensajes().size(), 1);
    EXPECT_EQ(respuestas.Mensajes().front(),
              distinto + QStringLiteral("\r\n\r\nHuella SHA-256 del certificado que muestra ahora:\r\n") +
                  Conexion_Servidor::Huella_En_Lineas(falso.Huella()) +
                  QStringLiteral("\r\n\r\nEl programa se cerrará sin usar esa conexión."));
    EXPECT_TRUE(d.Seen().empty()) << d.Texts().join(u'\n').toStdString();
  }
  {
    SCOPED_TRACE("no window to show");
    dao::SetConnectionTroubleHandler({});
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, distinto + QStringLiteral("\r\nEl programa se cerrará sin usar esa conexión."),
             vb::vbOK);
    EXPECT_THROW(caminos[1].abrir(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(d.Remaining(), 0);
    EXPECT_FALSE(d.Texts().join(u'\n').contains(QStringLiteral("Número de error")));
  }
  EXPECT_EQ(falso.Recibido(), QStringList());
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), kHuellaGuardada);
}

// ---- The certificate recorded.

// One certificate is the server's, whatever name or address reaches it
// (the search finds it by its address, a relay on another port) and
// whatever database name is typed.
TEST_F(CertificadoRed, OneCertificateIsRecordedForTheServerWhateverNameReachesIt) {
  Conexion_Servidor::Guardar_Certificado(kHuellaGuardada);
  for (const Datos& otra : {Datos{QStringLiteral("establo"), 5432, QStringLiteral("corvanelo"), QString()},
                            Datos{QStringLiteral("192.168.1.5"), 5432, QStringLiteral("corvanelo"), QString()},
                            Datos{QStringLiteral("relevo"), 6543, QStringLiteral("corvanelo"), QString()},
                            Datos{QStringLiteral("establo"), 5432, QStringLiteral("corvanelp"), QString()}}) {
    SCOPED_TRACE(otra.servidor.toStdString());
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(otra), kHuellaGuardada);
    EXPECT_EQ(Conexion_Servidor::Comprobar_Certificado(Conexion_Servidor::Direccion(otra), kHuellaGuardada),
              QString());
    EXPECT_FALSE(
        Conexion_Servidor::Comprobar_Certificado(Conexion_Servidor::Direccion(otra), QStringLiteral("AA:BB")).isEmpty());
  }
  // None recorded: the layer takes no certificate.
  vb::DeleteSetting(QStringLiteral("Certificados_Red"));
  const Datos establo{QStringLiteral("establo"), 5432, QStringLiteral("corvanelo"), QString()};
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(establo), QString());
  EXPECT_FALSE(
      Conexion_Servidor::Comprobar_Certificado(Conexion_Servidor::Direccion(establo), kHuellaGuardada).isEmpty());
}

TEST_F(CertificadoRed, ACertificateRecordedByAnEarlierVersionByMachineAndPortIsKept) {
  // Earlier versions: the machine as written, lower case, and the port.
  vb::SaveSetting(QStringLiteral("Certificados_Red"), QStringLiteral("establo:5432"), kHuellaGuardada);
  const Datos configurada{QStringLiteral(" Establo "), 5432, QStringLiteral("corvanelo"), QStringLiteral("ana")};
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(configurada), kHuellaGuardada);
  // From then on it is the server's, whatever address reaches it.
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(
                Datos{QStringLiteral("192.168.1.5"), 5432, QStringLiteral("corvanelo"), QString()}),
            kHuellaGuardada);
  // The session's check compares it as well.
  dao::ServerAddress direccion = Conexion_Servidor::Direccion(configurada);
  EXPECT_EQ(Conexion_Servidor::Comprobar_Certificado(direccion, kHuellaGuardada), QString());
}

// ---- The parameters of every connection.

TEST_F(CertificadoRed, EveryConnectionIsMadeWithTheSameParameters) {
  const QString tcp = Conexion_Servidor::Cadena_Conexion(En(5432), 7);
  for (const char* parametro :
       {"host='127.0.0.1'", "port='5432'", "dbname='corvanelo'", "user='ana'", "connect_timeout='7'",
        "client_encoding='UTF8'", "keepalives='1'", "keepalives_idle='10'", "keepalives_interval='5'",
        "keepalives_count='3'", "tcp_user_timeout='20000'", "sslmode='require'", "gssencmode='disable'",
        "channel_binding='require'", "sslrootcert='/dev/null/root.crt'", "sslcert='/dev/null/postgresql.crt'"})
    EXPECT_TRUE(tcp.contains(QString::fromLatin1(parametro))) << parametro << " in " << tcp.toStdString();
  EXPECT_TRUE(tcp.contains(QStringLiteral("application_name='") + dao::ApplicationName() + u'\''));
  // Through the socket on this computer nothing is encrypted, whatever the
  // client library's environment says.
  Datos local = En(5432);
  local.servidor = QStringLiteral("/var/run/postgresql");
  const QString socket = Conexion_Servidor::Cadena_Conexion(local);
  for (const char* parametro : {"client_encoding='UTF8'", "sslmode='disable'", "channel_binding='disable'"})
    EXPECT_TRUE(socket.contains(QString::fromLatin1(parametro))) << parametro << " in " << socket.toStdString();
  EXPECT_FALSE(socket.contains(QStringLiteral("sslrootcert")));
  EXPECT_FALSE(tcp.contains(QStringLiteral("password")));
}

}  // namespace
