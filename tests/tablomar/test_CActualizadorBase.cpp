/*
 * Runs the engine that gives one database the structure of another against pairs of small SQLite
 * files, and checks what it leaves behind. The fixture opens a reference and a target in a
 * temporary folder; a test shapes both with SQL, calls Correr, then reads the answer, the counters
 * in the shared control, the status texts collected by a listener and the target's own
 * definitions. The counters are compared as a map of the nonzero ones, so an unexpected action
 * fails a test as surely as a missing one. Message boxes are scripted before the run that shows
 * them. Value conversion and name comparison are tested without a database, and the last test goes
 * through DBUpdater with file paths instead of open databases.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>

#include "common/dao/database.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "tablomar/CActualizadorBase.h"
#include "tablomar/DBUpdater.h"
#include "tablomar/MMensajes.h"
#include "tablomar_prueba.h"
#include "test_support.h"

namespace {

using C = DBUpdater;
using Contadores = std::map<DBUpdater::Contador, long>;
using platform::DialogKind;
using testing_support::ErrorOf;
using testing_support::ScriptedDialogs;

// Reads the text by its number at the moment of the call, so expected boxes and statuses follow
// the message table rather than repeat its wording.
QString T(long id) {
  return MMensajes::Texto(id);
}

// Gives each test two fresh, empty databases. Nothing runs until the test calls Correr, so it can
// shape the two sides freely before that.
class Motor : public ::testing::Test {
 protected:
  void SetUp() override {
    referencia = dao::DefaultWorkspace().CreateDatabase(RutaReferencia());
    destino = dao::DefaultWorkspace().CreateDatabase(RutaDestino());
    // The listener holds `this`, so it must be taken away before the fixture dies; TearDown does
    // that first.
    MMensajes::Fijar_Oyente_Estado([this](const QString& e) { estados << e; });
  }
  void TearDown() override {
    MMensajes::Fijar_Oyente_Estado({});
    MMensajes::Liberar_Ventana_Progreso();
    // A test may close the databases itself, as the last one does, so only those still open are
    // closed here. This happens before the members are destroyed, and so before the folder that
    // holds the files.
    if (!referencia.IsNothing() && referencia.IsOpen()) referencia.Close();
    if (!destino.IsNothing() && destino.IsOpen()) destino.Close();
  }
  QString RutaReferencia() const { return carpeta.file(QStringLiteral("BDBlanco.db")); }
  QString RutaDestino() const { return carpeta.file(QStringLiteral("Base-cl.db")); }

  // Runs the same script on both sides, so that whatever a test changes afterwards on one of them
  // is the only difference the engine finds.
  void Ambas(const char* sql) {
    referencia.ExecuteScript(QString::fromUtf8(sql));
    destino.ExecuteScript(QString::fromUtf8(sql));
  }
  // Makes a new engine for each run but hands it the fixture's control, which is why the counters
  // can still be read once the engine is gone. A test may call it twice; the second run's counts
  // are then expected alone, not added to the first's.
  bool Correr(long politica = dbuAutoDeletion) {
    control.setRegisterDeletionForWrongValues(politica);
    CActualizadorBase motor;
    motor.Control = &control;
    return motor.Actualizar(referencia, destino);
  }
  // The counters that are not 0.
  Contadores NoCero() const {
    Contadores m;
    // Walks the counters by number from 0 up to kContadores. As zeros are left out, comparing the
    // map with an expected one also checks that the counters not named there stayed at 0; an
    // expected entry of 0 would never match.
    for (int c = 0; c < DBUpdater::kContadores; ++c)
      if (const long v = control.Valor_Contador(static_cast<DBUpdater::Contador>(c)))
        m[static_cast<DBUpdater::Contador>(c)] = v;
    return m;
  }
  // The pass counts of a run. The defaults, one pass of each loop, are those of a run that finds
  // nothing to change; a test gives only the loops it expects to repeat. Pasadas(2, 1, 1, 2) means
  // one more pass over the previous tables and relations and one more over the relations and
  // indexes.
  static Contadores Pasadas(long tablasYRelaciones = 1, long campos = 1, long tablas = 1,
                            long relaciones = 1) {
    return {{C::kPassesOnPreviousTablesAndRelations, tablasYRelaciones},
            {C::kPassesOnPreviousTablesFields, campos},
            {C::kPassesOnTables, tablas},
            {C::kPassesOnRelationsAndIndexes, relaciones}};
  }
  // Entries of `mas` replace those of `base` with the same counter and the rest stay. `base` is
  // taken by value, so the caller's map is not touched.
  static Contadores Con(Contadores base, const Contadores& mas) {
    for (const auto& [c, v] : mas) base[c] = v;
    return base;
  }
  // Joins the stored CREATE statements, ordered by name so that the order of creation does not
  // matter. This is stricter than Definiciones: a table made again with the same meaning but other
  // wording gives another text.
  QString Esquema(dao::Database& base) {
    QStringList partes;
    dao::Recordset rs = base.OpenRecordset(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
    for (; !rs.Eof(); rs.MoveNext()) partes << rs.Value(0).toString();
    rs.Close();
    return partes.join(u'\n');
  }
  // A relation of Hijos.Codigo_Padre to the field `campo` of `tabla`.
  static dao::RelationDef A_Hijos(const char* nombre, const char* tabla, const char* campo) {
    // The cascade flags are left at their defaults, so two relations made here with the same
    // arguments are equal on both sides.
    return {QString::fromLatin1(nombre),
            QString::fromLatin1(tabla),
            QStringLiteral("Hijos"),
            {{QString::fromLatin1(campo), QStringLiteral("Codigo_Padre")}}};
  }
  // What the definitions of a database hold, as text.
  static QString Definiciones(const dao::Database& base) {
    QStringList lineas;
    for (const QString& t : base.TableNames()) {
      const dao::TableDef def = base.GetTableDef(t);
      // The calls to arg fill the places from the lowest number up: the two names take %1 and %2,
      // the four single values %3 to %6, and the last call %7 and %8. A property added in the
      // middle needs its arg at the matching point of the chain.
      for (const dao::FieldDef& f : def.fields)
        lineas << QStringLiteral("%1.%2 %3 %4 %5 %6 %7 %8")
                      .arg(def.name, f.name)
                      .arg(int(f.type))
                      .arg(f.size)
                      .arg(f.required)
                      .arg(f.autoIncrement)
                      .arg(f.defaultValue.toString(), f.defaultExpression);
      // Only the number of descending fields goes into the text, not which ones they are: (A, B
      // DESC) and (A DESC, B) give the same line.
      for (const dao::IndexDef& i : def.indexes)
        lineas << QStringLiteral("%1 index %2 (%3) %4 %5 %6")
                      .arg(def.name, i.name, i.fields.join(u','))
                      .arg(i.primary)
                      .arg(i.unique)
                      .arg(i.descending.count(true));
    }
    for (const dao::RelationDef& r : base.Relations()) {
      QStringList campos;
      for (const dao::RelationField& f : r.fields) campos << f.name + u'=' + f.foreignName;
      lineas << QStringLiteral("relation %1 %2 %3 (%4) %5")
                    .arg(r.name, r.table, r.foreignTable, campos.join(u','))
                    .arg(r.Attributes());
    }
    // Sorting makes the text independent of the order in which tables, indexes and relations are
    // listed. It also hides the order of the fields in a table, which FieldsTakeTheReferencesOrder
    // checks instead.
    lineas.sort();
    return lineas.join(u'\n');
  }
  // The first column of each row of the target, in the order of the query. Tests that expect
  // several values therefore give an ORDER BY.
  QVariantList Columna(const QString& sql) {
    QVariantList valores;
    dao::Recordset rs = destino.OpenRecordset(sql);
    for (; !rs.Eof(); rs.MoveNext()) valores << rs.Value(0);
    rs.Close();
    return valores;
  }

  // Declared before the databases so that it is destroyed after them: the files must outlast the
  // objects that have them open.
  testing_support::TempFolder carpeta;
  dao::Database referencia, destino;
  // Holds the policy and language for the engine and receives its counters; it lives through all
  // the runs of one test.
  DBUpdater control;
  // The status texts in the order they came, through all the runs of a test; nothing empties it
  // between two calls of Correr.
  QStringList estados;
};

// A parent and a child table with a plain key, an autonumber, a required field, a default, a
// cascading relation and a unique index with a descending field.
// ANewTableIsMadeWithItsFieldsKeyAndIndexes cuts this text at its semicolons, so the order of the
// three statements matters, and a semicolon anywhere else would change what that test creates.
constexpr char kHato[] = R"(
CREATE TABLE Tambos (N_Tambo SMALLINT NOT NULL PRIMARY KEY, Nombre TEXT(30));
CREATE TABLE Animales (
  N_Animal INTEGER PRIMARY KEY AUTOINCREMENT,
  N_Tambo SMALLINT,
  RP TEXT(12) NOT NULL,
  Peso DOUBLE DEFAULT 0,
  CONSTRAINT TamboAnimales FOREIGN KEY (N_Tambo) REFERENCES Tambos (N_Tambo) ON DELETE CASCADE
);
CREATE UNIQUE INDEX Animales_RP ON Animales (N_Tambo, RP DESC);
)";

// The rows are there so that a needless rebuild would have data to work on. The stored SQL must
// come out the same to the letter, which a table made again with equivalent wording would not
// pass.
TEST_F(Motor, EqualStructuresTakeOnePassOfEachLoopAndChangeNothing) {
  Ambas(kHato);
  destino.Execute(QStringLiteral("INSERT INTO Tambos VALUES (1, 'La Esperanza')"));
  destino.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, '100')"));
  const QString antes = Esquema(destino);
  // No box is scripted, and the list of those seen must be empty at the end.
  ScriptedDialogs sin_cajas;
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Pasadas());
  EXPECT_EQ(Esquema(destino), antes);
  EXPECT_TRUE(sin_cajas.Seen().empty());
}

TEST_F(Motor, InEnglishEveryStatusComesFromTheEnglishTexts) {
  Ambas(kHato);
  control.setLanguage(dbuEnglish);
  // The answer is kept aside so that Spanish is set again before the checks. `estados` holds the
  // texts as they arrived, so the change of language does not alter them.
  const bool bien = Correr();
  control.setLanguage(dbuSpanish);
  EXPECT_TRUE(bien);
  EXPECT_EQ(estados.first(), QStringLiteral("Verifying previous relations..."));
  EXPECT_TRUE(estados.contains(QStringLiteral("Verifying table 2")));
  EXPECT_FALSE(estados.contains(QStringLiteral("Verificando relaciones anteriores...")));
}

TEST_F(Motor, AnExtraTableGoesAndAMissingFieldIsAdded) {
  Ambas(kHato);
  referencia.Execute(QStringLiteral("ALTER TABLE Tambos ADD COLUMN Localidad TEXT(40)"));
  destino.Execute(QStringLiteral("CREATE TABLE Vieja (Id INTEGER)"));
  destino.Execute(QStringLiteral("INSERT INTO Tambos VALUES (7, 'El Ombú')"));
  EXPECT_TRUE(Correr());
  // Deleting Vieja costs the first loop a second pass; adding a field costs none, as the single
  // pass over the tables shows.
  EXPECT_EQ(NoCero(), Con(Pasadas(2, 1), {{C::kDeletedTables, 1}, {C::kAddedFields, 1}}));
  EXPECT_FALSE(destino.TableExists(QStringLiteral("Vieja")));
  // The old row must survive with Null in the new field.
  EXPECT_EQ(Columna(QStringLiteral("SELECT Nombre FROM Tambos WHERE Localidad IS NULL")),
            QVariantList{QStringLiteral("El Ombú")});
}

// The names of the fields differ in case as well. A comparison by exact letters would count
// deletions and additions here and lose the row; instead the counters are those of a run with
// nothing to do.
TEST_F(Motor, TableNamesMatchWithoutRegardToCase) {
  referencia.ExecuteScript(QStringLiteral("CREATE TABLE Tambos (N_Tambo SMALLINT, Nombre TEXT(30));"));
  destino.ExecuteScript(
      QStringLiteral("CREATE TABLE TAMBOS (n_tambo SMALLINT, NOMBRE TEXT(30));"
                     "INSERT INTO TAMBOS VALUES (1, 'La Esperanza');"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Pasadas());
  EXPECT_EQ(Columna(QStringLiteral("SELECT Nombre FROM Tambos")),
            QVariantList{QStringLiteral("La Esperanza")});
}

TEST_F(Motor, ANewTableIsMadeWithItsFieldsKeyAndIndexes) {
  Ambas("CREATE TABLE Tambos (N_Tambo SMALLINT NOT NULL PRIMARY KEY, Nombre TEXT(30));");
  // Sections 1 to 2 of kHato, counted from 0, are the table Animales and its index; section 0,
  // Tambos, is already on both sides. The cut drops the last semicolon, which is put back.
  referencia.ExecuteScript(QString::fromUtf8(kHato).section(u';', 1, 2) + u';');
  EXPECT_TRUE(Correr());
  // The counts follow from kHato: Animales has four fields, a key of one, an index of two (N_Tambo
  // and RP) and a relation of one. Making them takes a second pass of the loop over relations and
  // indexes.
  EXPECT_EQ(NoCero(), Con(Pasadas(1, 1, 1, 2), {{C::kAddedTables, 1},
                                                {C::kAddedFields, 4},
                                                {C::kAddedPrimaryKeys, 1},
                                                {C::kAddedPrimaryKeysFields, 1},
                                                {C::kAddedIndexes, 1},
                                                {C::kAddedIndexesFields, 2},
                                                {C::kAddedRelations, 1},
                                                {C::kAddedRelationsFields, 1}}));
  // Another run finds nothing left to do.
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Pasadas());
  const dao::TableDef animales = destino.GetTableDef(QStringLiteral("Animales"));
  ASSERT_TRUE(animales.Index(QStringLiteral("Animales_RP")));
  // From (N_Tambo, RP DESC): the direction must reach the target field by field, not only the list
  // of names.
  EXPECT_EQ(animales.Index(QStringLiteral("Animales_RP"))->descending, (QList<bool>{false, true}));
  EXPECT_TRUE(animales.fields[0].autoIncrement);
}

// A new primary key over a field that holds Nulls, under each policy.
struct CasoClaveNula {
  // One of the dbu constants, passed to Correr as it is.
  long politica;
  int respuesta;  // to the question of policy 3
  bool resultado;
  qint64 filas;  // left in the table
  bool clave;    // the key was made
  // 0 where abort or cancel cuts the run short. Refusing the key under dbuNoCreate also makes the
  // run answer false, yet its pass is counted.
  long pasadasRelaciones;
};

class ClaveNula : public Motor, public ::testing::WithParamInterface<CasoClaveNula> {};

// The target starts with three rows, one with a Null in the field that the reference makes its
// key. The boxes that belong to the policy are scripted first, then the run must agree with the
// case in its answer, the rows left, the key and the counters.
TEST_P(ClaveNula, FollowsThePolicy) {
  const CasoClaveNula caso = GetParam();
  referencia.ExecuteScript(
      QStringLiteral("CREATE TABLE Ordenes (N SMALLINT, Nota TEXT(10), PRIMARY KEY (N));"));
  destino.ExecuteScript(
      QStringLiteral("CREATE TABLE Ordenes (N SMALLINT, Nota TEXT(10));"
                     "INSERT INTO Ordenes VALUES (1, 'a'), (NULL, 'b'), (2, 'c');"));
  ScriptedDialogs cajas;
  const QString tabla = QStringLiteral("Ordenes");
  // dbuAutoDeletion has no branch because it scripts no box: the row goes without a question.
  switch (caso.politica) {
    case dbuNoCreate:
      cajas.Expect(DialogKind::MessageBox, T(34) + tabla + T(35), vb::vbOK);
      break;
    case dbuAbortUpdate:
      cajas.Expect(DialogKind::MessageBox, T(33) + T(36) + tabla + u'.', vb::vbOK);
      break;
    case dbuPromptToUser:
      cajas.Expect(DialogKind::MessageBox, T(26) + tabla + T(27), caso.respuesta);
      // Yes is carried out without more words; No and Cancel bring a second box, each with its own
      // text.
      if (caso.respuesta != vb::vbYes)
        cajas.Expect(DialogKind::MessageBox, caso.respuesta == vb::vbNo ? T(31) : T(33), vb::vbOK);
      break;
  }
  EXPECT_EQ(Correr(caso.politica), caso.resultado);
  EXPECT_EQ(destino.Scalar(QStringLiteral("SELECT count(*) FROM Ordenes")).toLongLong(), caso.filas);
  EXPECT_EQ(destino.GetTableDef(tabla).PrimaryKey() != nullptr, caso.clave);
  EXPECT_EQ(control.PassesOnRelationsAndIndexes(), caso.pasadasRelaciones);
  // Works from the three rows at the start: 2 left means 1 deleted, 3 left means none. A row lost
  // without being counted fails here.
  EXPECT_EQ(control.DeletedRegistersForNullValuesInNewprimaryKeys(), 3 - caso.filas);
  EXPECT_EQ(control.AddedPrimaryKeys(), caso.clave ? 1 : 0);
  const std::vector<platform::DialogRequest>& vistas = cajas.Seen();
  // The script matches kind and text, so the flags are checked afterwards on the requests it
  // recorded.
  if (caso.politica == dbuNoCreate || caso.politica == dbuAbortUpdate) {
    EXPECT_EQ(vistas.at(0).flags, vb::vbExclamation);
  }
  if (caso.politica == dbuPromptToUser) {
    EXPECT_EQ(vistas.at(0).flags, vb::vbYesNoCancel);
    if (caso.respuesta != vb::vbYes) { EXPECT_EQ(vistas.at(1).flags, vb::vbInformation); }
  }
}

// dbuNoCreate and a No to the question leave the same table, three rows and no key, but only the
// No counts as success. Yes gives exactly what dbuAutoDeletion gives.
INSTANTIATE_TEST_SUITE_P(Motor, ClaveNula,
                         ::testing::Values(CasoClaveNula{dbuAutoDeletion, 0, true, 2, true, 1},
                                           CasoClaveNula{dbuNoCreate, 0, false, 3, false, 1},
                                           CasoClaveNula{dbuAbortUpdate, 0, false, 3, false, 0},
                                           CasoClaveNula{dbuPromptToUser, vb::vbNo, true, 3, false, 1},
                                           CasoClaveNula{dbuPromptToUser, vb::vbCancel, false, 3, false, 0},
                                           CasoClaveNula{dbuPromptToUser, vb::vbYes, true, 2, true, 1}));

// No counter moves for this change, so the field itself is read to see it. The status "@", which
// comes when fields are retyped as in the next test, must not appear.
TEST_F(Motor, AFieldDifferingOnlyInRequiredIsSetInPlace) {
  referencia.ExecuteScript(
      QStringLiteral("CREATE TABLE Tambos (N_Tambo SMALLINT, Nombre TEXT(30) NOT NULL);"));
  destino.ExecuteScript(
      QStringLiteral("CREATE TABLE Tambos (N_Tambo SMALLINT, Nombre TEXT(30));"
                     "INSERT INTO Tambos VALUES (1, 'La Esperanza');"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Pasadas());
  EXPECT_TRUE(destino.GetTableDef(QStringLiteral("Tambos")).Field(QStringLiteral("Nombre"))->required);
  EXPECT_FALSE(estados.contains(QStringLiteral("@")));
}

TEST_F(Motor, AShorterTextCutsTheValuesAndKeepsTheRest) {
  referencia.ExecuteScript(QStringLiteral(
      "CREATE TABLE Notas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Texto TEXT(10), Cantidad INTEGER);"));
  destino.ExecuteScript(QStringLiteral(
      "CREATE TABLE Notas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Texto TEXT(50), Cantidad TEXT(10));"
      "INSERT INTO Notas (Id, Texto, Cantidad) VALUES (4, 'una nota bastante larga', '12'), (9, 'corta', "
      "'doce'),"
      " (11, NULL, '');"));
  // Both differences are met by converting values: Texto goes from 50 characters to 10, and
  // Cantidad from text to a whole number. That makes the two updated fields.
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(), {{C::kUpdatedFields, 2}}));
  EXPECT_EQ(Columna(QStringLiteral("SELECT Texto FROM Notas ORDER BY Id")),
            (QVariantList{QStringLiteral("una nota b"), QStringLiteral("corta"), vb::Null()}));
  // '12' becomes the number 12, while 'doce' cannot be read as a number and becomes Null rather
  // than ending the run.
  EXPECT_EQ(Columna(QStringLiteral("SELECT Cantidad FROM Notas ORDER BY Id")),
            (QVariantList{12, vb::Null(), vb::Null()}));
  // The Ids have gaps on purpose: rows numbered afresh would read 1, 2, 3.
  EXPECT_EQ(Columna(QStringLiteral("SELECT Id FROM Notas ORDER BY Id")), (QVariantList{4, 9, 11}));
  const dao::TableDef notas = destino.GetTableDef(QStringLiteral("Notas"));
  EXPECT_EQ(notas.Field(QStringLiteral("Texto"))->size, 10);
  EXPECT_EQ(notas.Field(QStringLiteral("Cantidad"))->type, dao::DataType::Long);
  const qsizetype aviso = estados.indexOf(T(74) + QStringLiteral("1..."));
  // Stops the test if the status never came: indexOf would answer -1, and the next check would
  // compare the first four statuses of the run instead.
  ASSERT_GE(aviso, 0);
  // "|-3" is the row count with its sign turned, here for three rows; BarraDeProgreso checks the
  // same with its larger counts.
  EXPECT_EQ(estados.mid(aviso + 1, 4), (QStringList{QStringLiteral("|0"), QStringLiteral("|-3"),
                                                    QStringLiteral("@"), QStringLiteral("|-2")}));
}

// The old values 'x' and Null are no use as numbers, so the rows get 1 and 2. Both rows stay even
// though Id is also the new primary key and the default policy deletes rows with a Null key.
TEST_F(Motor, AFieldThatBecomesAnAutonumberNumbersItself) {
  referencia.ExecuteScript(
      QStringLiteral("CREATE TABLE Notas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Texto TEXT(10));"));
  destino.ExecuteScript(
      QStringLiteral("CREATE TABLE Notas (Id TEXT(5), Texto TEXT(10));"
                     "INSERT INTO Notas VALUES ('x', 'a'), (NULL, 'b');"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(Columna(QStringLiteral("SELECT Id FROM Notas ORDER BY Id")), (QVariantList{1, 2}));
  EXPECT_TRUE(destino.GetTableDef(QStringLiteral("Notas")).fields[0].autoIncrement);
}

// The progress bar of a retyping shows only above 2000 rows.
class BarraDeProgreso : public Motor, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(BarraDeProgreso, ShowsAbove2000Rows) {
  const auto [filas, barra] = GetParam();
  referencia.ExecuteScript(QStringLiteral("CREATE TABLE Pesadas (Kilos DOUBLE);"));
  destino.ExecuteScript(QStringLiteral("CREATE TABLE Pesadas (Kilos INTEGER);"));
  // The recursive query counts from 1 to `filas`, so each row holds a different number and the sum
  // at the end can be foretold.
  destino.Execute(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                     "INSERT INTO Pesadas SELECT i FROM n"),
      {filas});
  EXPECT_TRUE(Correr());
  EXPECT_EQ(estados.contains(QStringLiteral("|-1")), barra);
  EXPECT_TRUE(estados.contains(QStringLiteral("|") + QString::number(-filas)));
  EXPECT_TRUE(estados.contains(QStringLiteral("|2000")));
  EXPECT_FALSE(estados.contains(QStringLiteral("|1999")));
  // The pattern takes only positive numbers, leaving out "|0" and the negative signals. There must
  // be ten for 2000 rows and also for 2001; a status for each row would give thousands.
  EXPECT_EQ(estados.filter(QRegularExpression(QStringLiteral("^\\|[1-9]"))).size(), 10);
  // 1 + 2 + ... + n is n(n + 1) / 2: 2001000 for 2000 rows and 2003001 for 2001. A row lost or
  // copied twice in the retyping changes the sum.
  EXPECT_EQ(destino.Scalar(QStringLiteral("SELECT sum(Kilos) FROM Pesadas")).toLongLong(),
            qint64(filas) * (filas + 1) / 2);
}

// The two sides of the limit: the last count without a bar and the first with one.
INSTANTIATE_TEST_SUITE_P(Motor, BarraDeProgreso,
                         ::testing::Values(std::pair{2000, false}, std::pair{2001, true}));

TEST_F(Motor, OrphansGoInOneStatementAndANullKeyIsNoOrphan) {
  Ambas(
      "CREATE TABLE Padres (Codigo TEXT(10) NOT NULL PRIMARY KEY);"
      "CREATE TABLE Hijos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo_Padre TEXT(10));");
  referencia.CreateRelation(A_Hijos("PadresHijos", "Padres", "Codigo"));
  // Two of the keys have no parent and carry quotes: O'Brien and x' OR '1'='1. Pasted as they are
  // into a DELETE, the first would break the statement and the second would match all the rows.
  // Only those two may go; the Null key and 'A' stay.
  destino.ExecuteScript(QStringLiteral(
      "INSERT INTO Padres VALUES ('A');"
      "INSERT INTO Hijos (Codigo_Padre) VALUES ('O''Brien'), (NULL), ('A'), ('x'' OR ''1''=''1');"));
  ScriptedDialogs sin_cajas;
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(1, 1, 1, 2), {{C::kDeletedRegistersForNewReferentialIntegrityRules, 2},
                                                {C::kAddedRelations, 1},
                                                {C::kAddedRelationsFields, 1}}));
  EXPECT_EQ(Columna(QStringLiteral("SELECT Codigo_Padre FROM Hijos ORDER BY Id")),
            (QVariantList{vb::Null(), QStringLiteral("A")}));
  EXPECT_TRUE(destino.RelationExists(QStringLiteral("PadresHijos")));
}

TEST_F(Motor, ADeclinedRelationAndItsNamesakeIndexAreNotTriedAgain) {
  Ambas(
      "CREATE TABLE Padres (Codigo TEXT(10) NOT NULL PRIMARY KEY);"
      "CREATE TABLE Hijos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo_Padre TEXT(10));");
  // The index bears the name of the relation and could be made without trouble over the one row
  // 'Z'. It must stay out all the same, because the relation of that name was declined.
  referencia.Execute(QStringLiteral("CREATE INDEX PadresHijos ON Hijos (Codigo_Padre)"));
  referencia.CreateRelation(A_Hijos("PadresHijos", "Padres", "Codigo"));
  destino.Execute(QStringLiteral("INSERT INTO Hijos (Codigo_Padre) VALUES ('Z')"));
  ScriptedDialogs cajas;
  // A single box is scripted for the whole run, so the relation is refused once and not asked
  // about again in a later pass.
  cajas.Expect(DialogKind::MessageBox,
               T(37) + QStringLiteral("PadresHijos") + T(38) + QStringLiteral("Hijos") + T(39), vb::vbOK);
  EXPECT_FALSE(Correr(dbuNoCreate));
  EXPECT_FALSE(destino.RelationExists(QStringLiteral("PadresHijos")));
  EXPECT_FALSE(destino.GetTableDef(QStringLiteral("Hijos")).Index(QStringLiteral("PadresHijos")));
  EXPECT_EQ(destino.Scalar(QStringLiteral("SELECT count(*) FROM Hijos")).toLongLong(), 1);
}

TEST_F(Motor, ARelationWaitsForTheIndexItNeedsAndComesInTheNextPass) {
  Ambas(
      "CREATE TABLE Padres (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT(10));"
      "CREATE TABLE Hijos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo_Padre TEXT(10));");
  // The relation points to Padres.Codigo, which is not the key of Padres, so it needs this unique
  // index in the target first. That explains three passes: one makes the index, the next the
  // relation, and the last finds nothing more to do.
  referencia.Execute(QStringLiteral("CREATE UNIQUE INDEX Padres_Codigo ON Padres (Codigo)"));
  referencia.CreateRelation(A_Hijos("PadresHijos", "Padres", "Codigo"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(1, 1, 1, 3), {{C::kAddedIndexes, 1},
                                                {C::kAddedIndexesFields, 1},
                                                {C::kAddedRelations, 1},
                                                {C::kAddedRelationsFields, 1}}));
}

TEST_F(Motor, ARelationWithOtherCascadesIsMadeAgain) {
  Ambas(kHato);
  destino.DropRelation(QStringLiteral("TamboAnimales"));
  // Same name, tables and fields as in kHato; only the cascade flags differ. That must be enough
  // for the relation to be dropped and made again, with the reference's ON DELETE CASCADE as its
  // only attribute.
  destino.CreateRelation({QStringLiteral("TamboAnimales"),
                          QStringLiteral("Tambos"),
                          QStringLiteral("Animales"),
                          {{QStringLiteral("N_Tambo"), QStringLiteral("N_Tambo")}},
                          true});
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(),
            Con(Pasadas(2, 1, 1, 2),
                {{C::kDeletedRelations, 1}, {C::kAddedRelations, 1}, {C::kAddedRelationsFields, 1}}));
  EXPECT_EQ(destino.Relations().at(0).Attributes(), dao::attr::RelationDeleteCascade);
}

TEST_F(Motor, AnIndexWithOtherFlagsIsMadeAgain) {
  Ambas(kHato);
  destino.DropIndex(QStringLiteral("Animales"), QStringLiteral("Animales_RP"));
  // Same name as in kHato, but not unique and without RP. The index is replaced, not kept for its
  // name, and the two fields counted are those of the new one. Dropping it costs both cleanup
  // loops a second pass.
  destino.Execute(QStringLiteral("CREATE INDEX Animales_RP ON Animales (N_Tambo)"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(2, 2, 1, 2),
                          {{C::kDeletedIndexes, 1}, {C::kAddedIndexes, 1}, {C::kAddedIndexesFields, 2}}));
  EXPECT_TRUE(destino.GetTableDef(QStringLiteral("Animales")).Index(QStringLiteral("Animales_RP"))->unique);
}

// Two rows named 'Igual' make the unique index impossible. The rows are not deleted to make room
// for it, no counter shows the attempt, and the loop does not go on trying: the only sign is the
// answer false.
TEST_F(Motor, AUniqueIndexOverDuplicatesIsLeftOutWithinItsBound) {
  Ambas("CREATE TABLE Tambos (N_Tambo SMALLINT, Nombre TEXT(30));");
  referencia.Execute(QStringLiteral("CREATE UNIQUE INDEX Tambos_Nombre ON Tambos (Nombre)"));
  destino.Execute(QStringLiteral("INSERT INTO Tambos VALUES (1, 'Igual'), (2, 'Igual')"));
  EXPECT_FALSE(Correr());
  EXPECT_EQ(NoCero(), Pasadas());
  EXPECT_FALSE(destino.GetTableDef(QStringLiteral("Tambos")).Index(QStringLiteral("Tambos_Nombre")));
}

TEST_F(Motor, AnIndexTheReferenceLacksGoesAfterTheRelationsOnIt) {
  Ambas(
      "CREATE TABLE Padres (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT(10));"
      "CREATE TABLE Hijos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo_Padre TEXT(10));");
  // Same field, other name: the target's Padres_Codigo has no namesake here and must go. The
  // relation, equal on both sides, stands on it, so it has to go first and be made again once
  // Padres_Codigo_Unico exists.
  referencia.Execute(QStringLiteral("CREATE UNIQUE INDEX Padres_Codigo_Unico ON Padres (Codigo)"));
  destino.Execute(QStringLiteral("CREATE UNIQUE INDEX Padres_Codigo ON Padres (Codigo)"));
  for (dao::Database* base : {&referencia, &destino})
    base->CreateRelation(A_Hijos("PadresHijos", "Padres", "Codigo"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(3, 3, 1, 3), {{C::kDeletedRelations, 1},
                                                {C::kDeletedIndexes, 1},
                                                {C::kAddedIndexes, 1},
                                                {C::kAddedIndexesFields, 1},
                                                {C::kAddedRelations, 1},
                                                {C::kAddedRelationsFields, 1}}));
  EXPECT_TRUE(destino.RelationExists(QStringLiteral("PadresHijos")));
  EXPECT_FALSE(destino.GetTableDef(QStringLiteral("Padres")).Index(QStringLiteral("Padres_Codigo")));
}

TEST_F(Motor, AFieldHeldByAnIndexStillInUseGoesInTheNextPass) {
  Ambas(
      "CREATE TABLE Otra (X TEXT(10) NOT NULL PRIMARY KEY);"
      "CREATE TABLE Hijos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo_Padre TEXT(10));");
  referencia.Execute(
      QStringLiteral("CREATE TABLE Padres (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT(10))"));
  // X is missing in the reference, but Padres_X covers it and the relation R stands on that index.
  // So the relation, the index and the field can only go in that order.
  destino.ExecuteScript(QStringLiteral(
      "CREATE TABLE Padres (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT(10), X TEXT(10));"
      "CREATE UNIQUE INDEX Padres_X ON Padres (X);"));
  // A relation of the same name, attributes and fields, between other tables.
  referencia.CreateRelation(A_Hijos("R", "Otra", "X"));
  destino.CreateRelation(A_Hijos("R", "Padres", "X"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(3, 3, 1, 2), {{C::kDeletedRelations, 1},
                                                {C::kDeletedIndexes, 1},
                                                {C::kDeletedFields, 1},
                                                {C::kAddedRelations, 1},
                                                {C::kAddedRelationsFields, 1}}));
  EXPECT_FALSE(destino.GetTableDef(QStringLiteral("Padres")).Field(QStringLiteral("X")));
  // R now points to the reference's table, although its name, attributes and fields were the same
  // from the start.
  EXPECT_EQ(destino.Relations().at(0).table, QStringLiteral("Otra"));
}

TEST_F(Motor, ATableThatCannotBeDeletedEndsTheCleanupAtItsBound) {
  Ambas(
      "CREATE TABLE Otra (X TEXT(10) NOT NULL PRIMARY KEY);"
      "CREATE TABLE Hijos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo_Padre TEXT(10));");
  destino.Execute(QStringLiteral("CREATE TABLE Vieja (X TEXT(10) NOT NULL PRIMARY KEY)"));
  referencia.CreateRelation(A_Hijos("R", "Otra", "X"));
  // R looks the same on both sides by name, attributes and fields, so it is not dropped as
  // different, and it keeps Vieja in use as its parent table.
  destino.CreateRelation(A_Hijos("R", "Vieja", "X"));
  // The cleanup must stop by itself and answer false. The other two loops are absent from the map,
  // so they count 0: nothing is built on a target that could not be cleaned.
  EXPECT_FALSE(Correr());
  // One relation and three tables, plus one pass.
  EXPECT_EQ(NoCero(),
            (Contadores{{C::kPassesOnPreviousTablesAndRelations, 5}, {C::kPassesOnPreviousTablesFields, 1}}));
  EXPECT_TRUE(destino.TableExists(QStringLiteral("Vieja")));
}

TEST_F(Motor, AnIndexThatCannotBeDeletedEndsTheRestartsAtTheirBound) {
  Ambas(
      "CREATE TABLE Padres (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT(10));"
      "CREATE TABLE Hijos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo_Padre TEXT(10));");
  referencia.ExecuteScript(
      QStringLiteral("CREATE UNIQUE INDEX Padres_Unico ON Padres (Codigo);"
                     "CREATE INDEX Padres_Codigo ON Padres (Codigo);"));
  // Unique here and plain in the reference, so it should be replaced, but R stands on it. Unlike
  // Padres_Codigo in the test of the index the reference lacks, this one has a namesake there, and
  // R is not dropped to free it: no deletion is counted.
  destino.Execute(QStringLiteral("CREATE UNIQUE INDEX Padres_Codigo ON Padres (Codigo)"));
  for (dao::Database* base : {&referencia, &destino}) base->CreateRelation(A_Hijos("R", "Padres", "Codigo"));
  EXPECT_FALSE(Correr());
  // Three indexes, plus one start.
  EXPECT_EQ(NoCero(),
            (Contadores{{C::kPassesOnPreviousTablesAndRelations, 4}, {C::kPassesOnPreviousTablesFields, 4}}));
}

TEST_F(Motor, FieldsTheReferenceLacksGoAndLeftoverTemporaryOnesAreNotCounted) {
  referencia.ExecuteScript(QStringLiteral("CREATE TABLE Tambos (N_Tambo SMALLINT, Nombre TEXT(30));"));
  // Three fields go, but only Viejo is counted: Nombre_DBU and N_DBU_I have the names of temporary
  // fields. Viejo is also part of the primary key, which the reference does not have, and that key
  // is the one index deleted.
  destino.ExecuteScript(
      QStringLiteral("CREATE TABLE Tambos (N_Tambo SMALLINT, Nombre TEXT(30), Viejo TEXT(5), Nombre_DBU "
                     "TEXT(30), N_DBU_I INTEGER,"
                     " PRIMARY KEY (N_Tambo, Viejo));"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(2, 2), {{C::kDeletedFields, 1}, {C::kDeletedIndexes, 1}}));
  QStringList campos;
  for (const dao::FieldDef& f : destino.GetTableDef(QStringLiteral("Tambos")).fields) campos << f.name;
  EXPECT_EQ(campos, (QStringList{QStringLiteral("N_Tambo"), QStringLiteral("Nombre")}));
}

TEST_F(Motor, FieldsTakeTheReferencesOrder) {
  referencia.ExecuteScript(QStringLiteral("CREATE TABLE Tambos (A SMALLINT, B TEXT(30), C DOUBLE);"));
  // The two fields are in the opposite order and B is missing between them. Only the added field
  // is counted; the new order is seen in the definition alone.
  destino.ExecuteScript(
      QStringLiteral("CREATE TABLE Tambos (C DOUBLE, A SMALLINT);"
                     "INSERT INTO Tambos VALUES (2.5, 1);"));
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Con(Pasadas(), {{C::kAddedFields, 1}}));
  const dao::TableDef t = destino.GetTableDef(QStringLiteral("Tambos"));
  EXPECT_EQ(t.fields.at(0).name + t.fields.at(1).name + t.fields.at(2).name, QStringLiteral("ABC"));
  // Looks C up through A, so that values which stayed in their old positions while the fields
  // moved would be noticed.
  EXPECT_EQ(destino.Scalar(QStringLiteral("SELECT C FROM Tambos WHERE A = 1")).toDouble(), 2.5);
}

// The program's own template, made whole in an empty database: a second
// run finds nothing left to do.
TEST_F(Motor, AnEmptyDatabaseTakesTheWholeTemplateAndASecondRunChangesNothing) {
  // SetUp has already made a file at this path, and QFile::copy does not write over an existing
  // one, so it is closed and removed first. Working on a copy leaves the template itself alone.
  referencia.Close();
  ASSERT_TRUE(QFile::remove(RutaReferencia()));
  ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANEL_BINARY_DIR "/bin/BDBlanco.db"), RutaReferencia()));
  referencia = dao::DefaultWorkspace().OpenDatabase(RutaReferencia(), true, true);
  ScriptedDialogs sin_cajas;
  EXPECT_TRUE(Correr());
  // The target starts empty, so what is added must equal all that the template holds.
  EXPECT_EQ(control.AddedTables(), referencia.TableNames().size());
  EXPECT_EQ(control.AddedRelations(), referencia.Relations().size());
  EXPECT_TRUE(Correr());
  EXPECT_EQ(NoCero(), Pasadas());
  // The counters only say that the second run did nothing; this says that the result is the
  // template, property by property.
  EXPECT_EQ(Definiciones(destino), Definiciones(referencia));
}

// One conversion: the type and size of the field a value comes from (`de`) and goes to (`a`), the
// value, and what must come out.
struct CasoValor {
  dao::DataType de;
  int tamanoDe;
  dao::DataType a;
  int tamanoA;
  QVariant valor;
  QVariant esperado;
};

TEST(ValorConvertido, FollowsTheCopyRules) {
  using dao::DataType;
  // Text that is too long is cut, even when it comes from a number: 12.5 into three characters
  // gives "12.". What the new type cannot hold becomes Null: 'cuarenta' as a number, or 70000 in
  // an Integer, which ends at 32767. A Null stays Null.
  const CasoValor casos[] = {
      {DataType::Text, 50, DataType::Text, 10, QStringLiteral("abcdefghijklmno"),
       QStringLiteral("abcdefghij")},
      {DataType::Text, 50, DataType::Long, 0, QStringLiteral("42"), 42},
      {DataType::Text, 50, DataType::Long, 0, QStringLiteral("cuarenta"), vb::Null()},
      {DataType::Text, 50, DataType::Long, 0, QString(), vb::Null()},
      {DataType::Text, 50, DataType::Memo, 0, QString(), QString()},
      {DataType::Long, 0, DataType::Integer, 0, 70000, vb::Null()},
      {DataType::Double, 0, DataType::Text, 3, 12.5, QStringLiteral("12.")},
      {DataType::Long, 0, DataType::Text, 10, vb::Null(), vb::Null()},
      {DataType::Long, 0, DataType::Boolean, 0, 0, false},
  };
  for (const CasoValor& c : casos) {
    dao::FieldDef de, a;
    de.name = a.name = QStringLiteral("Campo");
    de.type = c.de;
    de.size = c.tamanoDe;
    a.type = c.a;
    a.size = c.tamanoA;
    const QVariant v = CActualizadorBase::Valor_Convertido(de, a, c.valor);
    // Nullness is compared first, and the values only where one is expected. The input goes into
    // the message because all the cases share this loop, and a failure would not tell which one it
    // was.
    EXPECT_EQ(vb::IsNull(v), vb::IsNull(c.esperado)) << c.valor.toString().toStdString();
    if (!vb::IsNull(c.esperado)) { EXPECT_EQ(v, c.esperado) << c.valor.toString().toStdString(); }
  }
}

// Ñ and ñ count as different letters, as they do in SQLite's own comparison of names, so AÑO and
// Año are two names. The last line makes sure that a common beginning is not enough.
TEST(MismoNombre, FoldsOnlyTheLettersAToZ) {
  EXPECT_TRUE(CActualizadorBase::Mismo_Nombre(QStringLiteral("TAMBOS"), QStringLiteral("Tambos")));
  EXPECT_FALSE(CActualizadorBase::Mismo_Nombre(QStringLiteral("AÑO"), QStringLiteral("Año")));
  EXPECT_FALSE(CActualizadorBase::Mismo_Nombre(QStringLiteral("Tambo"), QStringLiteral("Tambos")));
}

// The whole run: duplicates under a new primary key end it with 3022 and
// leave the database file as it was.
TEST_F(Motor, DuplicatesUnderANewKeyEndTheRunAndLeaveTheFileAsItWas) {
  referencia.ExecuteScript(
      QStringLiteral("CREATE TABLE Tambos (N_Tambo SMALLINT NOT NULL PRIMARY KEY, Nombre TEXT(30));"));
  destino.ExecuteScript(
      QStringLiteral("CREATE TABLE Tambos (N_Tambo SMALLINT NOT NULL, Nombre TEXT(30));"
                     "INSERT INTO Tambos VALUES (1, 'a'), (1, 'b');"));
  // Both are closed so that the files on disk are complete when their bytes are read, and so that
  // the updater is the one to open them. TearDown then finds nothing open.
  referencia.Close();
  destino.Close();
  const QByteArray antes = tablomar_prueba::Bytes(RutaDestino());
  // An updater of its own, given paths and left to open the files, unlike `control`, which only
  // serves an engine that receives open databases.
  DBUpdater run;
  run.setDBRef(RutaReferencia());
  run.setDBToUpdate(RutaDestino());
  EXPECT_EQ(ErrorOf([&] { run.Update(); }), vb::err::DuplicateKey);
  EXPECT_EQ(tablomar_prueba::Bytes(RutaDestino()), antes);
  QStringList archivos = QDir(carpeta.path()).entryList(QDir::Files);
  archivos.sort();
  // Nothing else may remain in the folder after the failure, such as a working copy of the
  // database.
  EXPECT_EQ(archivos, (QStringList{QStringLiteral("BDBlanco.db"), QStringLiteral("Base-cl.db")}));
}

}  // namespace
