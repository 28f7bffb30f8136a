// Network use on a database server: the connection and what tells its
// failures apart, the password file, the server's set-up script, and the
// check a computer in network use makes at start; against a throwaway
// server of the test's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkInterface>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <optional>

#include "common/dao/database.h"
#include "common/dao/server.h"
#include "common/platform/file_safety.h"
#include "common/platform/settings_store.h"
#include "common/controls/command_button.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "common/controls/ventana_espera_red.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/copia_servidor.h"
#include "corvanel/datafolder/copia_seguridad.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"
#include "corvanel/datafolder/frmErrorDeRed.h"
#include "corvanel/datafolder/retiro_servidor.h"
#include "corvanel/datafolder/traspaso_servidor.h"
#include "corvanel/datafolder/zip_archivo.h"
#include "direcciones_tomadas.h"
#include "link_relay.h"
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
using testing_support::ServidorPrueba;

unsigned Modo(const QString& ruta) {
  struct stat st = {};
  if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return 0xFFFF;
  return st.st_mode & 07777;
}

const QString kClave = QStringLiteral("Vaca 'lechera' \\ 1");

// One server for the whole suite, prepared by the project's own script:
// the database "corvanelo", its group and the user "ana".
class Red : public prueba_bases::BaseTrabajo {
 public:
  static void SetUpTestSuite() {
    if (testing_support::En_Servidor()) return;  // skipped in SetUp
    servidor_ = std::make_unique<ServidorPrueba>();
    if (!servidor_->Listo()) return;
    salida_script_ = QString();
    codigo_script_ = Script({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("ana")},
                            kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n",
                            &salida_script_);
    huella_ = servidor_->Huella(servidor_->Certificado());
  }
  static void TearDownTestSuite() { servidor_.reset(); }

  // Runs the set-up script against the test's server.
  static int Script(const QStringList& argumentos, const QByteArray& entrada, QString* salida) {
    return servidor_->Preparar(argumentos, entrada, salida);
  }

 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    if (testing_support::En_Servidor())
      GTEST_SKIP() << "prepara su propio servidor y lleva allí la base del archivo: corre en la pasada del archivo";
    if (!servidor_->Listo()) GTEST_SKIP() << servidor_->Error().toStdString();
    ASSERT_EQ(codigo_script_, 0) << salida_script_.toStdString();
    pgpass_ = carpeta_.path() + QStringLiteral("/pgpass");
    qputenv("PGPASSFILE", QFile::encodeName(pgpass_));
    vb::DeleteSetting(QStringLiteral("Red"));
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    // The user accepted the server's certificate when the wizard showed it.
    Conexion_Servidor::Guardar_Certificado(huella_);
  }
  void TearDown() override {
    qunsetenv("PGPASSFILE");
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    Conexion_Servidor::Fijar_Activa(std::nullopt);
    Funciones::Fijar_Base_Servidor(QString());
    Modo_Red = 0;
    BaseTrabajo::TearDown();
  }
  static Datos Ana() {
    Datos datos;
    datos.servidor = QStringLiteral("127.0.0.1");
    datos.puerto = servidor_->Puerto();
    datos.base = QStringLiteral("corvanelo");
    datos.usuario = QStringLiteral("ana");
    return datos;
  }

  static inline std::unique_ptr<ServidorPrueba> servidor_;
  static inline QString salida_script_;
  static inline int codigo_script_ = -1;
  static inline QString huella_;  // of the server's certificate
  QString pgpass_;
};

// ---- The set-up script.

TEST_F(Red, TheScriptMakesTheDatabaseItsGroupAndAUserWithAScramPassword) {
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = 'corvanelo_usuarios'")),
            QStringLiteral("f"));
  // The database belongs to an owner nobody logs in as; the administrator
  // acts as it, the program's users do not.
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'corvanelo'")),
            QStringLiteral("corvanelo_dueno"));
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = 'corvanelo_dueno'")),
            QStringLiteral("f"));
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT pg_has_role('corvanelo_admin', 'corvanelo_dueno', 'MEMBER'), "
                                          "pg_has_role('ana', 'corvanelo_dueno', 'MEMBER'), rolsuper "
                                          "FROM pg_roles WHERE rolname = 'corvanelo_admin'")),
            QStringLiteral("t|f|f"));
  // The program's users reach no other database.
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT has_database_privilege('ana', 'postgres', 'CONNECT')")),
            QStringLiteral("f"));
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT pg_has_role('ana', 'corvanelo_usuarios', 'MEMBER')")),
            QStringLiteral("t"));
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT left(rolpassword, 14) FROM pg_authid WHERE rolname = 'ana'")),
            QStringLiteral("SCRAM-SHA-256$"));
  // Nobody else may connect to it.
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT has_database_privilege('public', 'corvanelo', 'CONNECT')")),
            QStringLiteral("f"));
  QFile hba(servidor_->Hba());
  ASSERT_TRUE(hba.open(QIODevice::ReadOnly));
  const QString reglas = QString::fromUtf8(hba.readAll());
  EXPECT_EQ(reglas.count(QStringLiteral("hostssl    corvanelo    +corvanelo_usuarios    127.0.0.1/32    scram-sha-256\n")),
            1);
  EXPECT_EQ(reglas.count(QStringLiteral("hostssl    corvanelo    +corvanelo_dueno    127.0.0.1/32    scram-sha-256\n")),
            1);
  EXPECT_FALSE(reglas.contains(QRegularExpression(QStringLiteral("^host\\s+corvanelo\\s"),
                                                  QRegularExpression::MultilineOption)));
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SHOW ssl")), QStringLiteral("on"));
  // It says what is left to do.
  EXPECT_TRUE(salida_script_.contains(QStringLiteral("Qué falta hacer"))) << salida_script_.toStdString();
  EXPECT_TRUE(salida_script_.contains(QStringLiteral("Este equipo es el servidor")));
  EXPECT_TRUE(salida_script_.contains(QStringLiteral("Este equipo es un cliente")));
  // The passwords never show.
  EXPECT_FALSE(salida_script_.contains(QStringLiteral("lechera")));
  // A PC gone silent inside a transaction is let go by the server.
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT array_to_string(setconfig, ',') FROM pg_db_role_setting s JOIN "
                                          "pg_database d ON d.oid = s.setdatabase WHERE d.datname = 'corvanelo' AND "
                                          "s.setrole = 0")),
            QStringLiteral("idle_in_transaction_session_timeout=2min"));
  EXPECT_FALSE(salida_script_.contains(QStringLiteral("suya")));
}

TEST_F(Red, TheScriptRunAgainAddsOnlyWhatIsMissingAndRefusesUnsafeNames) {
  QString salida;
  {
    // A rule an earlier version of the script wrote, unencrypted.
    QFile hba(servidor_->Hba());
    ASSERT_TRUE(hba.open(QIODevice::Append));
    hba.write("# Corvanelo: red local\nhost    corvanelo    +corvanelo_usuarios    10.9.8.0/24    scram-sha-256\n");
  }
  ASSERT_EQ(Script({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("beto")}, "otra-clave\n",
                   &salida),
            0)
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("Usuarios nuevos del programa (grupo corvanelo_usuarios): beto\n")))
      << salida.toStdString();
  // The clients are told this computer's addresses on its private networks
  // too, beside its name.
  for (const QHostAddress& d : QNetworkInterface::allAddresses()) {
    bool ipv4 = false;
    const quint32 n = d.toIPv4Address(&ipv4);
    if (ipv4 && ((n >> 24) == 10 || (n >> 16) == 0xC0A8 || (n >> 20) == 0xAC1)) {
      EXPECT_TRUE(salida.contains(QStringLiteral("su dirección:")) && salida.contains(d.toString()))
          << salida.toStdString();
    }
  }
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('ana', 'beto')")),
            QStringLiteral("2"));
  QFile hba(servidor_->Hba());
  ASSERT_TRUE(hba.open(QIODevice::ReadOnly));
  const QString reglas = QString::fromUtf8(hba.readAll());
  EXPECT_EQ(reglas.count(QStringLiteral("+corvanelo_usuarios    127.0.0.1/32")), 1);
  EXPECT_EQ(reglas.count(QStringLiteral("# Corvanelo: inicio")), 1);
  // The earlier rule is kept, encrypted now.
  EXPECT_EQ(reglas.count(QStringLiteral("hostssl    corvanelo    +corvanelo_usuarios    10.9.8.0/24    scram-sha-256\n")),
            1);
  EXPECT_FALSE(reglas.contains(QStringLiteral("# Corvanelo: red local")));
  EXPECT_FALSE(reglas.contains(QRegularExpression(QStringLiteral("^host\\s+corvanelo\\s"),
                                                  QRegularExpression::MultilineOption)));
  // The server's certificate stays.
  EXPECT_TRUE(salida.contains(QStringLiteral("El servidor ya cifra las conexiones: se deja su certificado.")));
  EXPECT_TRUE(salida.contains(servidor_->Huella(servidor_->Certificado()))) << salida.toStdString();
  for (const QStringList& malos : {QStringList{QStringLiteral("x'; DROP ROLE ana; --")},
                                   QStringList{QStringLiteral("--red"), QStringLiteral("0.0.0.0/0 trust")},
                                   QStringList{QStringLiteral("--base"), QStringLiteral("Mayúsculas")}}) {
    SCOPED_TRACE(malos.join(u' ').toStdString());
    EXPECT_NE(Script(malos, "clave\n", &salida), 0);
    EXPECT_TRUE(salida.contains(QStringLiteral("no válid"))) << salida.toStdString();
  }
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'ana'")), QStringLiteral("1"));
  // Users that exist keep their passwords: none is asked for.
  const QString clave = servidor_->Sql(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'ana'"));
  ASSERT_EQ(Script({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("ana"),
                    QStringLiteral("beto")},
                   QByteArray(), &salida),
            0)
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("El usuario ana ya existe: se deja como está, con su contraseña.")));
  // Only users really new are listed as new.
  EXPECT_TRUE(salida.contains(QStringLiteral("Usuarios nuevos del programa (grupo corvanelo_usuarios): (ninguno)")))
      << salida.toStdString();
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'ana'")), clave);
  // A server that is not running: said, with what to do, before anything else.
  EXPECT_NE(Script({QStringLiteral("--host"), carpeta_.path(), QStringLiteral("carla")}, "clave\n", &salida), 0);
  EXPECT_TRUE(salida.contains(QStringLiteral("no responde"))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("Inícielo y vuelva a ejecutar este programa.")));
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'carla'")), QStringLiteral("0"));
}

// ---- Encryption.

// The test's own connections, as the program's, leave out the root and
// client certificates a user may keep for other servers (~/.postgresql).
const QByteArray kSinCertificadosPropios = "sslrootcert=/dev/null/root.crt sslcert=/dev/null/postgresql.crt";

// A value of a connection text between single quotes.
QString Citado(QString valor) {
  return u'\'' + valor.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'")) + u'\'';
}

TEST_F(Red, TheScriptLetsTheUsersOnlyIntoTheirDatabaseAndOverTheNetworkOnlyEncrypted) {
  struct Caso {
    const char* que;
    QString host;
    const char* base;
    const char* cifrado;
    bool entra;
  };
  const QString tcp = QStringLiteral("127.0.0.1"), socket = servidor_->Socket();
  const Caso casos[] = {
      {"encrypted over TCP", tcp, "corvanelo", "require", true},
      {"plain TCP", tcp, "corvanelo", "disable", false},
      {"another database, encrypted", tcp, "postgres", "require", false},
      {"the local socket", socket, "corvanelo", "disable", true},
      {"another database on the local socket", socket, "postgres", "disable", false},
      {"the template on the local socket", socket, "template1", "disable", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const QByteArray cadena = QStringLiteral("host=%1 port=%2 dbname=%3 user=ana password=%4 sslmode=%5 ")
                                  .arg(Citado(c.host), QString::number(servidor_->Puerto()),
                                       QString::fromLatin1(c.base), Citado(kClave), QString::fromLatin1(c.cifrado))
                                  .toUtf8() +
                              kSinCertificadosPropios;
    PGconn* conexion = PQconnectdb(cadena.constData());
    EXPECT_EQ(PQstatus(conexion) == CONNECTION_OK, c.entra) << PQerrorMessage(conexion);
    PQfinish(conexion);
  }
  // The program's own connections over the network are encrypted, and the
  // check sees the server's certificate.
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  dao::Database base = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(Ana()));
  EXPECT_EQ(base.Scalar(QStringLiteral("SELECT CASE WHEN ssl THEN 1 ELSE 0 END FROM pg_stat_ssl "
                                       "WHERE pid = pg_backend_pid()"))
                .toInt(),
            1);
  base.Close();
  EXPECT_EQ(Conexion_Servidor::Probar(Ana()).certificado, huella_);
}

TEST_F(Red, TheScriptTurnsEncryptionOnWithTheCertificateGivenAndKeepsIt) {
  ServidorPrueba sin_cifrar(QStringLiteral("127.0.0.1"), false);
  ASSERT_TRUE(sin_cifrar.Listo()) << sin_cifrar.Error().toStdString();
  EXPECT_EQ(sin_cifrar.Sql(QStringLiteral("SHOW ssl")), QStringLiteral("off"));
  ASSERT_TRUE(sin_cifrar.Nuevo_Certificado(QStringLiteral("dado")));
  const QString huella = sin_cifrar.Huella(sin_cifrar.Certificado(QStringLiteral("dado")));
  ASSERT_FALSE(huella.isEmpty());
  Datos datos = Ana();
  datos.puerto = sin_cifrar.Puerto();
  // Before: the client says the server does not encrypt.
  EXPECT_EQ(Conexion_Servidor::Probar(datos, kClave).resultado, Resultado::Sin_Cifrado);
  QString salida;
  ASSERT_EQ(sin_cifrar.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("--certificado"),
                                 sin_cifrar.Certificado(QStringLiteral("dado")), QStringLiteral("--clave-certificado"),
                                 sin_cifrar.Clave_Certificado(QStringLiteral("dado")), QStringLiteral("ana")},
                                kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n", &salida),
            0)
      << salida.toStdString();
  EXPECT_EQ(sin_cifrar.Sql(QStringLiteral("SHOW ssl")), QStringLiteral("on"));
  EXPECT_TRUE(salida.contains(QStringLiteral("Huella SHA-256 del certificado del servidor: ") + huella))
      << salida.toStdString();
  // Its certificate is not the one recorded for that database: the check
  // stops there, having read it.
  const auto certificado = [&] {
    const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos, kClave);
    EXPECT_EQ(prueba.resultado, Resultado::Certificado_Cambiado) << prueba.detalle.toStdString();
    return prueba.certificado;
  };
  EXPECT_EQ(certificado(), huella);
  // Run again without one: the certificate in use stays.
  ASSERT_EQ(sin_cifrar.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32")}, {}, &salida), 0)
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("El servidor ya cifra las conexiones: se deja su certificado.")));
  EXPECT_EQ(certificado(), huella);
  // Half a certificate is refused before anything is done.
  EXPECT_NE(sin_cifrar.Preparar({QStringLiteral("--certificado"), sin_cifrar.Certificado(QStringLiteral("dado"))}, {},
                                &salida),
            0);
  EXPECT_TRUE(salida.contains(QStringLiteral("--certificado y --clave-certificado van juntos")))
      << salida.toStdString();
}

// Whether `usuario` gets into the program's database over TCP, encrypted,
// with `clave` exactly as given.
bool Entra(const ServidorPrueba& servidor, const QString& usuario, const QString& clave) {
  const QByteArray cadena =
      QStringLiteral("host=127.0.0.1 port=%1 dbname=corvanelo user=%2 password=%3 sslmode=require connect_timeout=5 ")
          .arg(QString::number(servidor.Puerto()), usuario, Citado(clave))
          .toUtf8() +
      kSinCertificadosPropios;
  PGconn* conexion = PQconnectdb(cadena.constData());
  const bool entra = PQstatus(conexion) == CONNECTION_OK;
  PQfinish(conexion);
  return entra;
}

QByteArray Leer_Archivo(const QString& ruta) {
  QFile archivo(ruta);
  return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// The passwords reach the server as SCRAM verifiers made by the script: a
// server that logs every statement logs none of them, and each password
// opens its user's login exactly as typed, spaces at its ends included, and
// as the server normalises it (a no-break space is a space, a full-width
// letter the letter).
TEST_F(Red, TheScriptSendsNoPasswordTheServersLogCouldHoldAndKeepsItExactlyAsTyped) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  ASSERT_FALSE(propio.Sql(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'")).isNull());
  ASSERT_TRUE(propio.Recargar());
  struct Usuario {
    const char* nombre;
    QString clave;     // as typed
    QString otra;      // the same password as another client may send it
    QString distinta;  // close to it, but not it
  };
  const Usuario usuarios[] = {
      {"bea", QStringLiteral("  Secreto de Bea  "), QStringLiteral("  Secreto de Bea  "),
       QStringLiteral("Secreto de Bea")},
      {"caro", QStringLiteral("Año\u00A0ＣＡＲＯ 'ñ' \\ fin"), QStringLiteral("Año CARO 'ñ' \\ fin"),
       QStringLiteral("Año CARO 'n' \\ fin")},
      {"dani", QStringLiteral("\tTabulada"), QStringLiteral("\tTabulada"), QStringLiteral("Tabulada")},
  };
  QByteArray entrada;
  QStringList argumentos{QStringLiteral("--red"), QStringLiteral("127.0.0.1/32")};
  for (const Usuario& u : usuarios) {
    argumentos << QString::fromLatin1(u.nombre);
    entrada += u.clave.toUtf8() + "\n";
  }
  const QString administrador = QStringLiteral(" Estructúrelo ");
  entrada += administrador.toUtf8() + "\n";
  QString salida;
  ASSERT_EQ(propio.Preparar(argumentos, entrada, &salida), 0) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("Usuarios nuevos del programa (grupo corvanelo_usuarios): bea caro dani")))
      << salida.toStdString();
  const QString registro = QString::fromUtf8(Leer_Archivo(propio.Socket() + QStringLiteral("/registro.txt")));
  EXPECT_TRUE(registro.contains(QStringLiteral("ALTER ROLE"))) << "the log holds the statements";
  for (const QString& secreto :
       {QStringLiteral("Secreto"), QStringLiteral("ＣＡＲＯ"), QStringLiteral("CARO"), QStringLiteral("Tabulada"),
        QStringLiteral("Estructúrelo")}) {
    EXPECT_FALSE(registro.contains(secreto)) << secreto.toStdString();
    EXPECT_FALSE(salida.contains(secreto)) << secreto.toStdString();
  }
  for (const Usuario& u : usuarios) {
    SCOPED_TRACE(u.nombre);
    EXPECT_EQ(propio.Sql(QStringLiteral("SELECT left(rolpassword, 19) FROM pg_authid WHERE rolname = '%1'")
                             .arg(QString::fromLatin1(u.nombre))),
              QStringLiteral("SCRAM-SHA-256$4096:"));
    EXPECT_TRUE(Entra(propio, QString::fromLatin1(u.nombre), u.clave));
    EXPECT_TRUE(Entra(propio, QString::fromLatin1(u.nombre), u.otra));
    EXPECT_FALSE(Entra(propio, QString::fromLatin1(u.nombre), u.distinta));
  }
  EXPECT_TRUE(Entra(propio, QStringLiteral("corvanelo_admin"), administrador));
  EXPECT_FALSE(Entra(propio, QStringLiteral("corvanelo_admin"), administrador.trimmed()));
}

