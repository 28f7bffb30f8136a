// The update of a working database kept by a database server: one
// transaction under the server's exclusive lock of the program's database,
// refused while another computer uses it, rolled back whole on a failure.
// Against a throwaway server of the test's own.

#include <gtest/gtest.h>

#include "../base/base_prueba.h"
#include "common/dao/database.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/datafolder/traspaso_servidor.h"
#include "corvanel/dbupdate/MActualizador_Base.h"
#include "corvanel/shared/frmAux.h"
#include "tests/corvanel/datafolder/red_prueba.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;

class ActualizadorServidor : public prueba_bases::BaseTrabajo {
 public:
  static void SetUpTestSuite() {
    if (!testing_support::En_Servidor()) red_.Iniciar();
  }
  static void TearDownTestSuite() { red_.Detener(); }

 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    requeridaAnterior_ = Version_Base_Requerida;
    Version_Base_Requerida = 3.0;
    if (testing_support::En_Servidor()) GTEST_SKIP() << "prepara su propio servidor: corre en la pasada del archivo";
    if (!red_.Listo()) GTEST_SKIP() << red_.Por_Que_No().toStdString();
    qputenv("PGPASSFILE", QFile::encodeName(carpeta_.file(QStringLiteral("pgpass"))));
    datos_ = red_.Nueva_Base(QStringLiteral("actualizar"));
    prueba_red::Mover_Base_Local(datos_, QStringLiteral("1,21"));
    if (HasFatalFailure()) return;
    // An older structure: a table and a field the template has are missing.
    ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("DROP TABLE tipificaciones_ocultas CASCADE")).isNull());
    ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("ALTER TABLE entidades DROP COLUMN direccion_ent")).isNull());
    Funciones::Fijar_Base_Servidor(Conexion_Servidor::Texto_Direccion(datos_));
    Ruta_Base_Datos = Funciones::Ruta_Base_Trabajo();
  }
  void TearDown() override {
    frmAux::Descargar();
    MActualizador_Base::Base_A_Actualizar = dao::Database();
    Version_Base_Requerida = requeridaAnterior_;
    Funciones::Fijar_Base_Servidor(QString());
    qunsetenv("PGPASSFILE");
    BaseTrabajo::TearDown();
  }

  QString Version() const {
    return red_.Sql(datos_, QStringLiteral("SELECT valor FROM valores_configuracion WHERE nombre_valor = "
                                           "'Versión de Base de datos'"));
  }
  bool Tiene_Campo() const {
    return red_.Sql(datos_, QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                           "'entidades' AND column_name = 'direccion_ent'")) == QLatin1String("1");
  }
  bool Tiene_Tabla() const {
    return red_.Sql(datos_, QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = "
                                           "'tipificaciones_ocultas'")) == QLatin1String("1");
  }
  // Runs the update; the program's end, when it comes, is caught.
  static bool Actualizar_Termina() {
    try {
      MActualizador_Base::Actualizar_Base(1.21);
    } catch (const prueba_bases::Programa_Terminado&) {
      return true;
    }
    return false;
  }

  Conexion_Servidor::Datos datos_;
  double requeridaAnterior_ = 0;
  static inline prueba_red::Servidor_Red red_;
};

TEST_F(ActualizadorServidor, TheUpdateAddsWhatTheStructureLacksAndWritesTheVersionInOneTransaction) {
  ScriptedDialogs ninguno;
  EXPECT_FALSE(Actualizar_Termina());
  EXPECT_EQ(Version(), QStringLiteral("3,00"));
  EXPECT_TRUE(Tiene_Tabla());
  EXPECT_TRUE(Tiene_Campo());
  // Nothing holds the database afterwards: it opens for one computer alone.
  EXPECT_NO_THROW(dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos, true).Close());
  // Run again (another computer that found the old version before this one
  // updated it): nothing left to do.
  EXPECT_FALSE(Actualizar_Termina());
  EXPECT_EQ(Version(), QStringLiteral("3,00"));
}

