/*
 * Tests the update that brings a working database from an older version to the required one: the
 * steps a version calls for, what they leave in rows, columns and settings, and how a failed or
 * interrupted run is undone. Most tests build old data with the fixture's SQL helpers, call
 * Actualizar_Base with the starting version and read the result back with new queries.
 * Version_Base_Requerida and Base_A_Actualizar are globals, so the fixture sets or clears them
 * around a test. A derived fixture calls the merge step directly. Tests that depend on a database
 * file are skipped when the suite runs against a server.
 */
#include "corvanel/dbupdate/MActualizador_Base.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include "../base/base_prueba.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/shared/frmAux.h"
#include "test_support.h"

namespace {

using MActualizador_Base::Paso;

// A starting version and the steps expected for it, in the order they must run.
struct Caso_Pasos {
  double version;
  std::vector<Paso> pasos;
};

TEST(MActualizador_Base, StepsFollowTheVersionInExactHundredths) {
  const Caso_Pasos casos[] = {
      {static_cast<double>(1.16f),
       {Paso::Renombrar_Campos_Enie, Paso::Actualizar_Estructura, Paso::Renombrar_Claves_Registro,
        Paso::Grabar_Version_Base}},
      {1.2,
       {Paso::Renombrar_Campos_Enie, Paso::Actualizar_Estructura, Paso::Renombrar_Claves_Registro,
        Paso::Grabar_Version_Base}},
      {static_cast<double>(1.15f),
       {Paso::Renombrar_Campos_Enie, Paso::Actualizar_Estructura, Paso::Completar_Dias_No_Celo,
        Paso::Renombrar_Claves_Registro, Paso::Grabar_Version_Base}},
      {1.21, {Paso::Actualizar_Estructura, Paso::Grabar_Version_Base}},
      {1.0,
       {Paso::Renombrar_Operadores, Paso::Renombrar_Campos_Enie, Paso::Actualizar_Estructura,
        Paso::Migrar_Datos_Anteriores, Paso::Completar_Dias_No_Celo, Paso::Renombrar_Claves_Registro,
        Paso::Grabar_Version_Base}},
      {2.0, {Paso::Grabar_Version_Base}},
  };
  // Comparing whole vectors checks the order too, so a step moved to another place fails as a
  // missing one does.
  for (const Caso_Pasos& c : casos) {
    EXPECT_EQ(MActualizador_Base::Pasos_Para(c.version, 3.0), c.pasos) << c.version;
  }
  // Version 2 is spared the structure update only on the way to 3.
  EXPECT_EQ(MActualizador_Base::Pasos_Para(2.0, 3.01).size(), 2u);
}

// Pins the required version to 3.0, so the expected steps and the "3,00" stamp do not depend on
// the version the program currently asks for.
class Actualizador : public prueba_bases::BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    requeridaAnterior_ = Version_Base_Requerida;
    Version_Base_Requerida = 3.0;
  }
  // Undoes SetUp in reverse: the global database handle is let go and the required version
  // restored before the base fixture takes down the working database, so nothing leaks into the
  // next test.
  void TearDown() override {
    frmAux::Descargar();
    MActualizador_Base::Base_A_Actualizar = dao::Database();
    Version_Base_Requerida = requeridaAnterior_;
    BaseTrabajo::TearDown();
  }

  // The handle is local to the call, so the helper keeps none of its own while an update runs.
  static void Sql(const QString& sql, const QVariantList& valores = {}) {
    dao::Database base = Conexion();
    base.Execute(sql, valores);
  }
  // First value of the first row. A null result can mean a missing row as well as a NULL column,
  // so tests that must tell them apart count rows instead.
  static QVariant Valor(const QString& sql, const QVariantList& valores = {}) {
    dao::Database base = Conexion();
    return base.Scalar(sql, valores);
  }
  // The whole database as SQL text, structure and rows, so two states can be compared as strings.
  // It relies on the sqlite3 command-line program; if that cannot start, the result is empty, and
  // two empty dumps would compare equal.
  static QString Dump() {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {Funciones::Ruta_Base_Trabajo(), QStringLiteral(".dump")});
    // Minus one waits without a time limit, so a slow dump is not cut short.
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The notice of a database whose table 1 holds no diagnosis of its users.
  static void Sin_Diagnosticos(testing_support::ScriptedDialogs& cajas) {
    cajas.Expect(platform::DialogKind::MessageBox, QStringLiteral("No se encontraron en tablas valores de eventos"),
                 vb::vbOK);
  }
  // A finished update must remove its working files. A safety copy left behind would be put back
  // by the next run, which would undo the update just made.
  void Sin_Restos() const {
    EXPECT_FALSE(QFile::exists(MActualizador_Base::Ruta_Copia_Previa()));
    EXPECT_FALSE(QFile::exists(QDir(carpeta_.path()).filePath(QStringLiteral("BdBlanco.db"))));
  }

  // A farm with one animal, "A1".
  static void Tambo_Con_Animal() {
    Sql(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'E')"));
    Sql(QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'P')"));
    Sql(QStringLiteral("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est) VALUES (1, 1, 1, 'T')"));
    Sql(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, N_Evento_Alta) "
                       "VALUES (1, 1, 1, 'A1', -1)"));
  }
  // Adds an event of animal "A1" and returns its N_Evento. Missing codes are filled with -1 up to
  // five, so {5} is stored as 5, -1, -1, -1, -1. More than five would not match the seven
  // placeholders.
  static qint64 Evento(int cod, const QDate& fecha, QVariantList codigos) {
    while (codigos.size() < 5) codigos.append(-1);
    dao::Database base = Conexion();
    base.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5) VALUES (1, 1, 1, 'A1', ?, ?, ?, ?, ?, ?, ?)"),
                 QVariantList{QVariant::fromValue(vb::Date::FromQDate(fecha)), cod} + codigos);
    // Read from the same handle that made the insert, since the last id belongs to a connection.
    return base.LastInsertId();
  }
  // Six numbers: index 0 is Cod_Evento and indexes 1 to 5 are Codigo1 to Codigo5. An update may
  // change the event's kind as well as its codes, so both are compared together.
  static QVariantList Codigos(qint64 evento) {
    dao::Database base = Conexion();
    dao::Recordset rs = base.OpenRecordset(
        QStringLiteral("SELECT Cod_Evento, Codigo1, Codigo2, Codigo3, Codigo4, Codigo5 FROM Eventos WHERE N_Evento = ?"),
        {evento});
    QVariantList out;
    for (int i = 0; i < 6; ++i) out.append(rs.IntValue(i));
    return out;
  }

 private:
  double requeridaAnterior_ = 0;
};