// The key of the certificate given is checked as the server checks it at
// its start, before anything is changed; and after restarting the server, the script waits for it to
// answer before it says the server is ready.
TEST_F(Red, TheScriptRefusesAKeyTheServerWouldRefuseAndSaysSoWhenTheServerDoesNotComeBack) {
  ServidorPrueba propio(QStringLiteral("127.0.0.1"), false);
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  ASSERT_TRUE(propio.Nuevo_Certificado(QStringLiteral("dado")));
  const QStringList argumentos{QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("--certificado"),
                               propio.Certificado(QStringLiteral("dado")), QStringLiteral("--clave-certificado"),
                               propio.Clave_Certificado(QStringLiteral("dado"))};
  const QByteArray entrada = prueba_red::kClaveAdministrador.toUtf8() + "\n";
  QString salida;
  for (const char* modo : {"644", "640", "604"}) {
    SCOPED_TRACE(modo);
    ASSERT_EQ(propio.Ejecutar(QStringLiteral("chmod"),
                              {QString::fromLatin1(modo), propio.Clave_Certificado(QStringLiteral("dado"))}, {}),
              0);
    EXPECT_NE(propio.Preparar(argumentos, entrada, &salida), 0);
    EXPECT_TRUE(salida.contains(QStringLiteral("tiene permisos 0") + QString::fromLatin1(modo)))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("chmod 600"))) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("Servidor listo")));
    EXPECT_EQ(propio.Sql(QStringLiteral("SELECT count(*) FROM pg_file_settings WHERE name = 'ssl_key_file'")),
              QStringLiteral("0"));
    EXPECT_EQ(propio.Sql(QStringLiteral("SHOW ssl")), QStringLiteral("off"));
    // Refused before anything was changed.
    EXPECT_EQ(propio.Sql(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = 'corvanelo'")),
              QStringLiteral("0"));
  }
  // A key as the server wants it, and a restart after which the server
  // does not answer again.
  ASSERT_EQ(propio.Ejecutar(QStringLiteral("chmod"),
                            {QStringLiteral("600"), propio.Clave_Certificado(QStringLiteral("dado"))}, {}),
            0);
  const QString pid = propio.Socket() + QStringLiteral("/datos/postmaster.pid");
  qputenv("CORVANEL_REINICIAR",
          QStringLiteral("p=\"$(head -n 1 '%1')\"; kill -INT \"$p\"; "
                         "for i in $(seq 100); do kill -0 \"$p\" 2>/dev/null || break; sleep 0.1; done")
              .arg(pid)
              .toUtf8());
  qputenv("CORVANEL_ESPERA_SERVIDOR", "1");
  const int codigo = propio.Preparar(argumentos, entrada, &salida);
  qunsetenv("CORVANEL_REINICIAR");
  qunsetenv("CORVANEL_ESPERA_SERVIDOR");
  EXPECT_NE(codigo, 0);
  EXPECT_TRUE(salida.contains(QStringLiteral("Reiniciando PostgreSQL"))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("PostgreSQL no volvió a responder tras reiniciarlo")))
      << salida.toStdString();
  EXPECT_FALSE(salida.contains(QStringLiteral("Servidor listo")));
  EXPECT_FALSE(QFile::exists(pid));
}

// pg_hba.conf is written beside itself and put in its place in one step: a
// run cut short while writing it (here by a limit on the size of the files
// it may write) leaves the rules as they were, and the server works with
// them; the next run takes its place, keeping the rules before it.
TEST_F(Red, AnInterruptedRewriteOfTheAccessRulesLeavesThemAsTheyWere) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  const QByteArray entrada = kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n";
  QString salida;
  ASSERT_EQ(
      propio.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("ana")}, entrada, &salida),
      0)
      << salida.toStdString();
  const QByteArray antes = Leer_Archivo(propio.Hba());
  ASSERT_GT(antes.size(), 2048);
  const QStringList otra_red{QStringLiteral("--red"), QStringLiteral("10.9.8.0/24")};
  EXPECT_NE(propio.Preparar(otra_red, {}, &salida, QStringLiteral("ulimit -f 1")), 0);
  EXPECT_FALSE(salida.contains(QStringLiteral("Servidor listo"))) << salida.toStdString();
  EXPECT_EQ(Leer_Archivo(propio.Hba()), antes);
  ASSERT_TRUE(propio.Recargar());
  EXPECT_TRUE(Entra(propio, QStringLiteral("ana"), kClave));
  // Run again in full.
  ASSERT_EQ(propio.Preparar(otra_red, {}, &salida), 0) << salida.toStdString();
  const QByteArray despues = Leer_Archivo(propio.Hba());
  EXPECT_TRUE(despues.contains("hostssl    corvanelo    +corvanelo_usuarios    10.9.8.0/24    scram-sha-256\n"));
  EXPECT_EQ(Leer_Archivo(propio.Hba() + QStringLiteral(".anterior")), antes);
  EXPECT_EQ(Modo(propio.Hba()), Modo(propio.Hba() + QStringLiteral(".anterior")));
  EXPECT_EQ(QDir(QFileInfo(propio.Hba()).path())
                .entryList({QStringLiteral("pg_hba.conf.nuevo.*")}, QDir::Files | QDir::Hidden),
            QStringList());
  EXPECT_TRUE(Entra(propio, QStringLiteral("ana"), kClave));
}

// Without --red the script allows the private networks of this computer's
// own network cards (a card, or a bridge or VLAN over one), not those of
// containers or VPNs that merely have a route here, and says which they are
// and how to change them; the addresses it names for the other computers
// are those of the cards too. The cards and `ip` are stand-ins the test
// writes.
TEST_F(Red, TheDefaultNetworksAreThoseOfTheComputersOwnCards) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  const QString aqui = propio.Socket() + QStringLiteral("/tarjetas");
  for (const char* carpeta : {"sys/eth0/device", "sys/eth1/device", "sys/br0/brif/eth1", "sys/vlan10", "sys/docker0/brif",
                              "sys/veth1", "sys/tun0", "bin"})
    ASSERT_TRUE(QDir().mkpath(aqui + u'/' + QLatin1String(carpeta)));
  ASSERT_TRUE(QFile::link(QStringLiteral("../eth0"), aqui + QStringLiteral("/sys/vlan10/lower_eth0")));
  QFile puente(aqui + QStringLiteral("/sys/docker0/brif/veth1"));
  ASSERT_TRUE(puente.open(QIODevice::WriteOnly));
  puente.close();
  QFile ip(aqui + QStringLiteral("/bin/ip"));
  ASSERT_TRUE(ip.open(QIODevice::WriteOnly));
  ip.write("#!/bin/sh\n"
           "case \"$*\" in\n"
           "*route*) printf '%s\\n' '192.168.1.0/24 dev eth0 proto kernel scope link src 192.168.1.7' "
           "'10.20.0.0/16 dev br0 proto kernel scope link src 10.20.30.40' "
           "'172.17.0.0/16 dev docker0 proto kernel scope link src 172.17.0.1' "
           "'10.8.0.0/24 dev tun0 proto kernel scope link src 10.8.0.2' ;;\n"
           "*) printf '%s\\n' '2: eth0    inet 192.168.1.7/24 brd 192.168.1.255 scope global eth0\\       valid_lft' "
           "'5: br0    inet 10.20.30.40/16 scope global br0\\ x' "
           "'6: docker0    inet 172.17.0.1/16 scope global docker0\\ x' "
           "'7: tun0    inet 10.8.0.2/24 scope global tun0\\ x' "
           "'8: vlan10@eth0    inet 172.20.5.9/20 scope global vlan10\\ x' "
           "'9: eth1    inet 203.0.113.5/24 scope global eth1\\ x' ;;\n"
           "esac\n");
  ip.close();
  ASSERT_TRUE(ip.setPermissions(ip.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
  QString salida;
  ASSERT_EQ(propio.Preparar({QStringLiteral("ana")},
                            kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n", &salida,
                            QStringLiteral("export PATH='%1/bin':\"$PATH\" CORVANEL_SYS_NET='%1/sys'").arg(aqui)),
            0)
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("Se permiten las redes de las tarjetas de red de este equipo: "
                                             "192.168.1.0/24 (eth0), 10.20.0.0/16 (br0), 172.20.0.0/20 (vlan10).\n"
                                             "Para permitir otras (o solo algunas), vuelva a ejecutar este programa "
                                             "con --red RED")))
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("(192.168.1.7 10.20.30.40 172.20.5.9), puerto %1.").arg(propio.Puerto())))
      << salida.toStdString();
  const QByteArray reglas = Leer_Archivo(propio.Hba());
  for (const char* red : {"192.168.1.0/24", "10.20.0.0/16", "172.20.0.0/20"})
    EXPECT_TRUE(reglas.contains(QByteArray("+corvanelo_usuarios    ") + red + "    scram-sha-256\n"))
        << red << "\n" << reglas.toStdString();
  for (const char* red : {"172.17.0.0/16", "10.8.0.0/24", "203.0.113.0/24"})
    EXPECT_FALSE(reglas.contains(red)) << red;
}

// A session on `servidor`'s database "corvanelo" over TCP, encrypted, as
// `usuario` with `clave`, named `nombre`.
PGconn* Sesion_De(const ServidorPrueba& servidor, const QString& usuario, const QString& clave, const QString& nombre) {
  const QByteArray cadena = QStringLiteral("host=127.0.0.1 port=%1 dbname=corvanelo user=%2 password=%3 sslmode=require "
                                           "application_name=%4")
                                .arg(QString::number(servidor.Puerto()), usuario, Citado(clave), Citado(nombre))
                                .toUtf8();
  return PQconnectdb(cadena.constData());
}

// The program of computer `equipo` connected to `servidor`'s database
// "corvanelo" as "ana", named as the program names itself; `instalacion`,
// that computer's installation (none: a program of an earlier version).
PGconn* Programa_De(const ServidorPrueba& servidor, const QString& equipo, const QString& instalacion = {}) {
  return Sesion_De(servidor, QStringLiteral("ana"), kClave,
                   QStringLiteral("Corvanelo/%1/4242%2")
                       .arg(equipo, instalacion.isEmpty() ? QString() : u'/' + instalacion));
}

// An installation id that is not this computer's.
QString Otra_Instalacion() {
  return platform::InstallationId() == QStringLiteral("000000000000") ? QStringLiteral("000000000001")
                                                                      : QStringLiteral("000000000000");
}

// A program user cannot make up a computer: it writes no record itself (no
// INSERT, no UPDATE), and the script's function records the connection that
// calls it with what the server knows of it (its login, its process on the
// server), so a name set at will is still that user's connection, and
// counts as away only once that very connection ended (another bearing the
// name and holding the program's lock changes nothing). A user deletes only
// its own records; the administrator, acting as the database's owner,
// deletes them all. A table of sessions made by an earlier preparation
// (without the rule, or with the earlier one that let a user record itself
// under any name it set) gets today's when the script runs again: the
// records of the sessions connected then pass to their users, the others
// are away and the owner's to delete.
TEST_F(Red, AProgramUserCannotMakeUpAComputerAndRecordsOnlyItsOwnConnection) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  const QByteArray entrada = kClave.toUtf8() + "\n" + kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n";
  QString salida;
  ASSERT_EQ(propio.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("ana"),
                             QStringLiteral("beto")},
                            entrada, &salida),
            0)
      << salida.toStdString();
  const QString base = QStringLiteral("corvanelo");
  const auto sql = [&](const QString& texto) { return propio.Sql(texto, base); };
  const auto anotadas = [&] {
    return sql(QStringLiteral("SELECT string_agg(nombre || ' ' || coalesce(usuario, '-'), ',' ORDER BY nombre "
                              "COLLATE \"C\", usuario COLLATE \"C\") FROM corvanel.sesiones"));
  };
  const auto ausentes = [&] {
    return sql(QStringLiteral("SELECT coalesce(string_agg(nombre || ' ' || coalesce(usuario, '-'), ',' ORDER BY nombre "
                              "COLLATE \"C\", usuario COLLATE \"C\"), '') FROM corvanel.sesiones_ausentes()"));
  };
  // The rows a statement of `sesion` touched (a query's first value), or
  // its error's state.
  const auto ejecutar = [](PGconn* sesion, const char* texto) {
    PGresult* r = PQexec(sesion, texto);
    const ExecStatusType estado = PQresultStatus(r);
    const QString hecho = estado == PGRES_COMMAND_OK ? QString::fromLatin1(PQcmdTuples(r))
                          : estado == PGRES_TUPLES_OK ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                                      : QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    return hecho;
  };
  const char* anotarse = "SELECT corvanel.anotar_sesion()";
  PGconn* ana = Sesion_De(propio, QStringLiteral("ana"), kClave, QStringLiteral("Corvanelo/PC-A/1/0000000000a1"));
  PGconn* beto = Sesion_De(propio, QStringLiteral("beto"), kClave, QStringLiteral("Corvanelo/PC-B/2/0000000000b2"));
  ASSERT_EQ(PQstatus(ana), CONNECTION_OK) << PQerrorMessage(ana);
  ASSERT_EQ(PQstatus(beto), CONNECTION_OK) << PQerrorMessage(beto);

  // A phantom computer: the name a user sets, written straight in.
  EXPECT_EQ(ejecutar(ana, "SET application_name = 'Corvanelo/PC-CAJA/4242/0123456789ab'"), QString());
  for (const char* fantasma :
       {"INSERT INTO corvanel.sesiones (nombre) VALUES (current_setting('application_name'))",
        "INSERT INTO corvanel.sesiones (nombre) VALUES ('Corvanelo//4243/')",
        "INSERT INTO corvanel.sesiones (nombre, usuario) VALUES (current_setting('application_name'), 'beto')",
        "UPDATE corvanel.sesiones SET nombre = current_setting('application_name')"}) {
    SCOPED_TRACE(fantasma);
    EXPECT_EQ(ejecutar(ana, fantasma), QStringLiteral("42501"));
  }
  EXPECT_EQ(anotadas(), QString());
  // Through the function, the name is that connection's, of its user and
  // its process: present while it runs, away once it ended, whoever bears
  // the name meanwhile.
  EXPECT_EQ(ejecutar(ana, anotarse), QStringLiteral("t"));
  EXPECT_EQ(ejecutar(ana, anotarse), QStringLiteral("t"));  // once
  EXPECT_EQ(anotadas(), QStringLiteral("Corvanelo/PC-CAJA/4242/0123456789ab ana"));
  EXPECT_EQ(sql(QStringLiteral("SELECT proceso FROM corvanel.sesiones")), QString::number(PQbackendPID(ana)));
  EXPECT_EQ(ejecutar(ana, "SET application_name = 'otro programa'"), QString());
  EXPECT_EQ(ejecutar(ana, anotarse), QStringLiteral("f"));
  EXPECT_EQ(ausentes(), QString());
  EXPECT_EQ(ejecutar(beto, anotarse), QStringLiteral("t"));
  PQfinish(ana);
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return ausentes() == QStringLiteral("Corvanelo/PC-CAJA/4242/0123456789ab ana"); }, 10000))
      << ausentes().toStdString();
  EXPECT_EQ(ejecutar(beto, "SET application_name = 'Corvanelo/PC-CAJA/4242/0123456789ab'"), QString());
  EXPECT_EQ(ejecutar(beto, "SELECT pg_advisory_lock_shared(1131377270, 1)"), QString());
  EXPECT_EQ(ausentes(), QStringLiteral("Corvanelo/PC-CAJA/4242/0123456789ab ana"));
  // Nor does a user delete another's record, nor change any.
  EXPECT_EQ(ejecutar(beto, "DELETE FROM corvanel.sesiones WHERE usuario = 'ana'"), QStringLiteral("0"));
  EXPECT_EQ(ejecutar(beto, "UPDATE corvanel.sesiones SET usuario = 'beto'"), QStringLiteral("42501"));
  EXPECT_EQ(ejecutar(beto, "DELETE FROM corvanel.sesiones"), QStringLiteral("1"));
  EXPECT_EQ(anotadas(), QStringLiteral("Corvanelo/PC-CAJA/4242/0123456789ab ana"));
  PQfinish(beto);

  // Tables of earlier preparations, each with a record of a session
  // connected while the script runs again and one of a program gone.
  const QString anterior = QStringLiteral(
      "DROP SCHEMA corvanel CASCADE; CREATE SCHEMA corvanel; "
      "CREATE TABLE corvanel.sesiones (nombre text PRIMARY KEY, desde timestamptz NOT NULL DEFAULT now()); "
      "GRANT USAGE ON SCHEMA corvanel TO PUBLIC; GRANT SELECT, INSERT, DELETE ON corvanel.sesiones TO PUBLIC; "
      "ALTER SCHEMA corvanel OWNER TO corvanelo_dueno; ALTER TABLE corvanel.sesiones OWNER TO corvanelo_dueno; ");
  // (A record the superuser made is the superuser's where records had users.)
  const QString gone = QStringLiteral("Corvanelo/PC-D/4 ") + propio.Superusuario();
  for (const auto& [antes, ido] : std::initializer_list<std::pair<QString, QString>>{
           {anterior, QStringLiteral("Corvanelo/PC-D/4 -")},
           {anterior + QStringLiteral(
                       "ALTER TABLE corvanel.sesiones ADD COLUMN usuario text DEFAULT session_user; "
                       "CREATE POLICY leer ON corvanel.sesiones FOR SELECT USING (true); "
                       "CREATE POLICY anotar ON corvanel.sesiones FOR INSERT WITH CHECK (usuario = session_user AND "
                       "nombre = current_setting('application_name')); "
                       "COMMENT ON POLICY anotar ON corvanel.sesiones IS 'corvanel sesiones 2'; "
                       "CREATE POLICY borrar ON corvanel.sesiones FOR DELETE USING (usuario = session_user); "
                       "ALTER TABLE corvanel.sesiones ENABLE ROW LEVEL SECURITY; "),
            gone}}) {
    SCOPED_TRACE(antes.toStdString());
    ASSERT_FALSE(sql(antes).isNull());
    PGconn* viejo = Sesion_De(propio, QStringLiteral("ana"), kClave, QStringLiteral("Corvanelo/PC-V/5"));
    ASSERT_EQ(PQstatus(viejo), CONNECTION_OK) << PQerrorMessage(viejo);
    // As the program of its time recorded itself.
    EXPECT_EQ(ejecutar(viejo, "INSERT INTO corvanel.sesiones (nombre) VALUES (current_setting('application_name'))"),
              QStringLiteral("1"));
    ASSERT_FALSE(sql(QStringLiteral("INSERT INTO corvanel.sesiones (nombre) VALUES ('Corvanelo/PC-D/4')")).isNull());
    ASSERT_EQ(propio.Preparar({}, {}, &salida), 0) << salida.toStdString();
    EXPECT_EQ(ejecutar(viejo, "INSERT INTO corvanel.sesiones (nombre) VALUES ('Corvanelo/PC-E/6/0000000000e6')"),
              QStringLiteral("42501"));
    EXPECT_EQ(sql(QStringLiteral("SELECT usuario FROM corvanel.sesiones WHERE nombre = 'Corvanelo/PC-V/5'")),
              QStringLiteral("ana"));
    EXPECT_EQ(ejecutar(viejo, "SET application_name = 'Corvanelo/PC-V/5/0000000000a5'"), QString());
    EXPECT_EQ(ejecutar(viejo, anotarse), QStringLiteral("t"));
    EXPECT_EQ(ejecutar(viejo, "DELETE FROM corvanel.sesiones"), QStringLiteral("2"));
    EXPECT_EQ(anotadas(), ido);
    EXPECT_EQ(ausentes(), ido);
    EXPECT_EQ(ejecutar(viejo, anotarse), QStringLiteral("t"));
    PQfinish(viejo);
  }

  // The administrator, as the owner, clears every record.
  PGconn* administrador = Sesion_De(propio, QString::fromLatin1(Traspaso_Servidor::kAdministrador),
                                    prueba_red::kClaveAdministrador, QStringLiteral("psql"));
  ASSERT_EQ(PQstatus(administrador), CONNECTION_OK) << PQerrorMessage(administrador);
  EXPECT_EQ(ejecutar(administrador, "SET ROLE corvanelo_dueno"), QString());
  EXPECT_EQ(ejecutar(administrador, "DELETE FROM corvanel.sesiones"), QStringLiteral("2"));
  PQfinish(administrador);
  EXPECT_EQ(anotadas(), QString());
}