TEST_F(ActualizadorServidor, WhileAnotherComputerUsesTheDatabaseTheUpdateIsRefusedAndChangesNothing) {
  // The program of another computer has the database open.
  prueba_red::Otro_Equipo otro(red_.Servidor(), datos_.base, QStringLiteral("Corvanelo/ordene-2/4711"));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Conectado(); }, 10000));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, MActualizador_Base::Mensaje_Servidor_En_Uso(), vb::vbOK);
    EXPECT_TRUE(Actualizar_Termina());
    // It names the computer that uses the database.
    ASSERT_EQ(d.Seen().size(), 1u);
    EXPECT_TRUE(d.Seen()[0].text.endsWith(QStringLiteral(" Equipos conectados: ") + otro.Nombrado() + u'.'))
        << d.Seen()[0].text.toStdString();
  }
  EXPECT_EQ(Version(), QStringLiteral("1,21"));
  EXPECT_FALSE(Tiene_Tabla());
  EXPECT_FALSE(Tiene_Campo());
  // And a computer that starts while an update holds the database is told
  // to wait.
  otro.Salir();
  dao::Database actualizando = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos, true);
  bool error = false;
  double version = 0;
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, CL_Rutinas::Mensaje_Servidor_Ocupado(), vb::vbOK);
    CL_Rutinas::VerSituacionBase(error, version);
  }
  EXPECT_TRUE(error);
  actualizando.Close();
}

TEST_F(ActualizadorServidor, AFailingStepRollsBackEveryChangeOfTheUpdate) {
  // The version row cannot be written: the table made before it goes too.
  ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("CREATE FUNCTION rechazar() RETURNS trigger LANGUAGE plpgsql AS "
                                               "$$BEGIN RAISE EXCEPTION 'rechazada'; END$$;"
                                               "CREATE TRIGGER rechazar BEFORE UPDATE ON valores_configuracion "
                                               "FOR EACH ROW EXECUTE FUNCTION rechazar();"))
                   .isNull());
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("La base de datos del servidor no se cambió."), vb::vbOK);
    EXPECT_TRUE(Actualizar_Termina());
  }
  EXPECT_EQ(Version(), QStringLiteral("1,21"));
  EXPECT_FALSE(Tiene_Tabla());
  EXPECT_NO_THROW(dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos, true).Close());
}

// The version is read again under the lock (another computer may have
// updated it since the start read it). Damaged meanwhile by another
// program, it is named and the update never runs on a guess: nothing of
// the structure changes and the row stays as it was.
TEST_F(ActualizadorServidor, AVersionDamagedBeforeTheLockIsNamedAndNothingIsUpdated) {
  for (const char* valor : {"NULL", "'tres'", "'1e300'"}) {
    SCOPED_TRACE(valor);
    ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("UPDATE valores_configuracion SET valor = %1 WHERE nombre_valor = "
                                                 "'Versión de Base de datos'")
                                      .arg(QString::fromLatin1(valor)))
                     .isNull());
    const QString antes = Version();
    {
      ScriptedDialogs d;
      d.Expect(DialogKind::MessageBox,
               QStringLiteral("el dato «Versión de Base de datos» de la tabla Valores_Configuracion fue dañado fuera "
                              "del programa"),
               vb::vbOK);
      EXPECT_TRUE(Actualizar_Termina());
      ASSERT_FALSE(d.Seen().empty());
      EXPECT_TRUE(d.Seen()[0].text.endsWith(QStringLiteral("La base de datos del servidor no se cambió.")))
          << d.Seen()[0].text.toStdString();
    }
    EXPECT_EQ(Version(), antes);
    EXPECT_FALSE(Tiene_Tabla());
    EXPECT_FALSE(Tiene_Campo());
    EXPECT_NO_THROW(dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos, true).Close());
  }
}

