// Network use on a database server: the connection and what tells its
// failures apart, the password file, the server's set-up script, and the
// check a computer in network use makes at start; against a throwaway
// server of the test's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

#include <sqlite3.h>

#include <memory>

#include "common/dao/database.h"
#include "common/dao/server.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/copia_servidor.h"
#include "corvanel/datafolder/copia_seguridad.h"
#include "corvanel/datafolder/traspaso_servidor.h"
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
  }
  void TearDown() override {
    qunsetenv("PGPASSFILE");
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
  EXPECT_EQ(reglas.count(QStringLiteral("host    corvanelo    +corvanelo_usuarios    127.0.0.1/32    scram-sha-256\n")),
            1);
  EXPECT_EQ(reglas.count(QStringLiteral("host    corvanelo    +corvanelo_dueno    127.0.0.1/32    scram-sha-256\n")),
            1);
  // It says what is left to do.
  EXPECT_TRUE(salida_script_.contains(QStringLiteral("Qué falta hacer"))) << salida_script_.toStdString();
  EXPECT_TRUE(salida_script_.contains(QStringLiteral("Este equipo es el servidor")));
  EXPECT_TRUE(salida_script_.contains(QStringLiteral("Este equipo es un cliente")));
  // The passwords never show.
  EXPECT_FALSE(salida_script_.contains(QStringLiteral("lechera")));
  EXPECT_FALSE(salida_script_.contains(QStringLiteral("suya")));
}

TEST_F(Red, TheScriptRunAgainAddsOnlyWhatIsMissingAndRefusesUnsafeNames) {
  QString salida;
  ASSERT_EQ(Script({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("beto")}, "otra-clave\n",
                   &salida),
            0)
      << salida.toStdString();
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('ana', 'beto')")),
            QStringLiteral("2"));
  QFile hba(servidor_->Hba());
  ASSERT_TRUE(hba.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(hba.readAll()).count(QStringLiteral("+corvanelo_usuarios    127.0.0.1/32")), 1);
  for (const QStringList& malos : {QStringList{QStringLiteral("x'; DROP ROLE ana; --")},
                                   QStringList{QStringLiteral("--red"), QStringLiteral("0.0.0.0/0 trust")},
                                   QStringList{QStringLiteral("--base"), QStringLiteral("Mayúsculas")}}) {
    SCOPED_TRACE(malos.join(u' ').toStdString());
    EXPECT_NE(Script(malos, "clave\n", &salida), 0);
    EXPECT_TRUE(salida.contains(QStringLiteral("no válid"))) << salida.toStdString();
  }
  EXPECT_EQ(servidor_->Sql(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'ana'")), QStringLiteral("1"));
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
      {"nothing on that port", [](Datos& d) { d.puerto = 1; }, kClave, Resultado::Sin_Respuesta},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Datos datos = Ana();
    c.cambio(datos);
    const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos, c.clave);
    EXPECT_EQ(prueba.resultado, c.resultado) << prueba.detalle.toStdString();
    if (!c.clave.isEmpty()) EXPECT_FALSE(prueba.detalle.contains(c.clave));
  }
}

TEST_F(Red, EachFailureSaysWhatToDo) {
  EXPECT_EQ(Conexion_Servidor::Explicacion(Resultado::Conectada, QStringLiteral("establo")), QString());
  const QString sinRespuesta = Conexion_Servidor::Explicacion(Resultado::Sin_Respuesta, QStringLiteral("establo"));
  EXPECT_TRUE(sinRespuesta.startsWith(
      QStringLiteral("El servidor de bases de datos de la máquina establo no responde.\r\nCompruebe que esa máquina")));
  const QString rechazo = Conexion_Servidor::Explicacion(Resultado::Acceso_Rechazado, QStringLiteral("establo"));
  EXPECT_TRUE(rechazo.startsWith(QStringLiteral(
      "El servidor de bases de datos de la máquina establo rechazó el usuario o la contraseña.\r\nEscriba")));
  const QString sinBase = Conexion_Servidor::Explicacion(Resultado::Sin_Base, QStringLiteral("establo"));
  EXPECT_TRUE(sinBase.startsWith(
      QStringLiteral("El servidor de bases de datos de la máquina establo no tiene la base de datos indicada.")));
  for (const QString& texto : {sinRespuesta, rechazo, sinBase})
    EXPECT_TRUE(texto.contains(QStringLiteral("Configurar..."))) << texto.toStdString();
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
      {"no answer", [](Datos& d) { d.puerto = 1; }, 4},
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

TEST_F(Red, NoServerRecordedGivesMessageOneAndExitEnds) {
  ventana_red::Respuestas respuestas({{1, QString(), "cmdReintentar"}, {1, QString(), "cmdSalir"}});
  EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_FALSE(Conexion_Servidor::Activa().has_value());
}

TEST_F(Red, ClosingTheWindowEndsAndLocalDataLeavesTheSettingsAlone) {
  Datos mala = Ana();
  mala.puerto = 1;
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
  QString Archivo(const QString& nombre) const { return carpeta_.path() + u'/' + nombre; }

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
  dao::ServerAddress direccion;
  direccion.host = QStringLiteral("127.0.0.1");
  direccion.port = servidor_->Puerto();
  direccion.database = base_;
  direccion.user = QStringLiteral("ana");
  dao::Database otro = dao::DefaultWorkspace().OpenServerDatabase(direccion);
  const QString error = Traspaso_Servidor::Restaurar_En_Servidor(copia, En_Base());
  EXPECT_EQ(error, QStringLiteral("No se puede restablecer la copia de seguridad mientras otros equipos usan la base "
                                  "de datos del servidor. Cierre el programa en ellos y vuelva a intentarlo; no se "
                                  "cambió nada."));
  otro.Close();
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
  EXPECT_DOUBLE_EQ(Traspaso_Servidor::Version_Base_Servidor(En_Base()), 9.5);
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

TEST_F(RedTraspaso, TheBackupArchivesTheServersDatabaseAndTheRestorePutsItBackThere) {
  ASSERT_EQ(Traspaso_Servidor::Mover_A_Servidor(Local(), En_Base()), QString());
  Conexion_Servidor::Fijar_Activa(En_Base());
  Funciones::Fijar_Base_Servidor(Conexion_Servidor::Texto_Direccion(En_Base()));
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

}  // namespace