// Stopping sharing: refused, naming them, while the program of another
// computer has the database open, one that bears this computer's name
// included (told apart by its installation); then the rules of the office
// networks and the announcement go (the rules before stay beside them), and
// the database, its users and this computer's access stay, the program of
// this computer connected meanwhile included.
TEST_F(Red, TheScriptStopsSharingOnlyOnceNoOtherComputerIsConnectedAndKeepsThisOnesAccess) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  const QString servicios = propio.Socket() + QStringLiteral("/avahi");
  qputenv("CORVANEL_AVAHI_SERVICIOS", QFile::encodeName(servicios));
  const struct Quitar {
    ~Quitar() { qunsetenv("CORVANEL_AVAHI_SERVICIOS"); }
  } quitar;
  const QByteArray entrada = kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n";
  QString salida;
  const int preparado = propio.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("--red"),
                                         QStringLiteral("10.9.8.0/24"), QStringLiteral("ana")},
                                        entrada, &salida);
  ASSERT_EQ(preparado, 0) << salida.toStdString();
  ASSERT_FALSE(propio.Sql(QStringLiteral("CREATE TABLE guardada (n int); INSERT INTO guardada VALUES (7); GRANT "
                                         "SELECT ON guardada TO corvanelo_usuarios"),
                          QStringLiteral("corvanelo"))
                   .isNull());
  const QString servicio = servicios + QStringLiteral("/corvanelo.service");
  ASSERT_TRUE(QFile::exists(servicio));
  const QByteArray compartido = Leer_Archivo(propio.Hba());
  ASSERT_TRUE(compartido.contains("10.9.8.0/24"));
  PGconn* otro = Programa_De(propio, QStringLiteral("PC-B"), Otra_Instalacion());
  PGconn* este = Programa_De(propio, platform::ComputerName(), platform::InstallationId());
  ASSERT_EQ(PQstatus(otro), CONNECTION_OK) << PQerrorMessage(otro);
  ASSERT_EQ(PQstatus(este), CONNECTION_OK) << PQerrorMessage(este);
  const QStringList dejar{QStringLiteral("--dejar-de-compartir")};
  const auto ido = [&](PGconn* conexion) {
    const QString nombre = QString::fromUtf8(PQparameterStatus(conexion, "application_name"));
    PQfinish(conexion);
    return testing_support::WaitUntil([&] {
      return propio.Sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = '%1'")
                            .arg(nombre)) == QStringLiteral("0");
    });
  };
  EXPECT_NE(propio.Preparar(dejar, {}, &salida), 0);
  // Named as the program names it, with the address.
  const QString conectado = QStringLiteral(" (usuario ana, instalación ") + Otra_Instalacion() +
                            QStringLiteral(", conectado desde ");
  EXPECT_TRUE(salida.contains(QStringLiteral("\n    PC-B") + conectado)) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral(", dirección 127.0.0.1)\n"))) << salida.toStdString();
  EXPECT_FALSE(salida.contains(platform::ComputerName() + QStringLiteral(" ("))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("no se cambió nada"))) << salida.toStdString();
  EXPECT_EQ(Leer_Archivo(propio.Hba()), compartido);
  EXPECT_TRUE(QFile::exists(servicio));
  ASSERT_TRUE(ido(otro));
  // Another computer of this one's name, or this one's program of an
  // earlier version, which named no installation.
  PGconn* gemelo = Programa_De(propio, platform::ComputerName(), Otra_Instalacion());
  ASSERT_EQ(PQstatus(gemelo), CONNECTION_OK) << PQerrorMessage(gemelo);
  EXPECT_NE(propio.Preparar(dejar, {}, &salida), 0);
  EXPECT_TRUE(salida.contains(QStringLiteral("\n    ") + platform::ComputerName() + conectado)) << salida.toStdString();
  EXPECT_EQ(Leer_Archivo(propio.Hba()), compartido);
  ASSERT_TRUE(ido(gemelo));
  ASSERT_EQ(propio.Preparar(dejar, {}, &salida), 0) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("No usar en red"))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("10.9.8.0/24"))) << salida.toStdString();
  const QByteArray ahora = Leer_Archivo(propio.Hba());
  EXPECT_FALSE(ahora.contains("10.9.8.0/24")) << ahora.toStdString();
  EXPECT_TRUE(ahora.contains("hostssl    corvanelo    +corvanelo_usuarios    127.0.0.1/32    scram-sha-256\n"));
  EXPECT_TRUE(ahora.contains("local    corvanelo    +corvanelo_usuarios    scram-sha-256\n"));
  EXPECT_EQ(Leer_Archivo(propio.Hba() + QStringLiteral(".anterior")), compartido);
  EXPECT_EQ(Modo(propio.Hba()), Modo(propio.Hba() + QStringLiteral(".anterior")));
  EXPECT_FALSE(QFile::exists(servicio));
  // This computer's program works on, and the database is whole.
  PGresult* fila = PQexec(este, "SELECT n FROM guardada");
  EXPECT_EQ(PQresultStatus(fila), PGRES_TUPLES_OK) << PQerrorMessage(este);
  EXPECT_EQ(QString::fromLatin1(PQgetvalue(fila, 0, 0)), QStringLiteral("7"));
  PQclear(fila);
  PQfinish(este);
  EXPECT_TRUE(Entra(propio, QStringLiteral("ana"), kClave));
  // Nothing more to take away: run again, it says so.
  ASSERT_EQ(propio.Preparar(dejar, {}, &salida), 0) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("no tenía reglas para otras redes"))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("no estaba anunciado"))) << salida.toStdString();
}

// Run again for a new user once the database was moved to the server, the
// script does not tell to move it again.
TEST_F(Red, TheScriptRunForANewUserOnceTheDatabaseIsThereDoesNotAskToMoveItAgain) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  QString salida;
  const QByteArray entrada = kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n";
  ASSERT_EQ(propio.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("ana")}, entrada,
                            &salida),
            0)
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("pasa a él la base de datos de este equipo"))) << salida.toStdString();
  // The wizard moved the database.
  ASSERT_FALSE(propio.Sql(QStringLiteral("CREATE TABLE valores_configuracion (nombre_valor text)"),
                          QStringLiteral("corvanelo"))
                   .isNull());
  ASSERT_EQ(propio.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("beto")},
                            kClave.toUtf8() + "\n", &salida),
            0)
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("Usuarios nuevos del programa (grupo corvanelo_usuarios): beto")))
      << salida.toStdString();
  EXPECT_FALSE(salida.contains(QStringLiteral("pasa a él la base de datos"))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("ya está en el servidor: no hace falta volver"))) << salida.toStdString();
}

// Stopping sharing after a server restart, when programs recorded as open
// on other computers have not connected since: refused, naming those
// computers and saying how to go on; with --forzar it goes on and deletes
// their records. This computer's are never named, and a computer connected
// is refused even with --forzar. This computer's are told by its
// installation: those of another computer of this one's name, or without
// an installation (an earlier version's), are named and deleted too. Each
// program is named as the program names it (computer, user, installation,
// since when), the one connected with its address too: two of one
// computer's name are two, and a record whose name is not the program's is
// named as it stands.
TEST_F(Red, TheScriptStopsSharingDespiteProgramsNotBackOnlyWhenForcedAndForgetsTheirRecords) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  QString salida;
  EXPECT_NE(propio.Preparar({QStringLiteral("--forzar")}, {}, &salida), 0);
  EXPECT_TRUE(salida.contains(QStringLiteral("--forzar solo va con --dejar-de-compartir"))) << salida.toStdString();
  const QByteArray entrada = kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n";
  ASSERT_EQ(propio.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("--red"),
                             QStringLiteral("10.9.8.0/24"), QStringLiteral("ana")},
                            entrada, &salida),
            0)
      << salida.toStdString();
  const QString aqui =
      QStringLiteral("Corvanelo/%1/4242/%2").arg(platform::ComputerName(), platform::InstallationId());
  const auto anotadas = [&] {
    return propio.Sql(QStringLiteral("SELECT string_agg(nombre, ',' ORDER BY nombre COLLATE \"C\") FROM corvanel.sesiones"),
                      QStringLiteral("corvanelo"));
  };
  ASSERT_FALSE(
      propio
          .Sql(QStringLiteral("INSERT INTO corvanel.sesiones (nombre, usuario) VALUES ('Corvanelo/PC-C/4242', 'ana'), "
                              "('Corvanelo/PC-C/4343', NULL), ('Corvanelo/PC-D/1', 'ana'), ('%1', 'ana'), "
                              "('Corvanelo/%2/4242/%3', 'ana'), ('Corvanelo/%2/4343', 'ana'), "
                              "('Corvanelo//4242/%3', 'ana'), ('Corvanelo//4243/', 'ana')")
                   .arg(aqui, platform::ComputerName(), Otra_Instalacion()),
               QStringLiteral("corvanelo"))
          .isNull());
  const QString todas = anotadas();
  ASSERT_EQ(todas.count(u','), 7) << todas.toStdString();
  // Since when, as the lists say it.
  const QString desde = QStringLiteral("(las \\d\\d:\\d\\d|el \\d\\d/\\d\\d/\\d\\d a las \\d\\d:\\d\\d)");
  const auto lineas = [](const QString& texto, const QString& patron) {
    return texto.count(QRegularExpression(QStringLiteral("\\n    ") + patron + u'\n'));
  };
  const QByteArray compartido = Leer_Archivo(propio.Hba());
  const QStringList dejar{QStringLiteral("--dejar-de-compartir")},
      forzando{QStringLiteral("--dejar-de-compartir"), QStringLiteral("--forzar")};

  // A computer may name itself with nothing: it is named all the same.
  PGconn* otro = Programa_De(propio, QStringLiteral("PC-B"));
  ASSERT_EQ(PQstatus(otro), CONNECTION_OK) << PQerrorMessage(otro);
  PGconn* sin_nombre = Programa_De(propio, QString(), Otra_Instalacion());
  ASSERT_EQ(PQstatus(sin_nombre), CONNECTION_OK) << PQerrorMessage(sin_nombre);
  EXPECT_NE(propio.Preparar(forzando, {}, &salida), 0);
  EXPECT_EQ(lineas(salida, QStringLiteral("PC-B \\(usuario ana, instalación desconocida, conectado desde ") + desde +
                               QStringLiteral(", dirección 127\\.0\\.0\\.1\\)")),
            1)
      << salida.toStdString();
  EXPECT_EQ(lineas(salida, QStringLiteral("\\(sin nombre\\) \\(usuario ana, instalación ") + Otra_Instalacion() +
                               QStringLiteral(", conectado desde ") + desde +
                               QStringLiteral(", dirección 127\\.0\\.0\\.1\\)")),
            1)
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("no se cambió nada"))) << salida.toStdString();
  PQfinish(otro);
  PQfinish(sin_nombre);
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    return propio.Sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE "
                                     "'Corvanelo/%'")) == QStringLiteral("0");
  }));

  EXPECT_NE(propio.Preparar(dejar, {}, &salida), 0);
  EXPECT_TRUE(salida.contains(QStringLiteral("no volvió a conectarse"))) << salida.toStdString();
  // Each program away once, as the program names it.
  const QString abierto = QStringLiteral(", programa abierto desde ") + desde + QStringLiteral("\\)");
  const QString otra = Otra_Instalacion(), este = QRegularExpression::escape(platform::ComputerName());
  const QStringList ausentes{
      QStringLiteral("PC-C \\(usuario ana, instalación desconocida") + abierto,
      QStringLiteral("PC-C \\(usuario desconocido, instalación desconocida") + abierto,
      QStringLiteral("PC-D \\(usuario ana, instalación desconocida") + abierto,
      este + QStringLiteral(" \\(usuario ana, instalación ") + otra + abierto,
      este + QStringLiteral(" \\(usuario ana, instalación desconocida") + abierto,
      QStringLiteral("\\(sin nombre\\) \\(usuario ana, instalación ") + otra + abierto,
      QStringLiteral("Corvanelo//4243/ \\(usuario ana, instalación desconocida") + abierto};
  for (const QString& ausente : ausentes) EXPECT_EQ(lineas(salida, ausente), 1) << ausente.toStdString() << salida.toStdString();
  EXPECT_EQ(salida.count(QStringLiteral("programa abierto desde")), ausentes.size()) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("con --forzar. No se cambió nada."))) << salida.toStdString();
  EXPECT_EQ(Leer_Archivo(propio.Hba()), compartido);
  EXPECT_EQ(anotadas(), todas);

  ASSERT_EQ(propio.Preparar(forzando, {}, &salida), 0) << salida.toStdString();
  const QString borrados = salida.section(QStringLiteral("Se borró que el programa seguía abierto en:"), 1);
  for (const QString& ausente : ausentes) EXPECT_EQ(lineas(borrados, ausente), 1) << ausente.toStdString() << salida.toStdString();
  EXPECT_FALSE(Leer_Archivo(propio.Hba()).contains("10.9.8.0/24"));
  EXPECT_EQ(anotadas(), aqui);
}

// On a computer without a machine id, the program keeps a random
// installation id in its settings; the script takes this computer's
// programs by that id as the program does: neither a program connected nor
// one recorded and not back is another computer's.
TEST_F(Red, WithoutAMachineIdTheScriptKnowsThisComputersProgramsByTheIdTheProgramKept) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  const QByteArray entrada = kClave.toUtf8() + "\n" + prueba_red::kClaveAdministrador.toUtf8() + "\n";
  QString salida;
  ASSERT_EQ(propio.Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("ana")}, entrada,
                            &salida),
            0)
      << salida.toStdString();
  qputenv("CORVANEL_ARCHIVOS_ID_MAQUINA", "");
  const struct Quitar {
    ~Quitar() { qunsetenv("CORVANEL_ARCHIVOS_ID_MAQUINA"); }
  } quitar;
  const QString guardado = QStringLiteral("0a1b2c3d4e5f");
  vb::SaveSetting(QStringLiteral("Equipo"), QStringLiteral("Id_Instalacion"), guardado);
  vb::FlushSettings();
  // The script runs as the server's user here: it reads the settings file
  // the program wrote where that user may (as the superuser, through sudo,
  // it reads it where it is).
  const QString configuracion = propio.Socket() + QStringLiteral("/configuracion");
  const QString ajustes = configuracion + QStringLiteral("/Corvanelo/Corvanelo.ini");
  ASSERT_TRUE(QDir().mkpath(configuracion + QStringLiteral("/Corvanelo")));
  ASSERT_TRUE(QFile::copy(vb::SettingsFilePath(), ajustes));
  ASSERT_TRUE(QFile::setPermissions(ajustes, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  const QByteArray configuracion_antes = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuracion));
  const struct Devolver {
    QByteArray antes;
    ~Devolver() { qputenv("XDG_CONFIG_HOME", antes); }
  } devolver{configuracion_antes};
  ASSERT_FALSE(propio
                   .Sql(QStringLiteral("INSERT INTO corvanel.sesiones (nombre) VALUES ('Corvanelo/%1/4343/%2')")
                            .arg(platform::ComputerName(), guardado),
                        QStringLiteral("corvanelo"))
                   .isNull());
  PGconn* este = Programa_De(propio, platform::ComputerName(), guardado);
  ASSERT_EQ(PQstatus(este), CONNECTION_OK) << PQerrorMessage(este);
  EXPECT_EQ(propio.Preparar({QStringLiteral("--dejar-de-compartir")}, {}, &salida), 0) << salida.toStdString();
  PQfinish(este);
}

// A server of its own whose certificate the test changes: "ana" on its
// database "postgres", with a table of hers.
TEST_F(Red, AChangedCertificateIsRefusedUntilTheWizardChecksTheServerAgain) {
  ServidorPrueba otro;
  ASSERT_TRUE(otro.Listo()) << otro.Error().toStdString();
  ASSERT_FALSE(otro.Sql(QStringLiteral("CREATE ROLE ana LOGIN PASSWORD 'clave de ana'; CREATE TABLE prueba (n INTEGER); "
                                       "GRANT SELECT, INSERT ON prueba TO ana;") +
                        dao::ServerPreparationScript())
                   .isNull());
  Datos datos = Ana();
  datos.puerto = otro.Puerto();
  datos.base = QStringLiteral("postgres");
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(datos, QStringLiteral("clave de ana")));
  const QString maquina = QStringLiteral("127.0.0.1");
  const QString primera = otro.Huella(otro.Certificado());
  // The first certificate of a server is shown with its fingerprint and
  // taken only when the user says so.
  vb::DeleteSetting(QStringLiteral("Certificados_Red"));
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), QString());
  {
    const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos);
    EXPECT_EQ(prueba.resultado, Resultado::Certificado_Nuevo);
    EXPECT_EQ(prueba.certificado, primera);
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, Conexion_Servidor::Huella_En_Lineas(primera), vb::vbNo)
        .Expect(DialogKind::MessageBox, Conexion_Servidor::Huella_En_Lineas(primera), vb::vbYes);
    EXPECT_FALSE(Conexion_Servidor::Aceptar_Certificado(datos, prueba));
    EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), QString());
    EXPECT_TRUE(Conexion_Servidor::Aceptar_Certificado(datos, prueba));
  }
  // Taken, it is recorded once a connection with it is whole.
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), QString());
  EXPECT_EQ(Conexion_Servidor::Probar(datos, QString(), Conexion_Servidor::kSegundosPrueba, primera).resultado,
            Resultado::Conectada);
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), primera);

  struct Restaurar {
    dao::CertificateCheck anterior = dao::SetCertificateCheck(&Conexion_Servidor::Comprobar_Certificado);
    ~Restaurar() { dao::SetCertificateCheck(anterior); }
  } restaurar;
  dao::Database base = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
  base.Execute(QStringLiteral("INSERT INTO prueba (n) VALUES (1)"));

  // The server shows another certificate (as another machine taking its
  // place would).
  ASSERT_TRUE(otro.Nuevo_Certificado(QStringLiteral("otro")));
  ASSERT_FALSE(otro.Sql(QStringLiteral("ALTER SYSTEM SET ssl_cert_file = '%1';\nALTER SYSTEM SET ssl_key_file = '%2';")
                            .arg(otro.Certificado(QStringLiteral("otro")), otro.Clave_Certificado(QStringLiteral("otro"))))
                   .isNull());
  ASSERT_TRUE(otro.Recargar());
  const QString segunda = otro.Huella(otro.Certificado(QStringLiteral("otro")));
  const QString mensaje = QStringLiteral(
      "El certificado del servidor de datos de la máquina 127.0.0.1 cambió desde que se configuró la conexión. Si el "
      "servidor se reinstaló o cambió su certificado, vuelva a ejecutar el asistente de configuración de red; si no, "
      "avise al administrador: otra máquina podría estar haciéndose pasar por el servidor.");
  const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos);
  EXPECT_EQ(prueba.resultado, Resultado::Certificado_Cambiado);
  EXPECT_EQ(prueba.detalle, mensaje);
  EXPECT_EQ(prueba.certificado, segunda);
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), primera);
  // A new connection of the database layer, and the open one made again
  // after it was lost, are refused: the write is not made.
  EXPECT_EQ(testing_support::ErrorOf(
                [&] { dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos)); }),
            dao::server_error::CertificateChanged);
  const auto terminarSesion = [&] {
    otro.Sql(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE usename = 'ana'"));
  };
  terminarSesion();
  EXPECT_EQ(testing_support::ErrorOf([&] { base.Execute(QStringLiteral("INSERT INTO prueba (n) VALUES (2)")); }),
            dao::server_error::CertificateChanged);
  EXPECT_EQ(otro.Sql(QStringLiteral("SELECT string_agg(n::text, ',') FROM prueba")), QStringLiteral("1"));
  {
    // In the middle of the work the window says so with Salir alone, and
    // the program ends.
    struct Manejador {
      dao::ConnectionTroubleHandler anterior = dao::SetConnectionTroubleHandler(&MRed::Problema_Conexion);
      ~Manejador() { dao::SetConnectionTroubleHandler(anterior); }
    } manejador;
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kCertificadoCambiadoEnUso, maquina, "cmdSalir"}});
    EXPECT_THROW(base.Execute(QStringLiteral("INSERT INTO prueba (n) VALUES (3)")), prueba_bases::Programa_Terminado);
    EXPECT_EQ(respuestas.Pendientes(), 0);
    ASSERT_EQ(respuestas.Mensajes().size(), 1);
    EXPECT_TRUE(respuestas.Mensajes().front().startsWith(mensaje)) << respuestas.Mensajes().front().toStdString();
  }
  base.Close();
  EXPECT_EQ(otro.Sql(QStringLiteral("SELECT string_agg(n::text, ',') FROM prueba")), QStringLiteral("1"));

  // At the start: the window offers no Reintentar, which would meet the
  // same certificate; once the wizard checked the server again (through
  // Configurar...) and the user, shown both fingerprints, took the new one,
  // it is the recorded one and the start goes on.
  Conexion_Servidor::Guardar(datos);
  bool sin_reintentar = false;
  ventana_red::Respuestas respuestas({{frmErrorDeRed::kCertificadoCambiado, maquina, "arreglar"}}, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* ventana = qobject_cast<frmErrorDeRed*>(w); ventana && ventana->isVisible())
        sin_reintentar = !ventana->cmdReintentar->isVisible() && ventana->cmdConfigurar->isVisible();
    const Conexion_Servidor::Prueba otra = Conexion_Servidor::Probar(datos);
    EXPECT_EQ(otra.resultado, Resultado::Certificado_Cambiado);
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("Huella SHA-256 registrada:\r\n") + Conexion_Servidor::Huella_En_Lineas(primera) +
                                         QStringLiteral("\r\n\r\nHuella SHA-256 que muestra ahora:\r\n") +
                                         Conexion_Servidor::Huella_En_Lineas(segunda),
             vb::vbYes);
    EXPECT_TRUE(Conexion_Servidor::Aceptar_Certificado(datos, otra));
    EXPECT_EQ(Conexion_Servidor::Probar(datos, QString(), Conexion_Servidor::kSegundosPrueba, otra.certificado).resultado,
              Resultado::Conectada);
  });
  EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_TRUE(sin_reintentar);
  ASSERT_FALSE(respuestas.Mensajes().isEmpty());
  EXPECT_TRUE(respuestas.Mensajes().front().startsWith(mensaje));
  EXPECT_EQ(Conexion_Servidor::Certificado_Guardado(datos), segunda);
  EXPECT_EQ(Conexion_Servidor::Activa(), std::optional<Datos>(datos));
}

// ---- The connection.