TEST_F(Actualizador, VersionTwoStampsThreeWithoutStructureUpdate) {
  // Without the version row the stamp has to be written as a new row, not just as a change to an
  // existing one. The starting version then comes from the argument alone.
  Sql(QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = ?"),
      {QStringLiteral("Versión de Base de datos")});
  frmAux::Descargar();
  testing_support::ScriptedDialogs cajas;
  MActualizador_Base::Actualizar_Base(2.0);
  EXPECT_FALSE(frmAux::Cargado());
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("3,00"));
  Sin_Restos();
}

TEST_F(Actualizador, OlderNamesAreRenamedAndTheStructureUpdated) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "un servidor no renombra columnas (3251): sus bases nacen con la estructura actual";
  Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("1,20"));
  // Gives the column back its older name with ñ, which Renombrar_Campos_Enie has to turn into
  // CantidadOrdenes.
  Sql(QStringLiteral("ALTER TABLE Controles RENAME COLUMN CantidadOrdenes TO \"CantidadOrdeñes\""));
  vb::SaveSetting(QStringLiteral("Config Carga Animales"), QStringLiteral("Categoría"), QStringLiteral("4"));
  // A key that keeps its accent: the renaming covers certain keys, not all accented ones, and this
  // value must still be found under the same name afterwards.
  vb::SaveSetting(QStringLiteral("Config Carga Animales"), QStringLiteral("Producción"), QStringLiteral("No_"));
  Tambo_Con_Animal();
  testing_support::ScriptedDialogs cajas;
  MActualizador_Base::Actualizar_Base(1.2);
  dao::Database base = Conexion();
  EXPECT_TRUE(MActualizador_Base::Existe_Campo(base.GetTableDef(QStringLiteral("Controles")),
                                               QStringLiteral("CantidadOrdenes")));
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Config Carga Animales"), QStringLiteral("Categoria")), QStringLiteral("4"));
  // The default "x" comes back only if the old key is gone. Without it, a missing key and an empty
  // one would look the same.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Config Carga Animales"), QStringLiteral("Categoría"), QStringLiteral("x")),
            QStringLiteral("x"));
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Config Carga Animales"), QStringLiteral("Producción")), QStringLiteral("No_"));
  // The step below 1.16 did not run.
  EXPECT_TRUE(Valor(QStringLiteral("SELECT DiasNoCeloVN FROM Tambos")).isNull());
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("3,00"));
  Sin_Restos();
}