// The database the set-up script made: its tables belong to an owner role
// nobody logs in as. The program's user (a login of the group, no
// superuser) reads and writes rows but changes no structure; the move to
// the server and the update ask for the administrator's login once, act as
// the owner, and keep nothing of it.
TEST_F(ActualizadorServidor, TheUsersChangeRowsOnlyAndTheStructureChangesAsTheOwner) {
  Conexion_Servidor::Datos datos = datos_;
  datos.base = QStringLiteral("corvanelo");
  const auto administrador = [](ScriptedDialogs& d) {
    d.Expect(DialogKind::InputBox, QStringLiteral("se necesita su usuario administrador"), vb::vbOK,
             QStringLiteral("corvanelo_admin"))
        .Expect(DialogKind::InputBox, QStringLiteral("Contraseña de corvanelo_admin:"), vb::vbOK,
                prueba_red::kClaveAdministrador);
  };
  {
    ScriptedDialogs d;
    administrador(d);
    prueba_red::Mover_Base_Local(datos, QStringLiteral("1,21"));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(d.Seen().at(1).details.value(QStringLiteral("password")).toBool());
  }
  EXPECT_EQ(red_.Sql(datos, QStringLiteral("SELECT DISTINCT pg_get_userbyid(relowner) FROM pg_class WHERE relkind = "
                                           "'r' AND relnamespace = 'public'::regnamespace")),
            QStringLiteral("corvanelo_dueno"));

  dao::Database ana = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
  for (const char* sql : {"DROP TABLE eventos CASCADE", "TRUNCATE animales CASCADE", "DROP SCHEMA public CASCADE",
                          "ALTER TABLE entidades ADD COLUMN intrusa INTEGER", "CREATE TABLE intrusa (a INTEGER)",
                          "ALTER DATABASE corvanelo SET work_mem = '1MB'",
                          "SET ROLE corvanelo_dueno"}) {
    SCOPED_TRACE(sql);
    EXPECT_NE(testing_support::ErrorOf([&] { ana.Execute(QString::fromLatin1(sql)); }), 0);
  }
  // Rows, autonumbers among them, are the users' to write.
  EXPECT_EQ(ana.Execute(QStringLiteral("INSERT INTO Operaciones (Cod_Operacion) VALUES (1)")), 1);
  EXPECT_EQ(ana.Execute(QStringLiteral("UPDATE Operaciones SET Cod_Operacion = 2")), 1);
  EXPECT_EQ(ana.Execute(QStringLiteral("DELETE FROM Operaciones")), 1);
  ana.Close();

  // The update of an older structure, as the owner.
  ASSERT_FALSE(red_.Sql(datos, QStringLiteral("ALTER TABLE entidades DROP COLUMN direccion_ent")).isNull());
  Funciones::Fijar_Base_Servidor(Conexion_Servidor::Texto_Direccion(datos));
  Ruta_Base_Datos = Funciones::Ruta_Base_Trabajo();
  {
    ScriptedDialogs d;
    administrador(d);
    EXPECT_FALSE(Actualizar_Termina());
  }
  EXPECT_EQ(red_.Sql(datos, QStringLiteral("SELECT valor FROM valores_configuracion WHERE nombre_valor = "
                                           "'Versión de Base de datos'")),
            QStringLiteral("3,00"));
  EXPECT_EQ(red_.Sql(datos, QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                           "'entidades' AND column_name = 'direccion_ent'")),
            QStringLiteral("1"));
  // The administrator's password went nowhere.
  QFile pgpass(carpeta_.file(QStringLiteral("pgpass")));
  ASSERT_TRUE(pgpass.open(QIODevice::ReadOnly));
  EXPECT_FALSE(pgpass.readAll().contains("corvanelo_admin"));

  // Without the administrator nothing changes, with the reason.
  ASSERT_FALSE(red_.Sql(datos, QStringLiteral("ALTER TABLE entidades DROP COLUMN direccion_ent")).isNull());
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::InputBox, QStringLiteral("se necesita su usuario administrador"), vb::vbCancel)
        .Expect(DialogKind::MessageBox, QStringLiteral("no se dio el usuario administrador"), vb::vbOK);
    EXPECT_TRUE(Actualizar_Termina());
  }
  EXPECT_EQ(red_.Sql(datos, QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                           "'entidades' AND column_name = 'direccion_ent'")),
            QStringLiteral("0"));
}

}  // namespace