TEST_F(Red, AConnectionTellsApartNoAnswerRefusalAndMissingDatabase) {
  struct Caso {
    const char* que;
    std::function<void(Datos&)> cambio;
    QString clave;
    Resultado resultado;
  };
  const Caso casos[] = {
      {"connected", [](Datos&) {}, kClave, Resultado::Conectada},
      {"wrong password", [](Datos&) {}, QStringLiteral("otra"), Resultado::Acceso_Rechazado},
      {"no password at all", [](Datos&) {}, QString(), Resultado::Acceso_Rechazado},
      {"unknown user", [](Datos& d) { d.usuario = QStringLiteral("nadie"); }, kClave, Resultado::Acceso_Rechazado},
      {"no such database", [](Datos& d) { d.base = QStringLiteral("otra_base"); }, kClave, Resultado::Sin_Base},
      {"nothing on that port", [](Datos& d) { d.puerto = testing_support::Puerto_Cerrado(); }, kClave,
       Resultado::Sin_Respuesta},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Datos datos = Ana();
    c.cambio(datos);
    const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos, c.clave);
    EXPECT_EQ(prueba.resultado, c.resultado) << prueba.detalle.toStdString();
    if (!c.clave.isEmpty()) { EXPECT_FALSE(prueba.detalle.contains(c.clave)); }
  }
}

// Each window gives its own advice: only the network-error window has
// "Reintentar" and "Configurar..."; the wizard tests again itself; the
// backup window sends the user to the wizard in the settings window.
TEST_F(Red, EachFailureSaysWhatToDoInTheWindowThatTellsIt) {
  using Conexion_Servidor::Ventana;
  struct Caso {
    Resultado resultado;
    const char* comienzo;
  };
  const Caso casos[] = {
      {Resultado::Sin_Respuesta, "El servidor de bases de datos de la máquina establo no responde.\r\nCompruebe que "
                                 "esa máquina"},
      {Resultado::Acceso_Rechazado, "El servidor de bases de datos de la máquina establo rechazó el usuario o la "
                                    "contraseña.\r\n"},
      {Resultado::Sin_Base, "El servidor de bases de datos de la máquina establo no tiene la base de datos indicada o no la abre a "
                            "este usuario desde este equipo.\r\n"},
      {Resultado::Sin_Cifrado, "El servidor de bases de datos de la máquina establo no cifra las conexiones.\r\n"},
  };
  struct Consejo {
    Ventana ventana;
    const char* que;
    bool botones;        // names the error window's buttons
    const char* propio;  // what only this window's advice says
  };
  const Consejo consejos[] = {
      {Ventana::Error_De_Red, "error window", true, "Configurar..."},
      {Ventana::Asistente, "wizard", false, "vuelva a probar"},
      {Ventana::Copia, "backup window", false, "Archivo › Configuración › \"Configurar uso en red...\""},
  };
  for (const Consejo& consejo : consejos) {
    EXPECT_EQ(Conexion_Servidor::Explicacion(Resultado::Conectada, QStringLiteral("establo"), consejo.ventana),
              QString());
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(consejo.que) + " " + c.comienzo);
      const QString texto = Conexion_Servidor::Explicacion(c.resultado, QStringLiteral("establo"), consejo.ventana);
      EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.comienzo))) << texto.toStdString();
      EXPECT_EQ(texto.contains(QStringLiteral("Configurar...")), consejo.botones) << texto.toStdString();
      if (!consejo.botones) { EXPECT_FALSE(texto.contains(QStringLiteral("Reintentar"))) << texto.toStdString(); }
      EXPECT_TRUE(texto.contains(QString::fromUtf8(consejo.propio))) << texto.toStdString();
    }
  }
  // The error window's own advice when the server no longer shares its database.
  EXPECT_TRUE(Conexion_Servidor::Explicacion(Resultado::Acceso_Rechazado, QStringLiteral("establo"),
                                             Ventana::Error_De_Red)
                  .contains(QStringLiteral("\"No usar en red\"")));
}

TEST_F(Red, ValuesOfTheConnectionAreQuotedAndAddNoOptions) {
  Datos datos = Ana();
  datos.usuario = QStringLiteral("ana' sslmode='disable");
  const QString cadena = Conexion_Servidor::Cadena_Conexion(datos);
  EXPECT_TRUE(cadena.contains(QStringLiteral("user='ana\\' sslmode=\\'disable'"))) << cadena.toStdString();
  EXPECT_EQ(Conexion_Servidor::Probar(datos, kClave).resultado, Resultado::Acceso_Rechazado);
}

TEST_F(Red, ThePasswordGoesToTheUsersOwnFileOnlyAndIsReplacedThere) {
  Datos otra = Ana();
  otra.servidor = QStringLiteral("otro:servidor");
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(otra, QStringLiteral("x")));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), QStringLiteral("primera")));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  EXPECT_EQ(Modo(pgpass_), 0600u);
  QFile archivo(pgpass_);
  ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
  const QStringList lineas = QString::fromUtf8(archivo.readAll()).split(u'\n', Qt::SkipEmptyParts);
  const QString puerto = QString::number(servidor_->Puerto());
  EXPECT_EQ(lineas, (QStringList{QStringLiteral("otro\\:servidor:") + puerto + QStringLiteral(":corvanelo:ana:x"),
                                 QStringLiteral("127.0.0.1:") + puerto +
                                     QStringLiteral(":corvanelo:ana:Vaca 'lechera' \\\\ 1")}));
  // The server's client library reads it: no password typed.
  EXPECT_EQ(Conexion_Servidor::Probar(Ana()).resultado, Resultado::Conectada);
  // A file open to others is closed before a password is written to it.
  ASSERT_TRUE(QFile::setPermissions(pgpass_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  EXPECT_EQ(Modo(pgpass_), 0600u);
  // The settings hold the connection, never the password.
  Conexion_Servidor::Guardar(Ana());
  EXPECT_EQ(Conexion_Servidor::Leer(), Ana());
  for (const auto& [clave, valor] : vb::GetAllSettings(QStringLiteral("Red")))
    EXPECT_FALSE(valor.contains(QStringLiteral("lechera"))) << clave.toStdString();
}

TEST_F(Red, AStoredPortOutOfRangeGivesTheDefault) {
  for (const char* puerto : {"0", "70000", "x", "-5"}) {
    vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Puerto"), QString::fromLatin1(puerto));
    EXPECT_EQ(Conexion_Servidor::Leer().puerto, Conexion_Servidor::kPuertoPredeterminado) << puerto;
  }
  EXPECT_EQ(Conexion_Servidor::Leer().base, QStringLiteral("corvanelo"));
}

// ---- The check at start.

TEST_F(Red, AReachableServerIsTakenWithoutAWindowAndTheDataFolderStaysLocal) {
  Conexion_Servidor::Guardar(Ana());
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  ASSERT_TRUE(Conexion_Servidor::Activa().has_value());
  EXPECT_EQ(*Conexion_Servidor::Activa(), Ana());
}

TEST_F(Red, EachFailureShowsItsMessageAndRetryTriesAgain) {
  struct Caso {
    const char* que;
    std::function<void(Datos&)> cambio;
    long mensaje;
  };
  const Caso casos[] = {
      {"refused", [](Datos& d) { d.usuario = QStringLiteral("nadie"); }, 6},
      {"no database", [](Datos& d) { d.base = QStringLiteral("otra_base"); }, 3},
      {"no answer", [](Datos& d) { d.puerto = testing_support::Puerto_Cerrado(); }, 4},
  };
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Datos mala = Ana();
    c.cambio(mala);
    Conexion_Servidor::Guardar(mala);
    ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(mala, kClave));
    // Retry with the connection still wrong, then as it should be.
    ventana_red::Respuestas respuestas({{c.mensaje, QStringLiteral("127.0.0.1"), "cmdReintentar"},
                                        {c.mensaje, QStringLiteral("127.0.0.1"), "arreglar"}},
                                       [] { Conexion_Servidor::Guardar(Ana()); });
    EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
    EXPECT_EQ(respuestas.Pendientes(), 0);
    EXPECT_EQ(Conexion_Servidor::Activa(), std::optional<Datos>(Ana()));
    Conexion_Servidor::Fijar_Activa(std::nullopt);
  }
}

// A server that no longer shares the program's database with this computer
// is said so at the start, with what to do, as the program says it once
// another computer left network use ("No usar en red"): whether the right
// to connect was taken (leaving network use takes it) or no rule of the
// server lets this computer in any more (the set-up script's
// --dejar-de-compartir takes the office networks' rules out), never that
// the server lacks the database and should have it moved there.
// "Reintentar" once it shares it again goes on.
TEST_F(Red, AServerThatNoLongerSharesTheDatabaseIsSaidSoAtTheStart) {
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  Conexion_Servidor::Guardar(Ana());
  // This computer worked on it.
  ASSERT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  Conexion_Servidor::Fijar_Activa(std::nullopt);
  const QByteArray reglas = Leer_Archivo(servidor_->Hba());
  const QByteArray regla = "hostssl    corvanelo    +corvanelo_usuarios    127.0.0.1/32    scram-sha-256\n";
  ASSERT_TRUE(reglas.contains(regla));
  const auto escribir_reglas = [](const QByteArray& texto) {
    QFile archivo(servidor_->Hba());
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(texto) == texto.size() &&
           archivo.flush() && servidor_->Recargar();
  };
  struct Caso {
    const char* que;
    std::function<bool()> quitar, devolver;
  };
  const Caso casos[] = {
      {"its right to connect taken",
       [] {
         return !servidor_->Sql(QStringLiteral("REVOKE CONNECT ON DATABASE corvanelo FROM corvanelo_usuarios"))
                     .isNull();
       },
       [] {
         return !servidor_->Sql(QStringLiteral("GRANT CONNECT ON DATABASE corvanelo TO corvanelo_usuarios")).isNull();
       }},
      {"no rule for this computer", [&] { return escribir_reglas(QByteArray(reglas).replace(regla, "")); },
       [&] { return escribir_reglas(reglas); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    ASSERT_TRUE(c.quitar());
    bool devuelta = false;
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kNoCompartida, QStringLiteral("127.0.0.1"), "arreglar"}},
                                       [&] { devuelta = c.devolver(); });
    EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
    EXPECT_EQ(respuestas.Pendientes(), 0);
    ASSERT_TRUE(devuelta);
    ASSERT_EQ(respuestas.Mensajes().size(), 1);
    const QString mensaje = respuestas.Mensajes().front();
    EXPECT_TRUE(mensaje.startsWith(
        dao::NoLongerSharedText(QStringLiteral("la máquina 127.0.0.1"), QStringLiteral("corvanelo")) +
        QStringLiteral("\r\nPara seguir trabajando en red, pida a quien administra el servidor que vuelva a "
                       "compartirla y pulse Reintentar; para trabajar sólo en este equipo, elija \"No usar en "
                       "red\" con Configurar...")))
        << mensaje.toStdString();
    EXPECT_FALSE(mensaje.contains(QStringLiteral("no tiene la base de datos"))) << mensaje.toStdString();
    EXPECT_EQ(Conexion_Servidor::Activa(), std::optional<Datos>(Ana()));
    Conexion_Servidor::Fijar_Activa(std::nullopt);
  }
}

// A server that asks for the password without encryption (its rules say
// "password", or "md5"), or, encrypted, lets the user in with no login
// bound to the link ("trust"), gets none: the wizard's check, the start and
// the database layer say what it asked for and that it was refused, not
// that it does not answer.
TEST_F(Red, AServerThatAsksForThePasswordInClearIsSaidSo) {
  ServidorPrueba propio;
  ASSERT_TRUE(propio.Listo()) << propio.Error().toStdString();
  // (Kept as an MD5 digest: a SCRAM verifier would have the server ask for
  // SCRAM under "md5".)
  ASSERT_FALSE(
      propio.Sql(QStringLiteral("SET password_encryption = 'md5'; CREATE ROLE ana LOGIN PASSWORD 'clave de ana'"))
          .isNull());
  const QByteArray reglas = Leer_Archivo(propio.Hba());
  Datos datos = Ana();
  datos.puerto = propio.Puerto();
  datos.base = QStringLiteral("postgres");
  Conexion_Servidor::Guardar_Certificado(propio.Huella(propio.Certificado()));
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(datos, QStringLiteral("clave de ana")));
  const struct {
    const char* metodo;
    Resultado resultado;
    long ventana;
    int error;
    const char* dicho;
  } casos[] = {
      {"password", Resultado::Contrasena_Sin_Cifrar, frmErrorDeRed::kContrasenaSinCifrar,
       dao::server_error::PasswordAskedInClear, "pidió la contraseña sin cifrar, y no se le envió.\r\n"},
      {"md5", Resultado::Contrasena_Sin_Cifrar, frmErrorDeRed::kContrasenaSinCifrar,
       dao::server_error::PasswordAskedInClear, "pidió la contraseña sin cifrar, y no se le envió.\r\n"},
      {"trust", Resultado::Sin_Vinculo, frmErrorDeRed::kSinVinculo, dao::server_error::LoginNotBound,
       "pidió la contraseña sin atarla a la conexión cifrada, y no se le envió.\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.metodo);
    QFile archivo(propio.Hba());
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write("local all all trust\nhostssl all all 127.0.0.1/32 " + QByteArray(c.metodo) + "\n" + reglas);
    archivo.close();
    ASSERT_TRUE(propio.Recargar());
    const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos);
    EXPECT_EQ(prueba.resultado, c.resultado) << prueba.detalle.toStdString();
    EXPECT_FALSE(prueba.detalle.contains(QStringLiteral("clave de ana")));
    const QString texto =
        Conexion_Servidor::Explicacion(prueba.resultado, datos.servidor, Conexion_Servidor::Ventana::Asistente);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("El servidor de bases de datos de la máquina 127.0.0.1 ") +
                                 QString::fromUtf8(c.dicho)))
        << texto.toStdString();
    Conexion_Servidor::Guardar(datos);
    ventana_red::Respuestas respuestas({{c.ventana, QStringLiteral("127.0.0.1"), "cmdSalir"}});
    EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(respuestas.Pendientes(), 0);
    // In the middle of the work, a connection made again says so too.
    EXPECT_EQ(testing_support::ErrorOf([&] {
                dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
              }),
              c.error);
  }
}

// The session's connection fails under it: the network-error window says
// what happened with only Reintentar and Salir, and the work goes on after
// Reintentar.
TEST_F(Red, ALostOrHeldServerShowsTheWindowAndRetryGoesOnWhereTheUserWas) {
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  const dao::ServerAddress direccion = Conexion_Servidor::Direccion(Ana());
  struct Restaurar {
    dao::ConnectionTroubleHandler anterior = dao::SetConnectionTroubleHandler(&MRed::Problema_Conexion);
    ~Restaurar() { dao::SetConnectionTroubleHandler(anterior); }
  } restaurar;
  dao::Database base = dao::DefaultWorkspace().OpenServerDatabase(direccion);
  // The program's users change rows only: the table is made by the server's
  // administrator.
  servidor_->Sql(QStringLiteral("DROP TABLE IF EXISTS prueba_red; CREATE TABLE prueba_red (n INTEGER); "
                                "GRANT SELECT, INSERT, UPDATE, DELETE ON prueba_red TO corvanelo_usuarios"),
                 QStringLiteral("corvanelo"));
  const auto terminarSesion = [&] {
    servidor_->Sql(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE usename = 'ana' "
                                  "AND pid <> pg_backend_pid()"));
  };
  const auto servidorAtiende = [](bool atiende) {
    servidor_->Sql(QStringLiteral("ALTER DATABASE corvanelo ALLOW_CONNECTIONS %1").arg(atiende ? "true" : "false"));
  };
  const QString maquina = QStringLiteral("127.0.0.1");
  {
    // Lost, and the server does not answer yet: the statement waits for
    // Reintentar and goes through once the server is back.
    terminarSesion();
    servidorAtiende(false);
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kConexionPerdida, maquina, "cmdReintentar"},
                                        {frmErrorDeRed::kConexionPerdida, maquina, "arreglar"}},
                                       [&] { servidorAtiende(true); });
    EXPECT_EQ(base.Execute(QStringLiteral("INSERT INTO prueba_red (n) VALUES (1)")), 1);
    EXPECT_EQ(respuestas.Pendientes(), 0);
    ASSERT_FALSE(respuestas.Mensajes().isEmpty());
    EXPECT_TRUE(respuestas.Mensajes().front().startsWith(
        QStringLiteral("Se perdió la conexión con el servidor de bases de datos de la máquina 127.0.0.1, que no "
                       "responde.")));
  }
  {
    // Lost in the middle of a transaction: said at once; it is undone and
    // the program goes on.
    base.BeginTrans();
    base.Execute(QStringLiteral("INSERT INTO prueba_red (n) VALUES (2)"));
    terminarSesion();
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kOperacionPerdida, maquina, "cmdReintentar"}});
    EXPECT_EQ(testing_support::ErrorOf([&] { base.CommitTrans(); }), dao::server_error::OperationLost);
    base.Rollback();
    EXPECT_EQ(respuestas.Pendientes(), 0);
    EXPECT_EQ(base.Scalar(QStringLiteral("SELECT string_agg(n::text, ',') FROM prueba_red")).toString(),
              QStringLiteral("1"));
  }
  {
    // Held by another PC: the window names it; Reintentar waits again.
    dao::Database otra = dao::DefaultWorkspace().OpenServerDatabase(direccion);
    otra.BeginTrans();
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kBaseOcupada, maquina, "arreglar"}}, [&] { otra.Rollback(); });
    base.BeginTrans();
    base.Rollback();
    EXPECT_EQ(respuestas.Pendientes(), 0);
    ASSERT_FALSE(respuestas.Mensajes().isEmpty());
    EXPECT_EQ(respuestas.Mensajes().front(),
              QStringLiteral(
                  "La base de datos del servidor de la máquina 127.0.0.1 está ocupada por otro equipo "
                  "(%1).\r\nEspere a que termine y pulse Reintentar, o Cancelar para dejar la operación.")
                  .arg(dao::SessionShown(dao::ApplicationName())));
    otra.Close();
  }
  {
    // Cancelar gives the waiting operation up: the program goes on without
    // it (neither ended nor left waiting), whether the database is held by
    // another PC or the server does not answer.
    dao::Database otra = dao::DefaultWorkspace().OpenServerDatabase(direccion);
    otra.BeginTrans();
    {
      ventana_red::Respuestas ocupada({{frmErrorDeRed::kBaseOcupada, maquina, "cmdCancelar"}});
      EXPECT_EQ(testing_support::ErrorOf([&] { base.BeginTrans(); }), vb::err::RecordLocked);
      EXPECT_EQ(ocupada.Pendientes(), 0);
    }
    EXPECT_FALSE(base.InTransaction());
    otra.Rollback();
    otra.Close();
    terminarSesion();
    servidorAtiende(false);
    ventana_red::Respuestas perdida({{frmErrorDeRed::kConexionPerdida, maquina, "cmdCancelar"}});
    EXPECT_EQ(testing_support::ErrorOf([&] { base.Scalar(QStringLiteral("SELECT 1")); }),
              dao::server_error::OperationLost);
    EXPECT_EQ(perdida.Pendientes(), 0);
    servidorAtiende(true);
    EXPECT_EQ(base.Scalar(QStringLiteral("SELECT count(*) FROM prueba_red")).toInt(), 1);
  }
  {
    // Salir ends the program.
    terminarSesion();
    servidorAtiende(false);
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kConexionPerdida, maquina, "cmdSalir"}});
    EXPECT_THROW(base.Scalar(QStringLiteral("SELECT 1")), prueba_bases::Programa_Terminado);
    servidorAtiende(true);
  }
  base.Close();
  servidor_->Sql(QStringLiteral("DROP TABLE prueba_red"), QStringLiteral("corvanelo"));
}

TEST_F(Red, NoServerRecordedGivesMessageOneAndExitEnds) {
  ventana_red::Respuestas respuestas({{1, QString(), "cmdReintentar"}, {1, QString(), "cmdSalir"}});
  EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_FALSE(Conexion_Servidor::Activa().has_value());
}

TEST_F(Red, ClosingTheWindowEndsAndLocalDataLeavesTheSettingsAlone) {
  Datos mala = Ana();
  mala.puerto = testing_support::Puerto_Cerrado();
  Conexion_Servidor::Guardar(mala);
  {
    ventana_red::Respuestas respuestas({{4, QStringLiteral("127.0.0.1"), "cerrar"}});
    EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  }
  {
    ventana_red::Respuestas respuestas({{4, QStringLiteral("127.0.0.1"), "local"}});
    EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
    EXPECT_EQ(respuestas.Pendientes(), 0);
  }
  EXPECT_FALSE(Conexion_Servidor::Activa().has_value());
  EXPECT_EQ(Conexion_Servidor::Leer(), mala);
}