TEST_F(Actualizador, NamesCompareExactly) {
  dao::Database base = Conexion();
  // Names as the engine gives them back: a server's in lower case.
  const auto nombre = [&](const char* n) {
    return base.IsServer() ? QString::fromLatin1(n).toLower() : QString::fromLatin1(n);
  };
  EXPECT_TRUE(MActualizador_Base::Existe_Tabla(base, nombre("Tambos")));
  // Wrong under both engines, since the stored name is "Tambos" in a file and "tambos" on a
  // server. A comparison that ignored case would accept it.
  EXPECT_FALSE(MActualizador_Base::Existe_Tabla(base, QStringLiteral("TAMBOS")));
  const dao::TableDef tambos = base.GetTableDef(QStringLiteral("Tambos"));
  EXPECT_TRUE(MActualizador_Base::Existe_Campo(tambos, nombre("DiasNoCeloVN")));
  EXPECT_FALSE(MActualizador_Base::Existe_Campo(tambos, QStringLiteral("DIASNOCELOVN")));
}

// Version 1.0: every step, the recoding of an older coding included.
TEST_F(Actualizador, VersionOneRunsEveryStepAndRecodes) {
  if (testing_support::En_Servidor())
    GTEST_SKIP() << "una base del servidor nace con una versión actual: los pasos de antes de 1,13 son de un archivo";
  Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("1,00"));
  Tambo_Con_Animal();
  // Clears the existing descriptions so that only the three rows added next can decide how the
  // events of kind 9 are recoded.
  Sql(QStringLiteral("DELETE FROM Tablas WHERE Tabla IN (2, 3)"));
  Sql(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion) VALUES (2, 5, 'Venta por muerte súbita'), "
                     "(2, 12, 'Vaca muerta en parto'), (2, 7, 'Venta a otro tambo')"));
  const qint64 venta5 = Evento(9, QDate(2001, 1, 1), {5});
  const qint64 venta12 = Evento(9, QDate(2001, 2, 1), {12});
  const qint64 venta7 = Evento(9, QDate(2001, 3, 1), {7});
  const qint64 venta25 = Evento(9, QDate(2001, 4, 1), {25});
  // Five codes with a last one of -1, because the recoding splits the first code in two and moves
  // the others one place to the right: 2, 7, 3, 1, -1 becomes 4, 1, 7, 3, 1, and the final -1
  // drops off.
  const qint64 tacto = Evento(5, QDate(2001, 5, 1), {2, 7, 3, 1, -1});
  const qint64 secado = Evento(4, QDate(2001, 6, 1), {-1, 5});
  // Diagnoses of the users: one read from its text, one kept as a uterus disease.
  Sql(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion) VALUES (1, 9, 'Vacía'), (1, 6, 'Quiste raro')"));
  const qint64 vacia = Evento(5, QDate(2001, 7, 1), {9});
  const qint64 quiste = Evento(5, QDate(2001, 8, 1), {6});
  // The same setting gets three values: 9 in the current store, and 2 and 3 in the two older
  // stores below. The 3 must win, so older values replace the current one and the second older
  // store prevails.
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Entidad_Corriente"), QStringLiteral("9"));
  {
    // The inner block matters: QSettings writes pending values when it is destroyed, so both older
    // stores are on disk before the update reads them.
    QSettings viejo(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Diruvar Erezido"),
                    QStringLiteral("Diruvar Erezido"));
    viejo.setValue(QStringLiteral("General/Entidad_Corriente"), QStringLiteral("2"));
    viejo.setValue(QStringLiteral("Aviso_Backup/Recordar_Backup_SiNo"), QStringLiteral("0"));
    QSettings llanura(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Llanura Serena"),
                      QStringLiteral("Llanura Serena"));
    llanura.setValue(QStringLiteral("General/Entidad_Corriente"), QStringLiteral("3"));
  }
  testing_support::ScriptedDialogs cajas;
  MActualizador_Base::Actualizar_Base(1.0);

  // Events of kind 9 whose description speaks of a death become kind 16 with a new code: 5 turns
  // into 12 and 12 into 13. Code 7, an ordinary sale, stays as it was. Code 25 has no description
  // here and still becomes kind 16, with code 0.
  EXPECT_EQ(Codigos(venta5), (QVariantList{16, 12, -1, -1, -1, -1}));
  EXPECT_EQ(Codigos(venta12), (QVariantList{16, 13, -1, -1, -1, -1}));
  EXPECT_EQ(Codigos(venta7), (QVariantList{9, 7, -1, -1, -1, -1}));
  EXPECT_EQ(Codigos(venta25), (QVariantList{16, 0, -1, -1, -1, -1}));
  EXPECT_EQ(Codigos(tacto), (QVariantList{5, 4, 1, 7, 3, 1}));
  // The code stored second moves to first place: -1, 5 becomes 5, -1.
  EXPECT_EQ(Codigos(secado), (QVariantList{4, 5, -1, -1, -1, -1}));
  // "Vacía" is recognised by its text and becomes 2, 9. "Quiste raro" is not, so it becomes 0, 23
  // and its text moves to table 24 under code 23, as the next check shows.
  EXPECT_EQ(Codigos(vacia), (QVariantList{5, 2, 9, -1, -1, -1}));
  EXPECT_EQ(Codigos(quiste), (QVariantList{5, 0, 23, -1, -1, -1}));
  EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM Tablas WHERE Tabla = 24 AND Codigo = 23")).toString(),
            QStringLiteral("Quiste raro"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT Minimo_Gestacion || '-' || Maximo_Gestacion FROM Tambos")).toString(),
            QStringLiteral("268-298"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT DiasNoCeloVN FROM Tambos")).toInt(), 30);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Entidad_Corriente")), QStringLiteral("3"));
  // Not every old setting is carried over: this one existed only in an older store and must not
  // appear in the current one.
  EXPECT_TRUE(vb::GetSetting(QStringLiteral("Aviso_Backup"), QStringLiteral("Recordar_Backup_SiNo")).isEmpty());
  EXPECT_TRUE(vb::GetAllSettingsOf(QStringLiteral("Diruvar Erezido"), QStringLiteral("General")).isEmpty());
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("3,00"));
  Sin_Restos();
}