TEST_F(Red, TheDataFolderOfAComputerInNetworkUseIsItsOwn) {
  Conexion_Servidor::Guardar(Ana());
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(Ana(), kClave));
  const QString local = Funciones::Carpeta_Datos_Local(platform::ProgramFolder());
  const auto anterior = Funciones::Gancho_Obtener_Path_Red;
  Funciones::Gancho_Obtener_Path_Red = &MRed::Obtener_Path_Red;
  for (long modo : {1L, 2L}) {
    Modo_Red = modo;
    Funciones::Fijar_Carpeta_Datos({});
    EXPECT_EQ(Funciones::Carpeta_Datos(), local);
    EXPECT_TRUE(Conexion_Servidor::Activa().has_value());
    Conexion_Servidor::Fijar_Activa(std::nullopt);
  }
  Funciones::Gancho_Obtener_Path_Red = anterior;
  Funciones::Fijar_Carpeta_Datos({});
}

// ---- The database between this computer and the server.

// Rows of every table of `b` that `a` lacks, both ways, as "table: n";
// empty when both files hold the same rows (values and their kinds).
QStringList Diferencias(const QString& a, const QString& b) {
  QStringList diferencias;
  sqlite3* base = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(a).constData(), &base, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    return {QStringLiteral("no abre")};
  const QByteArray adjuntar = "ATTACH DATABASE '" + QFile::encodeName(b).replace("'", "''") + "' AS otra";
  sqlite3_exec(base, adjuntar.constData(), nullptr, nullptr, nullptr);
  for (const QString& tabla : Traspaso_Servidor::Filas_Archivo(a).keys()) {
    // Each value with its kind: 1 and '1' differ.
    sqlite3_stmt* columnas = nullptr;
    sqlite3_prepare_v2(base, ("PRAGMA main.table_info(\"" + tabla.toUtf8() + "\")").constData(), -1, &columnas, nullptr);
    QStringList partes;
    while (sqlite3_step(columnas) == SQLITE_ROW) {
      const QString c = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columnas, 1)));
      partes << QStringLiteral("quote(\"%1\") || typeof(\"%1\")").arg(c);
    }
    sqlite3_finalize(columnas);
    const QString fila = partes.join(QStringLiteral(" || '|' || "));
    for (const auto& [x, y] : {std::pair{QStringLiteral("main"), QStringLiteral("otra")},
                               std::pair{QStringLiteral("otra"), QStringLiteral("main")}}) {
      const QString sql = QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2.\"%4\" EXCEPT SELECT %1 FROM %3.\"%4\")")
                              .arg(fila, x, y, tabla);
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(base, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        diferencias << tabla + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(base));
        continue;
      }
      if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) != 0)
        diferencias << QStringLiteral("%1 (%2): %3").arg(tabla, x).arg(sqlite3_column_int64(s, 0));
      sqlite3_finalize(s);
    }
  }
  sqlite3_close(base);
  return diferencias;
}

// The same counts, under the server's (lower-case) table names.
QMap<QString, qint64> Minusculas(const QMap<QString, qint64>& filas) {
  QMap<QString, qint64> resultado;
  for (auto it = filas.begin(); it != filas.end(); ++it) resultado.insert(it.key().toLower(), it.value());
  return resultado;
}

// The program's wait window for the waits on the server, while it lives.
struct Ventana_Espera {
  dao::WaitWindowMaker anterior = dao::SetWaitWindowMaker({});
  Ventana_Espera() { frmEspera_Red::Instalar(); }
  ~Ventana_Espera() { dao::SetWaitWindowMaker(std::move(anterior)); }
};

class RedTraspaso : public Red {
 protected:
  void SetUp() override {
    Red::SetUp();
    if (IsSkipped()) return;
    // A database of its own on the server, empty, owned by the group.
    base_ = QStringLiteral("traspaso_%1").arg(++numero_);
    ASSERT_FALSE(servidor_->Sql(QStringLiteral("CREATE DATABASE %1 OWNER corvanelo_usuarios;"
                                               "GRANT CONNECT ON DATABASE %1 TO corvanelo_usuarios;")
                                    .arg(base_))
                     .isNull());
    ASSERT_TRUE(servidor_->Permitir_Base(base_, {QStringLiteral("corvanelo_usuarios"), QStringLiteral("corvanelo_dueno")}));
    // Rows of every kind in the working database: accents, quotes, tabs
    // and line ends, Nulls, decimals, autonumbers with a gap at the end.
    dao::Database b = Conexion();
    b.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent, Direccion_Ent, Control_Oficial_SiNo, "
                             "Fecha_Alta) VALUES (7, ?, ?, 1, '2024-03-15')"),
              {QStringLiteral("Cañada \"La Ñata\" 'x'"), QStringLiteral("línea\tcon\ttab\ny salto\\barra")});
    b.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (8, NULL)"));
    b.Execute(QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (7, 1, 'Uno')"));
    for (int i = 0; i < 5; ++i)
      b.Execute(QStringLiteral("INSERT INTO Origenes_Animales (N_Entidad, N_Productor, Descripcion) VALUES (7, 1, ?)"),
                {QStringLiteral("origen %1").arg(i)});
    b.Execute(QStringLiteral("DELETE FROM Origenes_Animales WHERE Cod_Origen = (SELECT max(Cod_Origen) FROM "
                             "Origenes_Animales)"));
    b.Close();
    ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(En_Base(), kClave));
  }
  Datos En_Base() const {
    Datos d = Ana();
    d.base = base_;
    return d;
  }
  QString Local() const { return Funciones::Ruta_Archivo_Base_Trabajo(); }
  // 6,000 rows more in the working database: a copy of it takes a while.
  void Agrandar_Base() const {
    dao::Database b = dao::DefaultWorkspace().OpenDatabase(Local());
    b.BeginTrans();
    for (int i = 0; i < 6000; ++i)
      b.Execute(QStringLiteral("INSERT INTO Origenes_Animales (N_Entidad, N_Productor, Descripcion) VALUES (7, 1, ?)"),
                {QStringLiteral("origen grande %1").arg(i)});
    b.CommitTrans();
    b.Close();
  }
  QString Archivo(const QString& nombre) const { return carpeta_.path() + u'/' + nombre; }
  // The session works on the server's database of `datos`, as the start's
  // network check leaves it.
  static void Trabajar_En(const Datos& datos) {
    Conexion_Servidor::Fijar_Activa(datos);
    Funciones::Fijar_Base_Servidor(Conexion_Servidor::Texto_Direccion(datos));
  }
  // The working database moved to the server and the session working there
  // (as the start's network check leaves it), a backup of it made into
  // `destino`, and work gone on on the server since: its animals' origins
  // deleted, which a restore puts back.
  void Backup_Del_Servidor(const testing_support::TempFolder& destino) const {
    ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
    Trabajar_En(En_Base());
    prueba_red::Hacer_Backup(destino.path());
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM origenes_animales"), base_).isNull());
  }
  // The working database moved to the server with a large farm added
  // there: 9,000 animals with 16 events each.
  void Tambo_Grande_En_Servidor() const {
    ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
    ASSERT_FALSE(servidor_->Sql(QStringLiteral("INSERT INTO tambos (n_entidad, n_productor, n_tambo, nombre_est) VALUES "
                                               "(7, 1, 1, 'Grande'); INSERT INTO animales (n_entidad, n_productor, "
                                               "n_tambo, rp, fecha_nacimiento, n_evento_alta) SELECT 7, 1, 1, 'R' || i, "
                                               "'2020-01-01', -1 FROM generate_series(1, 9000) i; INSERT INTO eventos "
                                               "(n_entidad, n_productor, n_tambo, rp, fecha_evento, cod_evento, "
                                               "codigo1, hba_toro, rp_cria) SELECT 7, 1, 1, 'R' || i, date "
                                               "'2021-05-01' + 60 * k + (i * 7919 + k * 104729) % 50, 2, "
                                               "(i * 31 + k) % 100, (i * 2654435761 + k * 40503) % 1000000007, "
                                               "left(md5((i * 16 + k)::text), 15) FROM generate_series(1, 9000) i, "
                                               "generate_series(0, 15) k"),
                                base_)
                     .isNull());
    ASSERT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()).value(QStringLiteral("eventos")), 144000);
  }
  // The same large farm in this computer's file, written there directly.
  void Tambo_Grande_En_Archivo() const {
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Local()).constData(), &base, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const int hecho = sqlite3_exec(
        base,
        "BEGIN; INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est) VALUES (7, 1, 1, 'Grande'); "
        "WITH RECURSIVE a(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM a WHERE i < 9000) INSERT INTO Animales "
        "(N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, N_Evento_Alta) SELECT 7, 1, 1, 'R' || i, "
        "'2020-01-01', -1 FROM a; "
        "WITH RECURSIVE a(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM a WHERE i < 9000), "
        "e(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM e WHERE k < 15) INSERT INTO Eventos (N_Entidad, "
        "N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, HBA_Toro, RP_Cria) SELECT 7, 1, 1, 'R' || "
        "i, date('2021-05-01', '+' || (60 * k + (i * 7919 + k * 104729) % 50) || ' days'), 2, (i * 31 + k) % "
        "100, (i * 2654435761 + k * 40503) % 1000000007, substr(printf('%x%x', i * 2654435761, k * 40503 + i), "
        "1, 15) FROM a, e; COMMIT;",
        nullptr, nullptr, nullptr);
    const QString error = QString::fromUtf8(sqlite3_errmsg(base));
    sqlite3_close(base);
    ASSERT_EQ(hecho, SQLITE_OK) << error.toStdString();
    ASSERT_EQ(Traspaso_Servidor::Filas_Archivo(Local()).value(QStringLiteral("Eventos")), 144000);
  }
  // The server's address through `enlace`, which holds what passes 1 ms
  // each way (as a network between two PCs does), with the password.
  Datos Lejos(testing_support::LinkRelay& enlace) const {
    EXPECT_NE(enlace.port(), 0);
    enlace.Delay(1000);
    Datos lejos = En_Base();
    lejos.puerto = enlace.port();
    EXPECT_TRUE(Conexion_Servidor::Guardar_Contrasena(lejos, kClave));
    return lejos;
  }

  QString base_;
  static inline int numero_ = 0;
};

TEST_F(RedTraspaso, MovingToTheServerCopiesEveryRowAndTheExportBringsThemBack) {
  const QByteArray antes = [&] {
    QFile f(Local());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  // Every table, every row; the local file kept as it was.
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), Minusculas(Traspaso_Servidor::Filas_Archivo(Local())));
  QFile local(Local());
  ASSERT_TRUE(local.open(QIODevice::ReadOnly));
  EXPECT_EQ(local.readAll(), antes);
  // The tables belong to the group: another of its users works on them.
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT DISTINCT pg_get_userbyid(relowner) FROM pg_class WHERE relkind = 'r' "
                                          "AND relnamespace = 'public'::regnamespace"),
                           base_),
            QStringLiteral("corvanelo_usuarios"));

  // The export: the same rows, the same kinds of values, from the blank template's structure.
  const QString copia = Archivo(QStringLiteral("copia.db"));
  ASSERT_EQ(Traspaso_Servidor::Exportar_Servidor(En_Base(), Funciones::Ruta_Plantilla_Trabajo(), copia),
            QString());
  EXPECT_EQ(Diferencias(Local(), copia), QStringList());
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(copia), Traspaso_Servidor::Filas_Archivo(Local()));
  EXPECT_EQ(Modo(copia), 0600u);
  // The next autonumber goes on above the numbers in use, on the server and in the copy.
  EXPECT_GE(servidor_->Sql(QStringLiteral("INSERT INTO origenes_animales (n_entidad, n_productor) VALUES (7, 1) "
                                          "RETURNING cod_origen"),
                           base_)
                .toInt(),
            5);
  dao::Database c = dao::DefaultWorkspace().OpenDatabase(copia);
  EXPECT_GE(c.Scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Origenes_Animales'")).toLongLong(),
            4);
  c.Close();
  // A second move would replace what the server holds: refused.
  EXPECT_TRUE(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()).startsWith(
      QStringLiteral("La base de datos del servidor ya tiene datos")));
}

TEST_F(RedTraspaso, ARestoreReplacesTheServersDatabaseInOneStepAndRoundTrips) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  const QString primera = Archivo(QStringLiteral("primera.db"));
  ASSERT_EQ(Traspaso_Servidor::Exportar_Servidor(En_Base(), Funciones::Ruta_Plantilla_Trabajo(), primera),
            QString());
  // Work goes on on the server, then the copy is restored.
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM productores; INSERT INTO entidades (n_entidad) VALUES (99);"),
                              base_)
                   .isNull());
  ASSERT_EQ(Traspaso_Servidor::Restaurar_En_Servidor(primera, En_Base()), QString());
  const QString segunda = Archivo(QStringLiteral("segunda.db"));
  ASSERT_EQ(Traspaso_Servidor::Exportar_Servidor(En_Base(), Funciones::Ruta_Plantilla_Trabajo(), segunda),
            QString());
  EXPECT_EQ(Diferencias(primera, segunda), QStringList());
  EXPECT_EQ(Diferencias(Local(), segunda), QStringList());

  // A copy that cannot be read changes nothing.
  const QString mala = Archivo(QStringLiteral("mala.db"));
  QFile f(mala);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("esto no es una base de datos");
  f.close();
  EXPECT_FALSE(Traspaso_Servidor::Restaurar_En_Servidor(mala, En_Base()).isEmpty());
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), Minusculas(Traspaso_Servidor::Filas_Archivo(Local())));
}

TEST_F(RedTraspaso, ARestoreIsRefusedWhileAnotherComputerIsConnected) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  const QString copia = Archivo(QStringLiteral("copia.db"));
  ASSERT_EQ(Traspaso_Servidor::Exportar_Servidor(En_Base(), Funciones::Ruta_Plantilla_Trabajo(), copia),
            QString());
  // Another computer's program works on the database.
  prueba_red::Otro_Equipo otro(*servidor_, base_, QStringLiteral("Corvanelo/ordene-2/4711"));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Conectado(); }, 10000));
  const QString error = Traspaso_Servidor::Restaurar_En_Servidor(copia, En_Base());
  // … which it names, as its session names itself on the server.
  EXPECT_EQ(error, QStringLiteral("No se puede restablecer la copia de seguridad mientras otros equipos usan la base "
                                  "de datos del servidor. Cierre el programa en ellos y vuelva a intentarlo; no se "
                                  "cambió nada. Equipos conectados: ") +
                       otro.Nombrado() + u'.')
      << error.toStdString();
  otro.Salir();
  // Once it has gone, the restore goes on.
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return Traspaso_Servidor::Restaurar_En_Servidor(copia, En_Base()).isEmpty(); }, 5000));
}

TEST_F(RedTraspaso, AProgramOlderThanTheServersDatabaseSaysSoAndEnds) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM valores_configuracion WHERE nombre_valor = 'Versión de Base "
                                             "de datos'; INSERT INTO valores_configuracion (nombre_valor, valor) "
                                             "VALUES ('Versión de Base de datos', '9,50');"),
                              base_)
                   .isNull());
  const CL_Rutinas::Version_Registrada leida = Traspaso_Servidor::Version_Base_Servidor(En_Base());
  EXPECT_EQ(leida.estado, CL_Rutinas::Version_Registrada::Estado::Legible);
  EXPECT_DOUBLE_EQ(leida.version, 9.5);
  Conexion_Servidor::Guardar(En_Base());
  const double anterior = Version_Base_Requerida;
  Version_Base_Requerida = 3.0;
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("Usted ha intalado una versión anterior del programa Corvanelo"),
             vb::vbOK);
    EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(d.Seen().at(0).flags & 0x70, vb::vbCritical);
  }
  EXPECT_FALSE(Conexion_Servidor::Activa().has_value());
  // The same version, or an older one, opens.
  Version_Base_Requerida = 9.5;
  EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  EXPECT_TRUE(Conexion_Servidor::Activa().has_value());
  Version_Base_Requerida = anterior;
}

// A version row another program damaged on the server (Null, a text that
// is no version, a number of more digits than a version has, as long as
// the column holds) is no version to compare: the start of a client names
// the damage and ends before it works on the server, whatever version the
// program needs, and the row stays as it was.
TEST_F(RedTraspaso, AServersVersionThatCannotBeReadIsNamedAsDamageAndTheProgramEnds) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  Conexion_Servidor::Guardar(En_Base());
  const double anterior = Version_Base_Requerida;
  const QString leer = QStringLiteral("SELECT coalesce(valor, '(nulo)') FROM valores_configuracion WHERE "
                                      "nombre_valor = 'Versión de Base de datos';");
  struct Caso {
    const char* valor;  // SQL of the damaged value
    double requerida;   // the version the program needs
  };
  for (const Caso& c : {Caso{"NULL", 3.0}, Caso{"'tres'", 3.0}, Caso{"repeat('9', 255)", 999.0},
                        Caso{"'1e300'", 3.0}, Caso{"''", 0.5}}) {
    SCOPED_TRACE(c.valor);
    ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM valores_configuracion WHERE nombre_valor = 'Versión de "
                                               "Base de datos'; INSERT INTO valores_configuracion (nombre_valor, "
                                               "valor) VALUES ('Versión de Base de datos', %1);")
                                    .arg(QString::fromLatin1(c.valor)),
                                base_)
                     .isNull());
    const QString antes = servidor_->Sql(leer, base_);
    EXPECT_EQ(Traspaso_Servidor::Version_Base_Servidor(En_Base()).estado,
              CL_Rutinas::Version_Registrada::Estado::Danada);
    Version_Base_Requerida = c.requerida;
    {
      ScriptedDialogs d;
      d.Expect(DialogKind::MessageBox,
               QStringLiteral("el dato «Versión de Base de datos» de la tabla Valores_Configuracion fue dañado fuera "
                              "del programa"),
               vb::vbOK);
      EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
      EXPECT_EQ(d.Seen().size(), 1u);
      if (!d.Seen().empty()) {
        EXPECT_EQ(d.Seen().at(0).flags & 0x70, vb::vbCritical);
      }
    }
    Version_Base_Requerida = anterior;
    EXPECT_FALSE(Conexion_Servidor::Activa().has_value());
    EXPECT_EQ(servidor_->Sql(leer, base_), antes);
  }
}

// While the session still works on this computer's file, a connection to
// the server does not move the backup there: the archive holds the file the
// windows change, and the server is left as it was.
TEST_F(RedTraspaso, WhileTheSessionWorksOnTheFileTheBackupArchivesTheFile) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  Conexion_Servidor::Fijar_Activa(En_Base());
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM origenes_animales"), base_).isNull());
  testing_support::TempFolder destino;
  prueba_red::Hacer_Backup(destino.path());
  if (HasFatalFailure()) return;
  testing_support::TempFolder abierto;
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"),
              {QStringLiteral("-q"), destino.file(QStringLiteral("bkCorvan.zip")), QStringLiteral("-d"), abierto.path()});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  ASSERT_EQ(unzip.exitCode(), 0);
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(abierto.file(QStringLiteral("Base-cl.db")))
                .value(QStringLiteral("Origenes_Animales")),
            4);
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()).value(QStringLiteral("origenes_animales")), 0);
}

// A snapshot cut short by a lost connection (the server ends the session
// while it reads a table) is undone; the message names the machine, not the
// connection's address, and leaves no copy behind.
TEST_F(RedTraspaso, AnExportCutShortByALostConnectionSaysSoAndLeavesNoCopy) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("ALTER TABLE origenes_animales ENABLE ROW LEVEL SECURITY;"
                                             "ALTER TABLE origenes_animales FORCE ROW LEVEL SECURITY;"
                                             "CREATE POLICY corte ON origenes_animales "
                                             "USING (pg_terminate_backend(pg_backend_pid()))"),
                              base_)
                   .isNull());
  struct Restaurar {
    dao::ConnectionTroubleHandler anterior =
        dao::SetConnectionTroubleHandler([](const dao::ConnectionTrouble&) { return true; });
    ~Restaurar() { dao::SetConnectionTroubleHandler(anterior); }
  } reintentar;
  const QString copia = Archivo(QStringLiteral("cortada.db"));
  const QString mensaje = Traspaso_Servidor::Exportar_Servidor(En_Base(), Funciones::Ruta_Plantilla_Trabajo(), copia);
  EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Se perdió la conexión con el servidor de bases de datos de la "
                                                "máquina %1 en medio de la operación")
                                     .arg(En_Base().servidor)))
      << mensaje.toStdString();
  EXPECT_FALSE(mensaje.contains(QStringLiteral("postgresql://"))) << mensaje.toStdString();
  EXPECT_FALSE(mensaje.contains(u'(')) << mensaje.toStdString();
  EXPECT_FALSE(QFileInfo::exists(copia));
}

TEST_F(RedTraspaso, TheBackupArchivesTheServersDatabaseAndTheRestorePutsItBackThere) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  Trabajar_En(En_Base());
  // The file of this computer no longer counts.
  {
    dao::Database b = dao::DefaultWorkspace().OpenDatabase(Local());
    b.Execute(QStringLiteral("DELETE FROM Origenes_Animales"));
    b.Close();
  }
  testing_support::TempFolder destino;
  prueba_red::Hacer_Backup(destino.path());
  if (HasFatalFailure()) return;
  EXPECT_FALSE(QFileInfo::exists(Local() + QStringLiteral(".servidor")));
  // The archive holds an SQLite working database with the server's rows.
  testing_support::TempFolder abierto;
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"),
              {QStringLiteral("-q"), destino.file(QStringLiteral("bkCorvan.zip")), QStringLiteral("-d"), abierto.path()});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  ASSERT_EQ(unzip.exitCode(), 0);
  const QString enArchivo = abierto.file(QStringLiteral("Base-cl.db"));
  EXPECT_EQ(Minusculas(Traspaso_Servidor::Filas_Archivo(enArchivo)), Traspaso_Servidor::Filas_Servidor(En_Base()));
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(enArchivo).value(QStringLiteral("Origenes_Animales")), 4);

  // Work goes on on the server; the restore puts the archived rows back there.
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM origenes_animales"), base_).isNull());
  prueba_red::Restablecer_Backup(destino.path());
  if (HasFatalFailure()) return;
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()).value(QStringLiteral("origenes_animales")), 4);
  // The file of this computer was left as it was.
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()).value(QStringLiteral("Origenes_Animales")), 0);
}

// A restore on the server while another computer's program has its
// database open is refused before the archive is read (a large one takes
// minutes to unpack), with the words of the server's own refusal; a
// computer that connects as the archive starts to be read is refused when
// the database would be replaced. Either way nothing changed: the server's
// rows, the archive, this computer's file and its data folder are as they
// were.
TEST_F(RedTraspaso, ARestoreWhileAnotherComputerIsConnectedIsRefusedBeforeTheArchiveIsRead) {
  testing_support::TempFolder destino;
  Backup_Del_Servidor(destino);
  if (HasFatalFailure()) return;
  const QMap<QString, qint64> filas = Traspaso_Servidor::Filas_Servidor(En_Base());
  const auto contenido = [](const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const auto carpeta_datos = [] {
    return QDir(Funciones::Carpeta_Datos()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  const QString archivo = destino.file(QStringLiteral("bkCorvan.zip"));
  const QByteArray archivo_antes = contenido(archivo), local_antes = contenido(Local());
  ASSERT_FALSE(archivo_antes.isEmpty());
  const QStringList datos_antes = carpeta_datos();
  for (const bool antes_de_leer : {true, false}) {
    SCOPED_TRACE(antes_de_leer ? "connected before" : "connects as the archive is read");
    std::optional<prueba_red::Otro_Equipo> otro;
    const auto conectar = [&] {
      otro.emplace(*servidor_, base_, QStringLiteral("Corvanelo/ordene-2/4711"));
      ASSERT_TRUE(testing_support::WaitUntil([&] { return otro->Conectado(); }, 10000));
    };
    if (antes_de_leer) conectar();
    if (HasFatalFailure()) return;
    QStringList pasos;
    Copia_Seguridad::Avisos_Backup avisos;
    avisos.Paso = [&](const QString& paso) {
      pasos << paso;
      if (paso == QLatin1String("antes") && !otro) conectar();
    };
    {
      ScriptedDialogs d;
      prueba_red::Empezar_Restablecer(d, destino.path())
          .Expect(DialogKind::MessageBox,
                  QStringLiteral("No se restableció la copia de seguridad en el servidor: No se puede restablecer la "
                                 "copia de seguridad mientras otros equipos usan la base de datos del servidor. "
                                 "Cierre el programa en ellos y vuelva a intentarlo; no se cambió nada. Equipos "
                                 "conectados: ordene-2 ("),
                  vb::vbOK);
      EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kSinMotivo, avisos));
      EXPECT_EQ(d.Remaining(), 0);
      ASSERT_TRUE(otro);
      EXPECT_TRUE(d.Seen().back().text.endsWith(QStringLiteral("conectados: ") + otro->Nombrado() + u'.'))
          << d.Seen().back().text.toStdString() << " / " << otro->Nombrado().toStdString();
    }
    // Refused before the unpacking, or after it but before the server's
    // database was touched.
    EXPECT_EQ(pasos.contains(QStringLiteral("antes")), !antes_de_leer) << pasos.join(u' ').toStdString();
    EXPECT_EQ(pasos.contains(QStringLiteral("descomprimido")), !antes_de_leer) << pasos.join(u' ').toStdString();
    EXPECT_FALSE(pasos.contains(QStringLiteral("reemplazado")));
    EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), filas);
    EXPECT_EQ(contenido(archivo), archivo_antes);
    EXPECT_EQ(contenido(Local()), local_antes);
    EXPECT_EQ(carpeta_datos(), datos_antes);
    ASSERT_TRUE(otro);
    otro->Salir();
  }
}

// A restore of a large database on the server says how far it is as it
// goes, and the windows keep being drawn meanwhile.
TEST_F(RedTraspaso, ARestoreOnTheServerShowsHowFarItIsWhileTheWindowsKeepAnswering) {
  Agrandar_Base();
  testing_support::TempFolder destino;
  Backup_Del_Servidor(destino);
  if (HasFatalFailure()) return;
  // What the bar shows from the check of the copy until it is in place, and
  // how long the windows went without being drawn meanwhile (with the
  // program's wait window for the waits on the server).
  std::vector<int> barra;
  bool restaurando = false, visible = false;
  std::optional<testing_support::WindowThreadWatch> ventanas;
  qint64 pausa = -1;
  Copia_Seguridad::Avisos_Backup avisos;
  avisos.Paso = [&](const QString& paso) {
    if (paso == QLatin1String("verificado")) {
      restaurando = true;
      ventanas.emplace();
    }
    if (paso == QLatin1String("reemplazado")) {
      restaurando = false;
      if (ventanas) pausa = ventanas->LongestGapMs();
    }
  };
  avisos.Mostrar_Progreso = [&](bool mostrar) {
    if (restaurando) visible = mostrar;
  };
  avisos.Progreso = [&](int porcentaje) {
    if (restaurando && visible) barra.push_back(porcentaje);
  };
  const Ventana_Espera ventana_espera;
  prueba_red::Restablecer_Backup(destino.path(), avisos);
  if (HasFatalFailure()) return;
  EXPECT_GE(pausa, 0);
  EXPECT_LT(pausa, testing_support::WindowThreadWatch::kLongestPauseMs);
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()).value(QStringLiteral("origenes_animales")), 6004);
  ASSERT_FALSE(barra.empty());
  EXPECT_TRUE(std::is_sorted(barra.begin(), barra.end()));
  EXPECT_EQ(barra.back(), 100);
  EXPECT_GE(std::count_if(barra.begin(), barra.end(), [](int p) { return p > 0 && p < 100; }), 5)
      << barra.size();
  EXPECT_FALSE(visible);  // hidden again once done
}

// The wait window up now, when there is one.
frmEspera_Red* Ventana_De_Espera() {
  for (QWidget* ventana : QApplication::topLevelWidgets())
    if (auto* espera = qobject_cast<frmEspera_Red*>(ventana); espera && espera->isVisible()) return espera;
  return nullptr;
}

// A backup of a large farm on the server through a link that holds what
// passes 1 ms each way: the server is read and the archive written while
// the windows keep answering, the bar going up all the way, and the archive
// reads back whole with the server's rows. "Cancelar" of the wait window,
// while the server is read or while the archive is written, leaves no
// archive and no copy behind, and the server as it was.
TEST_F(RedTraspaso, ABackupOfALargeFarmKeepsTheWindowsAnsweringAndCancelLeavesNothing) {
  Tambo_Grande_En_Servidor();
  if (HasFatalFailure()) return;
  const QMap<QString, qint64> filas = Traspaso_Servidor::Filas_Servidor(En_Base());
  testing_support::LinkRelay enlace(servidor_->Puerto());
  const Datos lejos = Lejos(enlace);
  if (HasFailure()) return;
  Trabajar_En(lejos);
  const QByteArray local = [&] {
    QFile f(Local());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  const Ventana_Espera ventana_espera;
  // Cancelled once the bar reached that far (the server is read up to half
  // way), or never.
  for (const int cancelar_en : {10, 60, -1}) {
    SCOPED_TRACE(cancelar_en);
    testing_support::TempFolder destino;
    std::vector<int> barra;
    bool cancelada = false;
    Copia_Seguridad::Avisos_Backup avisos;
    avisos.Progreso = [&](int porcentaje) {
      barra.push_back(porcentaje);
      if (cancelar_en < 0 || cancelada || porcentaje < cancelar_en) return;
      if (frmEspera_Red* espera = Ventana_De_Espera()) {
        cancelada = true;
        espera->cmdCancelar_Click();
      }
    };
    bool hecho = false;
    qint64 pausa = 0;
    {
      ScriptedDialogs d;
      d.Expect(DialogKind::Folder, QStringLiteral("Seleccione la carpeta donde hacer el backup:"), vb::vbOK,
               destino.path())
          .Expect(DialogKind::MessageBox,
                  cancelar_en < 0 ? QStringLiteral("La copia de seguridad se grabó correctamente")
                                  : QStringLiteral("Se canceló la operación de backup"),
                  vb::vbOK);
      testing_support::WindowThreadWatch ventanas;
      hecho = Copia_Seguridad::Realizar_Backup(avisos);
      pausa = ventanas.LongestGapMs();
    }
    EXPECT_LT(pausa, testing_support::WindowThreadWatch::kLongestPauseMs);
    EXPECT_FALSE(QFileInfo::exists(Local() + QStringLiteral(".servidor")));
    EXPECT_FALSE(QFileInfo::exists(Copia_Seguridad::Ruta_Archivo_Fecha()));
    EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), filas);
    QFile f(Local());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == local);
    if (cancelar_en >= 0) {
      EXPECT_TRUE(cancelada);
      EXPECT_FALSE(hecho);
      EXPECT_EQ(QDir(destino.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
      continue;
    }
    ASSERT_TRUE(hecho);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), destino.file(QStringLiteral("bkCorvan.zip"))});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
    testing_support::TempFolder abierto;
    Corvanelo::ZipArchivo zip;
    zip.setZipFilename(destino.file(QStringLiteral("bkCorvan.zip")));
    ASSERT_EQ(zip.UnzipEntry(QStringLiteral("Base-cl.db"), abierto.file(QStringLiteral("Base-cl.db"))),
              Corvanelo::ZipArchivo::kExito);
    EXPECT_EQ(Minusculas(Traspaso_Servidor::Filas_Archivo(abierto.file(QStringLiteral("Base-cl.db")))), filas);
    ASSERT_FALSE(barra.empty());
    EXPECT_TRUE(std::is_sorted(barra.begin(), barra.end()));
    EXPECT_EQ(barra.back(), 100);
    EXPECT_GE(std::count_if(barra.begin(), barra.end(), [](int p) { return p > 0 && p < 50; }), 10);
    EXPECT_GE(std::count_if(barra.begin(), barra.end(), [](int p) { return p > 50 && p < 100; }), 10);
  }
}

// A server that no longer lets in the database this computer worked on (no
// rule of its own for it any more, as once the set-up script stopped
// sharing it) is said to share it no more, by the wizard's check as by the
// start; a name this computer never worked on is a database the server
// does not have.
TEST_F(RedTraspaso, TheWizardsCheckSaysTheServerNoLongerSharesTheDatabaseAsTheStartDoes) {
  Datos datos = En_Base();
  datos.base = QStringLiteral("sin_regla");  // no rule of the server's lets anyone in
  EXPECT_EQ(Conexion_Servidor::Probar(datos).resultado, Resultado::Sin_Base);
  Conexion_Servidor::Anotar_Conectada(datos);
  const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos);
  EXPECT_EQ(prueba.resultado, Resultado::No_Compartida);
  const QString dicho = Conexion_Servidor::Explicacion(prueba.resultado, datos.servidor,
                                                       Conexion_Servidor::Ventana::Asistente, datos.base);
  EXPECT_TRUE(dicho.contains(QStringLiteral("ya no comparte la base de datos \"sin_regla\""))) << dicho.toStdString();
  EXPECT_FALSE(dicho.contains(QStringLiteral("pase a él la base de datos"))) << dicho.toStdString();
}

// A restore of a large farm on the server, through a link that holds what
// passes 1 ms each way: from the unpacking to the end, the windows keep
// answering (the end of the copy counts and describes every table to the
// server, each statement quick, all of them together not), and every row
// is back.
TEST_F(RedTraspaso, ARestoreOfALargeFarmKeepsTheWindowsAnswering) {
  Tambo_Grande_En_Servidor();
  if (HasFatalFailure()) return;
  const QMap<QString, qint64> filas = Traspaso_Servidor::Filas_Servidor(En_Base());
  Trabajar_En(En_Base());
  testing_support::TempFolder destino;
  prueba_red::Hacer_Backup(destino.path());
  if (HasFatalFailure()) return;
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM eventos WHERE n_evento > 100000"), base_).isNull());
  testing_support::LinkRelay enlace(servidor_->Puerto());
  const Datos lejos = Lejos(enlace);
  if (HasFailure()) return;
  Trabajar_En(lejos);
  const Ventana_Espera ventana_espera;
  const QMap<QString, qint64> antes = Traspaso_Servidor::Filas_Servidor(En_Base());
  {
    // The copy to the server runs aside: the wait window's "Cancelar",
    // clicked as it shows, gives it up, the server's database as it was.
    bool cancelada = false;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* espera = qobject_cast<frmEspera_Red*>(w);
        if (cancelada || !espera || !espera->isVisible() ||
            !espera->lblEspera->text().startsWith(QStringLiteral("Restableciendo la copia de seguridad en el servidor")))
          continue;
        cancelada = true;
        QTest::mouseClick(espera->cmdCancelar, Qt::LeftButton);
      }
    });
    reloj.start(10);
    ScriptedDialogs d;
    prueba_red::Empezar_Restablecer(d, destino.path())
        .Expect(DialogKind::MessageBox, QStringLiteral("se canceló la operación de restablecer"), vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kSinMotivo));
    EXPECT_TRUE(cancelada);
    EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), antes);
  }
  qint64 pausa = -1;
  {
    testing_support::WindowThreadWatch ventanas;
    prueba_red::Restablecer_Backup(destino.path());
    pausa = ventanas.LongestGapMs();
  }
  if (HasFatalFailure()) return;
  EXPECT_LT(pausa, testing_support::WindowThreadWatch::kLongestPauseMs);
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), filas);
}


// "Cancelar" of a restore on the server clicked once the server stored the
// copy (another session sees its rows), while the restore still counts the
// rows it wrote, through a link that holds what passes 1 ms each way: the
// copy stays, and the message says it was restored, not that the server
// stayed as it was.
TEST_F(RedTraspaso, ARestoreCancelledOnceTheServerStoredItSaysItWasRestored) {
  testing_support::TempFolder destino;
  Backup_Del_Servidor(destino);
  if (HasFatalFailure()) return;
  const QString origenes = QStringLiteral("SELECT count(*) FROM origenes_animales");
  ASSERT_EQ(servidor_->Sql(origenes, base_), QStringLiteral("0"));
  testing_support::LinkRelay enlace(servidor_->Puerto());
  const Datos lejos = Lejos(enlace);
  if (HasFailure()) return;
  Trabajar_En(lejos);
  const Ventana_Espera ventana_espera;
  // Another session asks for the table of entities while the restore's
  // transaction holds it: it gets it as the restore commits, and keeps it,
  // so that the restore's count of that table, after its COMMIT, waits.
  const QString tomada = QStringLiteral(
      "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE c.relname = 'entidades' AND "
      "l.mode = '%1' AND l.granted");
  std::optional<prueba_red::Otro_Equipo> otra;
  enum { Esperando, Pedida, Cancelada } paso = Esperando;
  QTimer reloj;
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    if (paso == Esperando && servidor_->Sql(tomada.arg(QStringLiteral("RowExclusiveLock")), base_) == u"1") {
      otra.emplace(*servidor_, base_);
      otra->Ejecutar("BEGIN; LOCK TABLE entidades IN ACCESS EXCLUSIVE MODE;");
      paso = Pedida;
    } else if (paso == Pedida && servidor_->Sql(tomada.arg(QStringLiteral("AccessExclusiveLock")), base_) == u"1" &&
               servidor_->Sql(origenes, base_) == u"4") {
      frmEspera_Red* espera = Ventana_De_Espera();
      if (!espera) return;
      QTest::mouseClick(espera->cmdCancelar, Qt::LeftButton);
      paso = Cancelada;
      otra->Ejecutar("COMMIT;");
    }
  });
  reloj.start(10);
  prueba_red::Restablecer_Backup(destino.path());
  reloj.stop();
  EXPECT_EQ(paso, Cancelada);
  if (otra) otra->Salir();
  EXPECT_EQ(servidor_->Sql(origenes, base_), QStringLiteral("4"));
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), Minusculas(Traspaso_Servidor::Filas_Archivo(Local())));
}

}  // namespace

namespace {

qint64 Entidades(const QString& archivo, int numero) {
  dao::Database b = dao::DefaultWorkspace().OpenDatabase(archivo, false, true);
  const qint64 n =
      b.Scalar(QStringLiteral("SELECT count(*) FROM Entidades WHERE N_Entidad = ?"), {numero}).toLongLong();
  b.Close();
  return n;
}

// The computer that holds the server leaves network use: the server's rows
// come back into its file, refused while another computer is connected;
// then the others are refused by the server, which keeps its data.
TEST_F(RedTraspaso, LeavingTheServerBringsItsDatabaseBackAndStopsSharingIt) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  // The session of this computer works on the server; its own connection
  // is no other computer.
  Trabajar_En(En_Base());
  dao::Database sesion = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(En_Base()));
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM origenes_animales; INSERT INTO entidades (n_entidad, "
                                             "nombre_ent) VALUES (42, 'Hecho en red');"),
                              base_)
                   .isNull());
  const QMap<QString, qint64> enServidor = Traspaso_Servidor::Filas_Servidor(En_Base());
  const QMap<QString, qint64> antes = Traspaso_Servidor::Filas_Archivo(Local());
  ASSERT_NE(Minusculas(antes), enServidor);

  {
    prueba_red::Otro_Equipo otro(*servidor_, base_);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Conectado(); }, 10000));
    const Retiro_Servidor::Resultado r =
        Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
    EXPECT_EQ(r.error, QStringLiteral("Otros equipos están conectados a la base de datos del servidor. Cierre el "
                                      "programa en ellos y vuelva a intentarlo; no se cambió nada."));
    EXPECT_FALSE(r.sin_conexion);
    // Nothing changed: the file as it was, and the others may still connect.
    EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()), antes);
    EXPECT_EQ(Conexion_Servidor::Probar(En_Base()).resultado, Resultado::Conectada);
  }
  {
    // The program open on another computer is named; this computer's own
    // session is not.
    // Two of one name are told apart (since when, for the one whose program
    // recorded itself on the server).
    ASSERT_FALSE(servidor_->Sql(QStringLiteral("INSERT INTO corvanel.sesiones (nombre) VALUES "
                                               "('Corvanelo/ordene-2/4712/c68ee321537b')"),
                                base_)
                     .isNull());
    prueba_red::Otro_Equipo otro(*servidor_, base_, QStringLiteral("Corvanelo/ordene-2/4711"));
    prueba_red::Otro_Equipo gemelo(*servidor_, base_, QStringLiteral("Corvanelo/ordene-2/4712/c68ee321537b"));
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Conectado() && gemelo.Conectado(); }, 10000));
    const Retiro_Servidor::Resultado r =
        Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
    EXPECT_EQ(r.error, QStringLiteral("Otros equipos están conectados a la base de datos del servidor. Cierre el "
                                      "programa en ellos y vuelva a intentarlo; no se cambió nada. Equipos "
                                      "conectados: ") +
                           otro.Nombrado() + QStringLiteral(", ") + gemelo.Nombrado() + u'.')
        << r.error.toStdString();
    EXPECT_TRUE(gemelo.Nombrado().contains(QStringLiteral(", conectado desde "))) << gemelo.Nombrado().toStdString();
    ASSERT_FALSE(servidor_->Sql(QStringLiteral("DELETE FROM corvanel.sesiones WHERE nombre LIKE 'Corvanelo/ordene-2/%'"),
                                base_)
                     .isNull());
    EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()), antes);
  }

  const Retiro_Servidor::Resultado r =
      Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
  EXPECT_EQ(r.error, QString());
  sesion.Close();
  // Every table and row of the server in this computer's file, which opens.
  EXPECT_EQ(Minusculas(Traspaso_Servidor::Filas_Archivo(Local())), enServidor);
  EXPECT_EQ(Entidades(Local(), 42), 1);
  EXPECT_FALSE(QFileInfo::exists(Local() + QStringLiteral(".servidor")));
  EXPECT_EQ(Modo(Local()), 0600u);
  // The other computers are refused now, and told so by their error window.
  EXPECT_EQ(Conexion_Servidor::Probar(En_Base()).resultado, Resultado::No_Compartida);
  Conexion_Servidor::Fijar_Activa(std::nullopt);
  Funciones::Fijar_Base_Servidor(QString());
  Conexion_Servidor::Guardar(En_Base());
  {
    ventana_red::Respuestas respuestas({{frmErrorDeRed::kNoCompartida, QStringLiteral("127.0.0.1"), "cmdSalir"}});
    EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
    EXPECT_EQ(respuestas.Pendientes(), 0);
  }
  // The server keeps its data.
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM entidades WHERE n_entidad = 42"), base_),
            QStringLiteral("1"));
}