// A failure in the merge puts the database back as it was; once its cause
// is gone the next run ends as one clean run does.
TEST_F(Actualizador, AFailureLeavesTheDatabaseAsBefore) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "compara volcados del archivo (programa sqlite3) y su copia previa";
  Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("1,00"));
  Tambo_Con_Animal();
  Evento(9, QDate(2001, 1, 1), {25});
  Evento(15, QDate(2001, 2, 1), {0});
  const QString limpia = carpeta_.file(QStringLiteral("limpia.db"));
  // Taken before the trigger exists, so the clean run at the end starts from the same data without
  // the obstacle.
  ASSERT_TRUE(QFile::copy(Funciones::Ruta_Base_Trabajo(), limpia));
  // The trigger stays quiet until the 'Máximo Gestación' row exists, and then rejects flagging the
  // abortion added above. This makes the update fail late, after earlier steps have run, rather
  // than at its first write.
  Sql(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE OF IniciaNuevaLactancia ON Eventos "
                     "WHEN new.Cod_Evento = 15 AND new.IniciaNuevaLactancia = 1 AND EXISTS (SELECT 1 FROM "
                     "Valores_Configuracion WHERE Nombre_Valor = 'Máximo Gestación') "
                     "BEGIN SELECT RAISE(ABORT, 'falla'); END"));
  // Dumped after the trigger is made, so the trigger is part of the state that must come back.
  const QString antes = Dump();
  ASSERT_FALSE(antes.isEmpty());
  {
    testing_support::ScriptedDialogs cajas;
    Sin_Diagnosticos(cajas);
    cajas.Expect(platform::DialogKind::MessageBox, QStringLiteral("falla"), vb::vbOK);
    EXPECT_THROW(MActualizador_Base::Actualizar_Base(1.0), prueba_bases::Programa_Terminado);
  }
  EXPECT_EQ(Dump(), antes);
  // A leftover SQLite journal could be applied to the file the next time it is opened.
  EXPECT_FALSE(QFile::exists(Funciones::Ruta_Base_Trabajo() + QStringLiteral("-journal")));
  EXPECT_FALSE(QFile::exists(MActualizador_Base::Ruta_Copia_Previa()));

  Sql(QStringLiteral("DROP TRIGGER falla"));
  testing_support::ScriptedDialogs cajas;
  // Two notices are queued because two more runs follow under this script: the retry and the clean
  // run from the copy.
  Sin_Diagnosticos(cajas);
  Sin_Diagnosticos(cajas);
  MActualizador_Base::Actualizar_Base(1.0);
  const QString despues = Dump();
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("3,00"));
  Sin_Restos();
  // One clean run from the same start gives the same rows.
  ASSERT_TRUE(QFile::remove(Funciones::Ruta_Base_Trabajo()));
  ASSERT_TRUE(QFile::copy(limpia, Funciones::Ruta_Base_Trabajo()));
  MActualizador_Base::Actualizar_Base(1.0);
  EXPECT_EQ(Dump(), despues);
}