// A server that cannot be reached brings nothing and says so.
TEST_F(RedTraspaso, LeavingAServerThatDoesNotAnswerChangesNothing) {
  Datos nadie = En_Base();
  nadie.puerto = testing_support::Puerto_Cerrado();
  const QMap<QString, qint64> antes = Traspaso_Servidor::Filas_Archivo(Local());
  const Retiro_Servidor::Resultado r =
      Retiro_Servidor::Traer_Y_Dejar_De_Compartir(nadie, Local(), Funciones::Ruta_Plantilla_Trabajo());
  EXPECT_TRUE(r.sin_conexion);
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("El servidor de bases de datos de la máquina 127.0.0.1 no responde.")))
      << r.error.toStdString();
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()), antes);
}

// The export of "No usar en red" made slow (each row of a table waits a
// little on the server), so that it can be cut short while it reads.
void Exportacion_Lenta(const ServidorPrueba& servidor, const QString& base) {
  ASSERT_FALSE(servidor.Sql(QStringLiteral("ALTER TABLE origenes_animales ENABLE ROW LEVEL SECURITY;"
                                           "ALTER TABLE origenes_animales FORCE ROW LEVEL SECURITY;"
                                           "CREATE POLICY lenta ON origenes_animales "
                                           "USING (pg_sleep(0.2) IS NOT NULL)"),
                            base)
                   .isNull());
}

// Whether a session of the server's database `base` reads the slow table.
bool Exportando(const ServidorPrueba& servidor, const QString& base) {
  return servidor
             .Sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' AND wait_event = "
                                 "'PgSleep'")
                      .arg(base))
             .toInt() > 0;
}

// Whether the user of `datos` may start a session of the program on the
// server's database again (the connect right there, the database held by
// nobody), and so may its administrator.
bool Todos_Pueden_Conectar(const Datos& datos) {
  dao::ServerAddress administrador = Conexion_Servidor::Direccion(datos);
  administrador.user = QString::fromLatin1(Traspaso_Servidor::kAdministrador);
  administrador.password = prueba_red::kClaveAdministrador;
  for (const dao::ServerAddress& direccion : {Conexion_Servidor::Direccion(datos), administrador})
    if (testing_support::ErrorOf([&] { dao::DefaultWorkspace().OpenServerDatabase(direccion).Close(); }) != 0)
      return false;
  return true;
}

// For a child process: the server's database named by
// CORVANEL_BASE_SERVIDOR (on 127.0.0.1, port CORVANEL_PUERTO_SERVIDOR) for
// the user "ana", with the data folder CORVANEL_CARPETA_DATOS.
Datos Datos_Del_Padre() {
  Funciones::Fijar_Carpeta_Datos(qEnvironmentVariable("CORVANEL_CARPETA_DATOS"));
  Datos datos;
  datos.servidor = QStringLiteral("127.0.0.1");
  datos.puerto = qEnvironmentVariableIntValue("CORVANEL_PUERTO_SERVIDOR");
  datos.base = qEnvironmentVariable("CORVANEL_BASE_SERVIDOR");
  datos.usuario = QStringLiteral("ana");
  return datos;
}

// "No usar en red" in a child process, over the server's database of
// Datos_Del_Padre, into the working file of its data folder: killed once
// its export is under way.
TEST(RetiroHijo, DISABLED_LeavingTheServerIsKilledDuringItsExport) {
  const Datos datos = Datos_Del_Padre();
  const QString local = Funciones::Ruta_Archivo_Base_Trabajo();
  std::thread verdugo([&] {
    // The copy is begun once the database is held and nobody else is on it.
    while (!QFileInfo::exists(local + QStringLiteral(".servidor")))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::raise(SIGKILL);
  });
  verdugo.detach();
  Retiro_Servidor::Traer_Y_Dejar_De_Compartir(datos, local, Funciones::Ruta_Plantilla_Trabajo());
  ADD_FAILURE() << "leaving network use went past its export";
}

// "No usar en red" cut short in the middle of its export, by a link that
// drops (through a relay) or by the program killed: no right was taken and
// the database is held by nobody once the server has seen the session go,
// so every user may connect again; the file of this computer is as it was.
TEST_F(RedTraspaso, LeavingTheServerCutShortOrKilledLeavesEveryUserAbleToConnect) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  Exportacion_Lenta(*servidor_, base_);
  if (HasFatalFailure()) return;
  const QMap<QString, qint64> antes = Traspaso_Servidor::Filas_Archivo(Local());

  testing_support::LinkRelay relay(servidor_->Puerto());
  ASSERT_NE(relay.port(), 0);
  Datos via = En_Base();
  via.puerto = relay.port();
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(via, kClave));
  std::thread corte([&] {
    testing_support::WaitUntil([&] { return Exportando(*servidor_, base_); });
    relay.Cut();
  });
  const Retiro_Servidor::Resultado r =
      Retiro_Servidor::Traer_Y_Dejar_De_Compartir(via, Local(), Funciones::Ruta_Plantilla_Trabajo());
  corte.join();
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("Se perdió la conexión con el servidor de bases de datos")))
      << r.error.toStdString();
  EXPECT_FALSE(r.sin_conexion);
  EXPECT_FALSE(r.traida);
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()), antes);
  EXPECT_FALSE(QFileInfo::exists(Local() + QStringLiteral(".servidor")));
  EXPECT_TRUE(testing_support::WaitUntil([&] { return Todos_Pueden_Conectar(En_Base()); }));

  vb::FlushSettings();
  QString salida;
  ASSERT_TRUE(testing_support::RunChildTest(QStringLiteral("RetiroHijo.DISABLED_LeavingTheServerIsKilledDuringItsExport"),
                                            {{QStringLiteral("CORVANEL_CARPETA_DATOS"), carpeta_.path()},
                                             {QStringLiteral("CORVANEL_PUERTO_SERVIDOR"),
                                              QString::number(servidor_->Puerto())},
                                             {QStringLiteral("CORVANEL_BASE_SERVIDOR"), base_}},
                                            &salida))
      << salida.toStdString();
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()), antes);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return Todos_Pueden_Conectar(En_Base()); }));
  // The killed copy stays beside the working database (with its lock file
  // or journal, as far as the kill found them) until the next "No usar en
  // red" (or start) removes it.
  const QString copia = Local() + QStringLiteral(".servidor");
  EXPECT_TRUE(QFileInfo::exists(copia));
  // Nothing was lost: leaving goes through afterwards.
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DROP POLICY lenta ON origenes_animales"), base_).isNull());
  const QMap<QString, qint64> enServidor = Traspaso_Servidor::Filas_Servidor(En_Base());
  const Retiro_Servidor::Resultado hecho =
      Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
  EXPECT_EQ(hecho.error, QString());
  EXPECT_TRUE(hecho.traida);
  EXPECT_EQ(Minusculas(Traspaso_Servidor::Filas_Archivo(Local())), enServidor);
  for (const QString& resto : platform::DatabaseCompanions(copia))
    EXPECT_FALSE(QFileInfo::exists(resto)) << resto.toStdString();
}

// The program open on another computer, in a child process, over the
// server's database of Datos_Del_Padre: once it has worked on it, it makes
// the file CORVANEL_ABIERTA and waits for the file CORVANEL_SIGUE; then it
// works on it again, prints the error that brings ("number description") and
// is killed.
TEST(RetiroHijo, DISABLED_TheProgramOpenOnAnotherComputer) {
  const Datos datos = Datos_Del_Padre();
  dao::Database base = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
  base.Scalar(QStringLiteral("SELECT count(*) FROM Entidades"));
  QFile abierta(qEnvironmentVariable("CORVANEL_ABIERTA"));
  ASSERT_TRUE(abierta.open(QIODevice::WriteOnly));
  abierta.close();
  ASSERT_TRUE(testing_support::WaitUntil([] { return QFileInfo::exists(qEnvironmentVariable("CORVANEL_SIGUE")); },
                                         60000));
  const int error = testing_support::ErrorOf([&] {
    try {
      base.Scalar(QStringLiteral("SELECT count(*) FROM Entidades"));
    } catch (const vb::RuntimeError& e) {
      std::printf("%d %s\n", e.Number(), e.Description().toUtf8().constData());
      throw;
    }
  });
  if (error == 0) std::printf("sin error\n");
  std::fflush(stdout);
  ::raise(SIGKILL);
}

// The program open on another computer (the child test above) on the
// database `base` of the server at `puerto`, the data folder `carpeta`
// being the test's: Abierta waits until it has the database open;
// Seguir lets it run its next statement, which it reports in Salida, and
// waits for its end (however the test ends, it goes on to its end).
class Programa_En_Otro_Equipo {
 public:
  Programa_En_Otro_Equipo(const QString& carpeta, int puerto, const QString& base)
      : abierta_(carpeta + QStringLiteral("/abierta")), sigue_(carpeta + QStringLiteral("/sigue")) {
    vb::FlushSettings();
    hilo_ = std::thread([this, carpeta, puerto, base] {
      terminado_ = testing_support::RunChildTest(QStringLiteral("RetiroHijo.DISABLED_TheProgramOpenOnAnotherComputer"),
                                                 {{QStringLiteral("CORVANEL_CARPETA_DATOS"), carpeta},
                                                  {QStringLiteral("CORVANEL_PUERTO_SERVIDOR"), QString::number(puerto)},
                                                  {QStringLiteral("CORVANEL_BASE_SERVIDOR"), base},
                                                  {QStringLiteral("CORVANEL_ABIERTA"), abierta_},
                                                  {QStringLiteral("CORVANEL_SIGUE"), sigue_}},
                                                 &salida_);
    });
  }
  ~Programa_En_Otro_Equipo() { Seguir(); }
  Programa_En_Otro_Equipo(const Programa_En_Otro_Equipo&) = delete;
  Programa_En_Otro_Equipo& operator=(const Programa_En_Otro_Equipo&) = delete;

  bool Abierta() const { return testing_support::WaitUntil([&] { return QFileInfo::exists(abierta_); }, 60000); }
  // Whether it ended as a test that passed.
  bool Seguir() {
    if (hilo_.joinable()) {
      QFile(sigue_).open(QIODevice::WriteOnly);
      hilo_.join();
    }
    return terminado_;
  }
  const QString& Salida() const { return salida_; }

 private:
  const QString abierta_, sigue_;
  QString salida_;
  bool terminado_ = false;
  std::thread hilo_;
};

// After the server restarted, the programs open on other computers have no
// session there until their next statement: "No usar en red" names those
// computers from their record and asks before it goes on (No changes
// nothing); once it went on, such a program is told in plain words that
// the server no longer shares the database, and what to do.
TEST_F(RedTraspaso, LeavingAfterARestartAsksAboutTheComputersNotBackAndTellsThemPlainly) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  Programa_En_Otro_Equipo otro(carpeta_.path(), servidor_->Puerto(), base_);
  ASSERT_TRUE(otro.Abierta());
  ASSERT_TRUE(servidor_->Reiniciar());
  const QMap<QString, qint64> antes = Traspaso_Servidor::Filas_Archivo(Local());
  // The other computer's program, named with its user, installation and
  // since when (the test's computer's: the child runs here).
  const QString equipo = platform::ComputerName() + QStringLiteral(" (usuario ana, instalación ") +
                         platform::InstallationId() + QStringLiteral(", programa abierto desde ");
  {
    // Another computer connected refuses it before the question about the
    // one away, which the user would answer to be refused then.
    prueba_red::Otro_Equipo conectado(*servidor_, base_);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return conectado.Conectado(); }, 10000));
    ScriptedDialogs ninguno;
    const Retiro_Servidor::Resultado r =
        Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Otros equipos están conectados a la base de datos del servidor.")))
        << r.error.toStdString();
    EXPECT_FALSE(r.traida);
  }
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox,
             QStringLiteral("no volvieron a conectarse desde entonces (por ejemplo, porque el servidor se reinició): ") +
                 equipo,
             vb::vbNo);
    const Retiro_Servidor::Resultado r =
        Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("No se dejó de compartir la base de datos del servidor: guarde lo "
                                                  "que tenga escrito y cierre el programa en ") +
                                   equipo))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(QStringLiteral("), y vuelva a intentarlo; no se cambió nada."))) << r.error.toStdString();
    EXPECT_FALSE(r.traida);
  }
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()), antes);
  EXPECT_TRUE(Todos_Pueden_Conectar(En_Base()));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("¿Deja de compartir la base de datos igualmente?"), vb::vbYes);
    const Retiro_Servidor::Resultado r =
        Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
    EXPECT_EQ(r.error, QString());
    EXPECT_TRUE(r.traida);
  }
  EXPECT_TRUE(otro.Seguir()) << otro.Salida().toStdString();
  const QString& salida = otro.Salida();
  EXPECT_TRUE(salida.contains(QStringLiteral("%1 El servidor de datos de 127.0.0.1 ya no comparte la base de datos "
                                             "\"%2\" con este equipo")
                                  .arg(dao::server_error::LoginRefused)
                                  .arg(base_)))
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("Lo que no se había guardado en este equipo no se guardó."))) << salida.toStdString();
  EXPECT_FALSE(salida.contains(QStringLiteral("CONNECT"))) << salida.toStdString();
}

// "No usar en red" names each program recorded as open and not connected
// with what tells it from another: its computer ("(sin nombre)" for none),
// user, installation and since when it recorded itself; two programs of one
// computer's name are two, and a record of an earlier version, without
// user or installation, says so.
TEST_F(RedTraspaso, LeavingNamesEachComputerAwayWithItsUserInstallationAndTime) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  ASSERT_FALSE(servidor_
                   ->Sql(QStringLiteral("INSERT INTO corvanel.sesiones (nombre, usuario, desde) VALUES "
                                        "('Corvanelo/pcb/11/0000000000b1', 'ana', '2026-01-05 08:30:00+00'), "
                                        "('Corvanelo/pcb/12/0000000000b2', 'beto', '2026-01-05 09:15:00+00'), "
                                        "('Corvanelo//13/0000000000c3', 'ana', '2026-01-06 10:00:00+00'), "
                                        "('Corvanelo/viejo/14', NULL, '2026-01-07 11:45:00+00')"),
                         base_)
                   .isNull());
  const auto a_las = [](const char* utc) {
    const QDateTime cuando = QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate).toLocalTime();
    return cuando.toString(QStringLiteral("'el 'dd/MM/yy' a las 'HH:mm"));
  };
  const QString nombrados =
      QStringLiteral("(sin nombre) (usuario ana, instalación 0000000000c3, programa abierto desde %1), "
                     "pcb (usuario ana, instalación 0000000000b1, programa abierto desde %2), "
                     "pcb (usuario beto, instalación 0000000000b2, programa abierto desde %3), "
                     "viejo (usuario desconocido, instalación desconocida, programa abierto desde %4)")
          .arg(a_las("2026-01-06T10:00:00Z"), a_las("2026-01-05T08:30:00Z"), a_las("2026-01-05T09:15:00Z"),
               a_las("2026-01-07T11:45:00Z"));
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("no volvieron a conectarse desde entonces (por ejemplo, porque el servidor se reinició): ") +
               nombrados + QStringLiteral(".\r\n"),
           vb::vbNo);
  const Retiro_Servidor::Resultado r =
      Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
  EXPECT_EQ(r.error, QStringLiteral("No se dejó de compartir la base de datos del servidor: guarde lo que tenga "
                                    "escrito y cierre el programa en ") +
                         nombrados + QStringLiteral(", y vuelva a intentarlo; no se cambió nada."));
  EXPECT_FALSE(r.traida);
}

// After the server restarted, the programs open on other computers have no
// session there until their next statement: a restore on the server names
// those computers from their record and asks before it goes on ("No"
// changes nothing); once it went on, such a program is told, at its next
// statement, that its database was replaced by a restored backup.
TEST_F(RedTraspaso, ARestoreAfterARestartAsksAboutTheComputersNotBackAndTellsThemTheDatabaseWasReplaced) {
  testing_support::TempFolder destino;
  Backup_Del_Servidor(destino);
  if (HasFatalFailure()) return;
  Programa_En_Otro_Equipo otro(carpeta_.path(), servidor_->Puerto(), base_);
  ASSERT_TRUE(otro.Abierta());
  ASSERT_TRUE(servidor_->Reiniciar());
  const QString origenes = QStringLiteral("SELECT count(*) FROM origenes_animales");
  const QString pregunta =
      QStringLiteral("no volvieron a conectarse desde entonces (por ejemplo, porque el servidor se reinició): ") +
      platform::ComputerName() + QStringLiteral(" (usuario ana, instalación ") + platform::InstallationId() +
      QStringLiteral(", programa abierto desde ");
  {
    ScriptedDialogs d;
    prueba_red::Empezar_Restablecer(d, destino.path())
        .Expect(DialogKind::MessageBox, pregunta, vb::vbNo)
        .Expect(DialogKind::MessageBox, QStringLiteral("Se canceló la operación de restablecer"), vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kSinMotivo));
  }
  EXPECT_EQ(servidor_->Sql(origenes, base_), QStringLiteral("0"));
  {
    ScriptedDialogs d;
    prueba_red::Empezar_Restablecer(d, destino.path())
        .Expect(DialogKind::MessageBox, QStringLiteral("¿Restablece la copia de seguridad igualmente?"), vb::vbYes)
        .Expect(DialogKind::MessageBox, QStringLiteral("se restableció correctamente"), vb::vbOK);
    EXPECT_TRUE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kSinMotivo));
  }
  EXPECT_EQ(servidor_->Sql(origenes, base_), QStringLiteral("4"));
  // This computer, which restored it, goes on working on it.
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), Minusculas(Traspaso_Servidor::Filas_Archivo(Local())));
  EXPECT_TRUE(otro.Seguir()) << otro.Salida().toStdString();
  EXPECT_TRUE(otro.Salida().contains(
      QStringLiteral("%1 La base de datos del servidor de datos").arg(dao::server_error::DatabaseReplaced)))
      << otro.Salida().toStdString();
  EXPECT_TRUE(otro.Salida().contains(
      QStringLiteral("fue reemplazada por una copia de seguridad que otro equipo restableció")))
      << otro.Salida().toStdString();
}