// A copy left by a run that stopped half-way is put back first.
TEST_F(Actualizador, ACopyLeftBehindIsPutBackFirst) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "la copia previa es la de un archivo";
  Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("2,00"));
  // The order sets up the case: the copy is made before row 7 is added, so the row exists only in
  // the working file and vanishes if the copy is really put back.
  ASSERT_TRUE(QFile::copy(Funciones::Ruta_Base_Trabajo(), MActualizador_Base::Ruta_Copia_Previa()));
  Sql(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (7, 'a medias')"));
  testing_support::ScriptedDialogs cajas;
  MActualizador_Base::Actualizar_Base(2.0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Entidades WHERE N_Entidad = 7")).toInt(), 0);
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("3,00"));
  Sin_Restos();
}

// For tests that call the merge step directly. Base_Datos and Base_Toros are closed and emptied
// before the parent's TearDown, so no open handle outlasts the working database.
class Fusion : public Actualizador {
 protected:
  void TearDown() override {
    for (dao::Database* base : {&Base_Datos, &Base_Toros}) {
      if (!base->IsNothing()) base->Close();
      *base = dao::Database();
    }
    Actualizador::TearDown();
  }
  static QVariant Fila(int tabla, int codigo) {
    return Valor(QStringLiteral("SELECT Descripcion FROM Tablas WHERE Tabla = ? AND Codigo = ?"), {tabla, codigo});
  }
};

TEST_F(Fusion, UserRowsFoldIntoBuiltInOnesAndAbortionsAreFlagged) {
  Tambo_Con_Animal();
  // Rows 50 and 51 repeat built-in descriptions exactly and must fold into codes 4 and 2. Row 52
  // differs in letter case, and row 53 has no description to compare, so both must stay.
  Sql(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion, Fija) VALUES (1, 50, 'Preñada', 0), "
                     "(1, 51, 'Vacía', 0), (1, 52, '* preñada', 0), (1, 53, NULL, 0)"));
  const qint64 tacto = Evento(5, QDate(2001, 5, 1), {50, 1, 0, 0, 0});
  const qint64 tacto2 = Evento(5, QDate(2001, 5, 2), {51, 1, 0, 0, 0});
  const qint64 servicio = Evento(2, QDate(2002, 1, 1), {});
  // An abortion 160 days after the service starts a new lactation and is flagged 1. The one of
  // "A2" below, at 150 days, gets 0, so the limit falls between the two.
  const qint64 aborto160 = Evento(15, QDate(2002, 1, 1).addDays(160), {0});
  Sql(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, N_Evento_Alta) "
                     "VALUES (1, 1, 1, 'A2', -1)"));
  // Written out in SQL because Evento always uses animal "A1". A second animal keeps the two
  // service and abortion pairs apart.
  Sql(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1) "
                     "VALUES (1, 1, 1, 'A2', ?, 2, -1), (1, 1, 1, 'A2', ?, 15, 0)"),
      {QVariant::fromValue(vb::Date::FromQDate(QDate(2002, 1, 1))),
       QVariant::fromValue(vb::Date::FromQDate(QDate(2002, 1, 1).addDays(150)))});
  // Actualizar_Base is not called here, so the test itself has to set the global handle the merge
  // works on.
  MActualizador_Base::Base_A_Actualizar = Conexion();
  MActualizador_Base::Fusionar_Codigos_Y_Marcar_Abortos();

  EXPECT_EQ(Codigos(tacto)[1].toInt(), 4);
  EXPECT_EQ(Codigos(tacto2)[1].toInt(), 2);
  EXPECT_TRUE(Fila(1, 50).isNull());
  EXPECT_TRUE(Fila(1, 51).isNull());
  EXPECT_EQ(Fila(1, 52).toString(), QStringLiteral("* preñada"));  // letter case counts
  // Counted rather than read with Fila, which would give null both for a deleted row and for this
  // one, kept with its NULL description.
  EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Tablas WHERE Tabla = 1 AND Codigo = 53")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT IniciaNuevaLactancia FROM Eventos WHERE N_Evento = ?"), {aborto160}).toInt(),
            1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT IniciaNuevaLactancia FROM Eventos WHERE RP = 'A2' AND Cod_Evento = 15"))
                .toInt(),
            0);
  // The service only serves to date the abortion and must keep its kind.
  EXPECT_EQ(Codigos(servicio)[0].toInt(), 2);
}

}  // namespace