// On the computer that holds the server, the user who set network use up
// is one of the program's users, not of the owner's group: leaving network
// use asks for the server administrator's login, as the move does. Without
// it nothing changes.
TEST_F(RedTraspaso, TheServersOwnUserLeavesNetworkUseWithTheAdministratorsLogin) {
  // The database as the set-up script leaves it: its owner a role nobody
  // logs in as.
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("ALTER DATABASE %1 OWNER TO corvanelo_dueno;"
                                             "GRANT CONNECT ON DATABASE %1 TO corvanelo_usuarios;")
                                  .arg(base_))
                   .isNull());
  ASSERT_FALSE(servidor_
                   ->Sql(QStringLiteral("SET ROLE corvanelo_dueno;") + dao::ServerPreparationScript() +
                             QStringLiteral("RESET ROLE;"),
                         base_)
                   .isNull());
  // The question says what the login is for.
  const QString mover = QStringLiteral("Para cambiar la estructura de la base de datos del servidor se necesita su "
                                       "usuario administrador (no se guarda). Usuario:");
  const QString dejar = QStringLiteral("Para traer la base de datos del servidor a este equipo y dejar de compartirla "
                                       "se necesita su usuario administrador (no se guarda). Usuario:");
  const auto administrador = [](ScriptedDialogs& d, const QString& para) {
    d.Expect(DialogKind::InputBox, para, vb::vbOK,
             QString::fromLatin1(Traspaso_Servidor::kAdministrador))
        .Expect(DialogKind::InputBox, QStringLiteral("Contraseña de corvanelo_admin:"), vb::vbOK,
                prueba_red::kClaveAdministrador);
  };
  {
    ScriptedDialogs d;
    administrador(d, mover);
    const QString error = Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base());
    ASSERT_EQ(error, QString()) << error.toStdString();
  }
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("INSERT INTO entidades (n_entidad, nombre_ent) VALUES (42, 'En red')"),
                              base_)
                   .isNull());
  const QMap<QString, qint64> antes = Traspaso_Servidor::Filas_Archivo(Local());
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::InputBox, dejar, vb::vbCancel);
    const Retiro_Servidor::Resultado r =
        Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Hace falta el usuario administrador del servidor para dejar de "
                                                  "compartir su base de datos")))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(QStringLiteral("no se cambió nada."))) << r.error.toStdString();
    EXPECT_FALSE(r.sin_conexion);
  }
  EXPECT_EQ(Traspaso_Servidor::Filas_Archivo(Local()), antes);
  EXPECT_TRUE(Todos_Pueden_Conectar(En_Base()));
  {
    ScriptedDialogs d;
    administrador(d, dejar);
    const Retiro_Servidor::Resultado r =
        Retiro_Servidor::Traer_Y_Dejar_De_Compartir(En_Base(), Local(), Funciones::Ruta_Plantilla_Trabajo());
    EXPECT_EQ(r.error, QString());
    EXPECT_TRUE(r.traida);
  }
  EXPECT_EQ(Entidades(Local(), 42), 1);
  // Nobody connects any more: the users, nor the administrator.
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT has_database_privilege('ana', '%1', 'CONNECT'), "
                                          "has_database_privilege('corvanelo_admin', '%1', 'CONNECT')")
                               .arg(base_)),
            QStringLiteral("f|f"));
  EXPECT_EQ(Conexion_Servidor::Probar(En_Base()).resultado, Resultado::No_Compartida);
}

// The wizard of the computer that holds the server, finished as "No usar
// en red": the question, then the database brought back; Cancel at the
// question keeps the wizard open with nothing changed.
TEST_F(RedTraspaso, TheWizardOfTheServerAsksBeforeBringingTheDatabaseBack) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("INSERT INTO entidades (n_entidad) VALUES (42)"), base_).isNull());
  Conexion_Servidor::Guardar(En_Base());
  Modo_Red = 1;
  frmAsistenteConfiguracionRed a;
  a.show();
  a.optNoUsarEnRed->setChecked(true);
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("Este equipo deja de ser el servidor"), vb::vbCancel);
    a.cmdTerminar->setValue(true);
  }
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_EQ(Entidades(Local(), 42), 0);
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("Este equipo deja de ser el servidor"), vb::vbOK)
        .Expect(DialogKind::MessageBox, QStringLiteral("La base de datos del servidor está ahora en este equipo"),
                vb::vbOK);
    a.cmdTerminar->setValue(true);
  }
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(Modo_Red, 0);
  EXPECT_EQ(Entidades(Local(), 42), 1);
  EXPECT_TRUE(Conexion_Servidor::Leer().servidor.isEmpty());
  // Another computer, which still has the password, is refused by the
  // server (this one's password file no longer holds it).
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(En_Base(), kClave));
  EXPECT_EQ(Conexion_Servidor::Probar(En_Base()).resultado, Resultado::No_Compartida);
}

// A wizard closed without finishing takes out of the server the database
// it moved there.
// The wizard of the server from the warning to its last step, where the
// database is moved.
void Hasta_Mover(frmAsistenteConfiguracionRed& asistente) {
  asistente.show();
  asistente.cmdSiguiente->setValue(true);
  asistente.optUsarEnRed->setChecked(true);
  asistente.cmdSiguiente->setValue(true);
  asistente.cmdSiguiente->setValue(true);
  asistente.txtUsuarioServidor->setText(QStringLiteral("ana"));
  asistente.txtContrasenaServidor->setText(kClave);
  asistente.cmdSiguiente->setValue(true);
}

// The texts of `etiqueta` that start with `copia` while `hacer` runs, each
// once (a timer of the test's own: it fires only while the window thread
// answers); `al_ver` runs at each new one. Each must say how far the copy
// is and that "Cancelar" leaves it as it was; the windows must go on
// being drawn meanwhile.
QStringList Avance_Mostrado(const QLabel& etiqueta, const QString& copia, const std::function<void()>& hacer,
                            const std::function<void()>& al_ver) {
  QStringList mostrado;
  QTimer mira;
  QObject::connect(&mira, &QTimer::timeout, [&] {
    const QString texto = etiqueta.text();
    if (!texto.startsWith(copia + QStringLiteral(": ")) || mostrado.contains(texto)) return;
    mostrado << texto;
    al_ver();
  });
  mira.start(5);
  {
    testing_support::WindowThreadWatch ventanas;
    hacer();
    EXPECT_LT(ventanas.LongestGapMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  }
  mira.stop();
  EXPECT_FALSE(mostrado.isEmpty());
  const QRegularExpression forma(u'^' + QRegularExpression::escape(copia) +
                                 QStringLiteral(": [0-9.]+ de [0-9.]+ filas copiadas \\(tabla \\w+\\)\\. "
                                                "\"Cancelar\" lo deja como estaba\\.$"));
  for (const QString& texto : mostrado) EXPECT_TRUE(forma.match(texto).hasMatch()) << texto.toStdString();
  return mostrado;
}

// Moving a large database, the wizard shows how far the copy is and is
// drawn again meanwhile; its Cancelar gives the move up and leaves the
// server empty and this computer's file as it was, and the move made again
// goes through.
TEST_F(RedTraspaso, TheWizardsMoveShowsHowFarItIsAndCancelLeavesTheServerAsItWas) {
  Agrandar_Base();
  const auto contenido = [&] {
    QFile f(Local());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray antes = contenido();
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Puerto"), QString::number(servidor_->Puerto()));
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Base"), base_);
  const Ventana_Espera ventana_espera;
  frmAsistenteConfiguracionRed a;
  Hasta_Mover(a);
  ASSERT_EQ(a.Paso(), frmAsistenteConfiguracionRed::kFinServidor);
  for (const bool cancelar : {true, false}) {
    SCOPED_TRACE(cancelar ? "cancelled" : "whole");
    const QStringList mostrado = Avance_Mostrado(
        *a.lblEstadoMover, QStringLiteral("Pasando la base de datos al servidor"),
        [&] { a.cmdMoverBase->setValue(true); },
        [&] {
          if (cancelar) a.cmdCancelar->setValue(true);
        });
    if (HasFailure()) return;
    EXPECT_TRUE(a.isVisible());
    if (cancelar) {
      EXPECT_EQ(a.lblEstadoMover->text(),
                QStringLiteral("Se canceló el paso de la base de datos al servidor: el servidor quedó como estaba y "
                               "este equipo sigue usando su archivo."));
      EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), base_),
                QStringLiteral("0"));
      EXPECT_FALSE(a.cmdTerminar->isEnabled());
      EXPECT_TRUE(a.cmdMoverBase->isEnabled());
    } else {
      EXPECT_GE(mostrado.size(), 3) << mostrado.join(u'|').toStdString();
      EXPECT_FALSE(a.cmdMoverBase->isEnabled());
      EXPECT_EQ(a.lblEstadoMover->text(),
                QStringLiteral("La base de datos está en el servidor. El archivo de este equipo quedó como copia de "
                               "resguardo."));
      EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), Minusculas(Traspaso_Servidor::Filas_Archivo(Local())));
      EXPECT_TRUE(a.cmdTerminar->isEnabled());
    }
    EXPECT_EQ(contenido(), antes);
  }
}

// The wizard moves a large farm to the server through a link that holds
// what passes 1 ms each way, while the windows keep answering, to the end
// of the move (which counts and describes every table to the server, each
// statement quick, all of them together not).
TEST_F(RedTraspaso, TheWizardsMoveOfALargeFarmKeepsTheWindowsAnsweringToTheEnd) {
  Tambo_Grande_En_Archivo();
  if (HasFatalFailure()) return;
  const QMap<QString, qint64> filas = Minusculas(Traspaso_Servidor::Filas_Archivo(Local()));
  testing_support::LinkRelay enlace(servidor_->Puerto());
  const Datos lejos = Lejos(enlace);
  if (HasFailure()) return;
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Puerto"), QString::number(lejos.puerto));
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Base"), base_);
  const Ventana_Espera ventana_espera;
  frmAsistenteConfiguracionRed a;
  Hasta_Mover(a);
  ASSERT_EQ(a.Paso(), frmAsistenteConfiguracionRed::kFinServidor);
  qint64 pausa = -1;
  {
    testing_support::WindowThreadWatch ventanas;
    a.cmdMoverBase->setValue(true);
    pausa = ventanas.LongestGapMs();
  }
  EXPECT_EQ(a.lblEstadoMover->text(),
            QStringLiteral("La base de datos está en el servidor. El archivo de este equipo quedó como copia de "
                           "resguardo."));
  EXPECT_LT(pausa, testing_support::WindowThreadWatch::kLongestPauseMs);
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), filas);
}

// Leaving network use with a large database on the server, the wizard
// shows how far the copy to this computer is and is drawn again
// meanwhile; its Cancelar gives the copy up and leaves the server shared
// as it was and this computer's file untouched.
TEST_F(RedTraspaso, TheWizardsReturnShowsHowFarItIsAndCancelLeavesTheServerShared) {
  Agrandar_Base();
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("INSERT INTO entidades (n_entidad) VALUES (42)"), base_).isNull());
  const auto contenido = [&] {
    QFile f(Local());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray antes = contenido();
  const auto derechos = [&] {
    return servidor_->Sql(QStringLiteral("SELECT datacl FROM pg_database WHERE datname = '%1'").arg(base_));
  };
  const QString derechosAntes = derechos();
  // The rows of the server, which every text gives as the total.
  qint64 filas = 0;
  for (const qint64 deLaTabla : Traspaso_Servidor::Filas_Servidor(En_Base())) filas += deLaTabla;
  const QString deTodas = QStringLiteral(" de %1 filas copiadas").arg(QLocale(QLocale::Spanish).toString(filas));
  Conexion_Servidor::Guardar(En_Base());
  Modo_Red = 1;
  const Ventana_Espera ventana_espera;
  frmAsistenteConfiguracionRed a;
  a.show();
  a.optNoUsarEnRed->setChecked(true);
  for (const bool cancelar : {true, false}) {
    SCOPED_TRACE(cancelar ? "cancelled" : "whole");
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("Este equipo deja de ser el servidor"), vb::vbOK);
    if (!cancelar)
      d.Expect(DialogKind::MessageBox, QStringLiteral("La base de datos del servidor está ahora en este equipo"),
               vb::vbOK);
    const QStringList mostrado = Avance_Mostrado(
        *a.lblEstadoRetiro, QStringLiteral("Trayendo la base de datos del servidor a este equipo"),
        [&] { a.cmdTerminar->setValue(true); },
        [&] {
          if (cancelar) a.cmdCancelar->setValue(true);
        });
    if (HasFailure()) return;
    for (const QString& texto : mostrado) EXPECT_TRUE(texto.contains(deTodas)) << texto.toStdString();
    if (cancelar) {
      EXPECT_TRUE(a.isVisible());
      EXPECT_EQ(a.lblEstadoRetiro->text(),
                QStringLiteral("Se canceló la copia de la base de datos del servidor a este equipo: el servidor la "
                               "sigue compartiendo y el archivo de este equipo quedó como estaba."));
      EXPECT_EQ(Modo_Red, 1);
      EXPECT_EQ(contenido(), antes);
      EXPECT_FALSE(QFileInfo::exists(Local() + QStringLiteral(".servidor")));
      EXPECT_EQ(derechos(), derechosAntes);
      EXPECT_EQ(Conexion_Servidor::Probar(En_Base()).resultado, Resultado::Conectada);
      EXPECT_TRUE(a.cmdTerminar->isEnabled());
      EXPECT_TRUE(a.optUsarEnRed->isEnabled());
    } else {
      EXPECT_FALSE(a.isVisible());
      EXPECT_EQ(Modo_Red, 0);
      EXPECT_EQ(Entidades(Local(), 42), 1);
      // This computer's password file no longer holds the server's
      // password; another computer, which still has it, is refused by the
      // server.
      EXPECT_EQ(Conexion_Servidor::Probar(En_Base()).resultado, Resultado::Acceso_Rechazado);
      ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(En_Base(), kClave));
      EXPECT_EQ(Conexion_Servidor::Probar(En_Base()).resultado, Resultado::No_Compartida);
    }
  }
}

TEST_F(RedTraspaso, AWizardCancelledAfterTheMoveLeavesTheServerAsItWas) {
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Puerto"), QString::number(servidor_->Puerto()));
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Base"), base_);
  auto mover = [](frmAsistenteConfiguracionRed& asistente) {
    Hasta_Mover(asistente);
    asistente.cmdMoverBase->setValue(true);
  };
  frmAsistenteConfiguracionRed a;
  mover(a);
  ASSERT_EQ(a.Paso(), frmAsistenteConfiguracionRed::kFinServidor);
  ASSERT_EQ(a.lblEstadoMover->text(),
            QStringLiteral("La base de datos está en el servidor. El archivo de este equipo quedó como copia de "
                           "resguardo."));
  ASSERT_FALSE(Traspaso_Servidor::Filas_Servidor(En_Base()).isEmpty());
  a.cmdCancelar->setValue(true);
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), base_),
            QStringLiteral("0"));
  EXPECT_EQ(Modo_Red, 0);
  // Moved again and finished, it stays.
  frmAsistenteConfiguracionRed b;
  mover(b);
  b.cmdTerminar->setValue(true);
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), Minusculas(Traspaso_Servidor::Filas_Archivo(Local())));
}

// The wizard opened from the network-error window moves the database of
// this computer there and then, without a second network check (which
// would open another error window behind the modal wizard).
TEST_F(RedTraspaso, TheWizardOpenedFromTheErrorWindowMovesTheDatabaseWithoutCheckingAgain) {
  // The data folder is not known yet: the start asks for it.
  const QString local = Funciones::Carpeta_Datos_Local(platform::ProgramFolder());
  const QString archivo = local + QStringLiteral("/Bases/") + QLatin1String(Funciones::kArchivo_Base_Trabajo);
  ASSERT_FALSE(QFileInfo::exists(archivo)) << archivo.toStdString();
  ASSERT_TRUE(QDir().mkpath(local + QStringLiteral("/Bases")));
  ASSERT_TRUE(QFile::copy(Local(), archivo));
  struct Quitar {
    QString archivo;
    ~Quitar() { QFile::remove(archivo); }
  } quitar{archivo};
  const QMap<QString, qint64> filas = Traspaso_Servidor::Filas_Archivo(archivo);
  Funciones::Fijar_Carpeta_Datos({});
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Puerto"), QString::number(servidor_->Puerto()));
  vb::SaveSetting(QStringLiteral("Red"), QStringLiteral("Base"), base_);
  Modo_Red = 2;
  const auto gancho = Funciones::Gancho_Obtener_Path_Red;
  Funciones::Gancho_Obtener_Path_Red = &MRed::Obtener_Path_Red;

  // The user: Configurar..., then in the wizard the server with the move
  // and Terminar, then Reintentar.
  QString estadoMover;
  bool asistenteVisto = false;
  QTimer usuario;
  usuario.setInterval(5);
  QObject::connect(&usuario, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* a = qobject_cast<frmAsistenteConfiguracionRed*>(w);
      if (!a || !a->isVisible() || asistenteVisto) continue;
      asistenteVisto = true;
      a->cmdSiguiente->setValue(true);
      a->optServidor->setChecked(true);
      a->cmdSiguiente->setValue(true);
      a->txtUsuarioServidor->setText(QStringLiteral("ana"));
      a->txtContrasenaServidor->setText(kClave);
      a->cmdComprobarServidor->setValue(true);
      a->cmdSiguiente->setValue(true);
      a->cmdMoverBase->setValue(true);
      estadoMover = a->lblEstadoMover->text();
      a->cmdTerminar->setValue(true);
      return;
    }
  });
  usuario.start();
  ventana_red::Respuestas respuestas({{1, QString(), "cmdConfigurar"}});
  QTimer reintentar;
  reintentar.setInterval(5);
  QObject::connect(&reintentar, &QTimer::timeout, [&] {
    if (!asistenteVisto) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<frmErrorDeRed*>(w); v && v->isVisible() && !QApplication::activeModalWidget())
        v->cmdReintentar->setValue(true);
  });
  reintentar.start();
  EXPECT_EQ(Funciones::Carpeta_Datos(), local);
  Funciones::Gancho_Obtener_Path_Red = gancho;
  EXPECT_TRUE(asistenteVisto);
  EXPECT_EQ(estadoMover, QStringLiteral("La base de datos está en el servidor. El archivo de este equipo quedó como "
                                        "copia de resguardo."));
  // One error window only; the session then works on the server, which
  // holds every row.
  EXPECT_EQ(respuestas.Mensajes().size(), 1);
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_TRUE(Conexion_Servidor::Activa().has_value());
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(En_Base()), Minusculas(filas));
}

}  // namespace

namespace {

// Through a link that holds what passes 2 ms each way, with the program's
// wait window: the wizard opened from the network-error window, and
// "No usar en red" refused while another computer is connected, never keep
// the windows waiting on the server for more than half a second.
TEST_F(RedTraspaso, TheWizardFromTheErrorWindowAndARefusedLeavingKeepTheWindowsAnswering) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  testing_support::LinkRelay enlace(servidor_->Puerto());
  const Datos lejos = Lejos(enlace);
  if (HasFailure()) return;
  enlace.Delay(2000);
  Trabajar_En(lejos);
  dao::Database sesion = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(lejos));
  prueba_red::Otro_Equipo otro(*servidor_, base_);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Conectado(); }, 10000));
  const Ventana_Espera ventana_espera;
  frmErrorDeRed error;
  error.show();
  // The user closes the wizard once it is up.
  QTimer usuario;
  usuario.setInterval(5);
  QObject::connect(&usuario, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* a = qobject_cast<frmAsistenteConfiguracionRed*>(w); a && a->isVisible() && a->isActiveWindow())
        a->reject();
  });
  usuario.start();
  const struct {
    const char* que;
    std::function<void()> hacer;
  } casos[] = {
      {"the wizard from the error window", [&] { error.cmdConfigurar_Click(); }},
      {"a refused leaving",
       [&] {
         const Retiro_Servidor::Resultado r =
             Retiro_Servidor::Traer_Y_Dejar_De_Compartir(lejos, Local(), Funciones::Ruta_Plantilla_Trabajo());
         EXPECT_TRUE(r.error.startsWith(QStringLiteral("Otros equipos están conectados"))) << r.error.toStdString();
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    testing_support::WindowThreadWatch ventanas;
    c.hacer();
    EXPECT_LE(ventanas.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  }
}

// The reasons of a restore that hold only while the database is missing
// ask the server, on a server, whether its database is there.
TEST_F(RedTraspaso, ARestoreForALostDatabaseAsksTheServerWhetherItsDatabaseIsThere) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  Trabajar_En(En_Base());
  // This computer's file is gone; it does not count on a server.
  ASSERT_TRUE(QFile::remove(Local()));
  for (int motivo : {Copia_Seguridad::kArchivoBorrado, Copia_Seguridad::kPerdidoPorVirus}) {
    SCOPED_TRACE(motivo);
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox,
             QStringLiteral("No sería necesario restablecer una copia de seguridad por la causa señalada porque "
                            "existe un archivo actual de base de datos."),
             vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(motivo));
    ASSERT_EQ(d.Seen().size(), 1u);
    EXPECT_EQ(d.Seen().at(0).flags & 0x70, vb::vbCritical);
  }
  // A table of the program missing there: no question before the folder choice.
  ASSERT_FALSE(servidor_->Sql(QStringLiteral("DROP TABLE entidades CASCADE"), base_).isNull());
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::Folder, QStringLiteral("Seleccione la carpeta donde se encuentra el backup:"), vb::vbCancel);
    EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kArchivoBorrado));
    EXPECT_EQ(d.Seen().size(), 1u);
  }
  // A server that cannot be asked: said so with the backup window's advice, nothing else.
  Datos nadie = En_Base();
  nadie.puerto = testing_support::Puerto_Cerrado();
  Conexion_Servidor::Fijar_Activa(nadie);
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("No se pudo saber si la base de datos del servidor existe"),
             vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kPerdidoPorVirus));
    ASSERT_EQ(d.Seen().size(), 1u);
    EXPECT_TRUE(d.Texts().at(0).contains(QStringLiteral("luego vuelva a intentarlo"))) << d.Texts().at(0).toStdString();
    EXPECT_FALSE(d.Texts().at(0).contains(QStringLiteral("Reintentar")));
  }
}

}  // namespace
