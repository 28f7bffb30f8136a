// The built-in rows of the code tables and their synchronisation into the
// table Tablas of the working database.

#include <gtest/gtest.h>

#include <QSet>
#include <tuple>

#include "common/platform/dialogs.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "tests/corvanel/base/otro_escritor.h"
#include "tests/corvanel/model/bases_arbol.h"

using testing_support::ScriptedDialogs;

namespace {

// These tests run the synchronisation of the built-in code rows against a working database and
// judge it by what it writes, not only by the final state of Tablas. The fixture hangs triggers on
// Tablas that log inserts, updates and deletes into a side table, and Cambios reads that log and
// empties it. A test therefore prepares its rows, calls Cambios once to drop the traces of its own
// preparation, runs the synchronisation and compares the log with the expected list. Valor and
// Contar then look at the rows themselves. One test needs no database and checks the built-in list
// alone.
class Predeterminadas : public bases_arbol::BasesDePrueba {
 protected:
  void SetUp() override {
    BasesDePrueba::SetUp();
    CL_Rutinas::Abrir_Bases();
    // Every write to Tablas leaves a line here.
    base_.Execute(QStringLiteral("CREATE TABLE Cambios (Orden %1 PRIMARY KEY, Que TEXT, Tabla INTEGER, Codigo INTEGER)")
                      .arg(base_.IsServer() ? QStringLiteral("SERIAL") : QStringLiteral("INTEGER")));
    // Each trigger logs its own name in lower case with the key of the row, so an update of table
    // 20, code 2 is read back as "cambio 20/2". The delete trigger takes the key from OLD because
    // a deleted row has no NEW.
    for (const auto& [nombre, que, fila] : {std::tuple{"Alta", "INSERT", "NEW"}, std::tuple{"Cambio", "UPDATE", "NEW"},
                                            std::tuple{"Baja", "DELETE", "OLD"}})
      testing_support::Disparador(
          base_, QLatin1String(nombre), QStringLiteral("AFTER %1 ON Tablas").arg(QLatin1String(que)),
          QStringLiteral("INSERT INTO Cambios (Que, Tabla, Codigo) VALUES ('%1', %2.Tabla, %2.Codigo)")
              .arg(QString::fromLatin1(nombre).toLower(), QLatin1String(fila)));
  }

  // Returns the logged writes in the order they happened and clears the log, so a second call
  // shows only what came after the first.
  QStringList Cambios() {
    QStringList cambios;
    dao::Recordset rs = base_.OpenRecordset(QStringLiteral("SELECT * FROM Cambios ORDER BY Orden"));
    for (; !rs.Eof(); rs.MoveNext()) {
      cambios << QStringLiteral("%1 %2/%3").arg(rs.Value(QStringLiteral("Que")).toString(),
                                                 rs.Value(QStringLiteral("Tabla")).toString(),
                                                 rs.Value(QStringLiteral("Codigo")).toString());
    }
    base_.Execute(QStringLiteral("DELETE FROM Cambios"));
    return cambios;
  }
  // The column name goes into the SQL text because a parameter can stand only for a value; the
  // table and code are bound.
  QVariant Valor(const QString& campo, int tabla, int codigo) {
    return base_.Scalar(QStringLiteral("SELECT %1 FROM Tablas WHERE Tabla = ? AND Codigo = ?").arg(campo),
                        {tabla, codigo});
  }
  qint64 Contar(const QString& condicion = QStringLiteral("1 = 1")) {
    return base_.Scalar(QStringLiteral("SELECT count(*) FROM Tablas WHERE ") + condicion).toLongLong();
  }
};

TEST(TablasPredeterminadas, OneRowPerTableAndCodeWithTextsThatFit) {
  const std::vector<FilaPredeterminada>& filas = CL_Rutinas::Tablas_Predeterminadas();
  EXPECT_EQ(filas.size(), 155u);
  QSet<QPair<int, int>> claves;
  QMap<int, int> porTabla;
  for (const FilaPredeterminada& f : filas) {
    EXPECT_FALSE(claves.contains({f.Tabla, f.Codigo})) << f.Tabla << "/" << f.Codigo;
    claves.insert({f.Tabla, f.Codigo});
    // QString::size counts UTF-16 units, not bytes, so an accented letter such as "í" counts as
    // one towards the limits of 30 and 6.
    EXPECT_LE(f.Descripcion.size(), 30);
    EXPECT_LE(f.Descrip_Abreviada.size(), 6);
    EXPECT_FALSE(f.Descripcion.isEmpty());
    ++porTabla[f.Tabla];
  }
  EXPECT_EQ(claves.size(), 155);
  // The counts per table add up to the 155 rows checked above, so a row moved from one table to
  // another fails here even though the total stays right.
  EXPECT_EQ(porTabla, (QMap<int, int>{{0, 15}, {1, 9}, {2, 17}, {3, 12}, {4, 6}, {6, 1}, {7, 1}, {8, 1}, {9, 9},
                                      {10, 9}, {11, 2}, {13, 6}, {17, 20}, {20, 7}, {21, 6}, {22, 11}, {24, 23}}));
  // Where the list repeated a code, the first row stands.
  const auto descripcion = [&](int tabla, int codigo) {
    for (const FilaPredeterminada& f : filas)
      if (f.Tabla == tabla && f.Codigo == codigo) return f.Descripcion;
    // A text that no row carries, so a missing code shows up in the failure message as missing
    // rather than as an empty description.
    return QStringLiteral("(no está)");
  };
  EXPECT_EQ(descripcion(10, 5), QStringLiteral("Patas"));
  EXPECT_EQ(descripcion(17, 19), QStringLiteral("Mastitis"));
}

TEST_F(Predeterminadas, EmptyTablesGetEveryBuiltInRowAndASecondCallWritesNothing) {
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  EXPECT_EQ(Contar(), 155);
  EXPECT_EQ(Contar(QStringLiteral("Fija = 1")), 155);
  // 155 logged writes for 155 rows in a table that began empty leave room for one insert per row
  // and no later correction.
  EXPECT_EQ(Cambios().size(), 155);
  // This description is exactly 30 characters long and the abbreviation below exactly 6, both with
  // accents, so they show that texts at the limit are stored whole.
  EXPECT_EQ(Valor(QStringLiteral("Descripcion"), 3, 9).toString(), QStringLiteral("Muerte por síndrome vaca caída"));
  EXPECT_EQ(Valor(QStringLiteral("Descrip_Abreviada"), 2, 1).toString(), QStringLiteral("Ad.Úte"));

  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  EXPECT_EQ(Cambios(), QStringList());
  EXPECT_EQ(Contar(), 155);
}

TEST_F(Predeterminadas, OnlyWhatDiffersIsRewrittenAndTheUsersRowsStay) {
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  // The user's own rows, a hidden-in-new mark on built-in rows, a changed
  // built-in description, a user's text under a built-in code, and marks
  // gone astray.
  Codigo(10, 50, QStringLiteral("Por cojera"), QStringLiteral("Cojera"));
  Codigo(12, 1, QStringLiteral("Propio"));
  // Table 12 has no built-in rows, so a Fija mark there is one the synchronisation has to take
  // away.
  base_.Execute(QStringLiteral("UPDATE Tablas SET Fija = 1 WHERE Tabla = 12"));
  // Code 3 gets nothing but this mark and must stay out of the log; code 2 also gets a wrong
  // description below, so its row is rewritten and must still keep the mark.
  base_.Execute(QStringLiteral("UPDATE Tablas SET OcultarEnNuevo = 1 WHERE Tabla = 20 AND Codigo IN (2, 3)"));
  base_.Execute(QStringLiteral("UPDATE Tablas SET Descripcion = 'Fetotomia' WHERE Tabla = 20 AND Codigo = 2"));
  // A NULL abbreviation has to count as different from the built-in "Int-mu"; a plain SQL
  // comparison with NULL would not be true and would pass the row over.
  base_.Execute(QStringLiteral("UPDATE Tablas SET Descrip_Abreviada = NULL WHERE Tabla = 21 AND Codigo = 1"));
  base_.Execute(QStringLiteral("UPDATE Tablas SET Descripcion = '* normal' WHERE Tabla = 1 AND Codigo = 1"));
  base_.Execute(QStringLiteral("UPDATE Tablas SET Fija = 0 WHERE Tabla = 22 AND Codigo = 7"));
  Cambios();

  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  // The built-in rows come first, by table and code, and 12/1 comes last although 12 is less than
  // 20: stray marks are cleared after the built-in rows are put right. 20/3 and 10/50 are absent
  // because nothing in them needed a change.
  EXPECT_EQ(Cambios(), (QStringList{"cambio 1/1", "cambio 20/2", "cambio 21/1", "cambio 22/7", "cambio 12/1"}));
  EXPECT_EQ(Contar(), 157);
  EXPECT_EQ(Valor(QStringLiteral("Descripcion"), 20, 2).toString(), QStringLiteral("Fetotomía"));
  EXPECT_EQ(Valor(QStringLiteral("OcultarEnNuevo"), 20, 2).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("OcultarEnNuevo"), 20, 3).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("Descrip_Abreviada"), 21, 1).toString(), QStringLiteral("Int-mu"));
  EXPECT_EQ(Valor(QStringLiteral("Descripcion"), 1, 1).toString(), QStringLiteral("* Vacía normal"));
  // 22/7 regains its mark and 12/1 loses one, so the total is 155 before the call as well as after
  // it; the log above and the check of 12/1 below show that the marks really moved.
  EXPECT_EQ(Contar(QStringLiteral("Fija = 1")), 155);
  EXPECT_EQ(Valor(QStringLiteral("Fija"), 10, 50).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("Descripcion"), 10, 50).toString(), QStringLiteral("Por cojera"));
  EXPECT_EQ(Valor(QStringLiteral("Fija"), 12, 1).toInt(), 0);

  // A row of the user's own under a built-in table and code becomes the
  // built-in row.
  base_.Execute(QStringLiteral("DELETE FROM Tablas WHERE Tabla = 13 AND Codigo = 5"));
  Codigo(13, 5, QStringLiteral("Ternera"), QStringLiteral("T"));
  Cambios();
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  // A single "cambio" means the row was updated in place; removing and inserting it again would
  // have logged a "baja" and an "alta".
  EXPECT_EQ(Cambios(), QStringList{"cambio 13/5"});
  EXPECT_EQ(Valor(QStringLiteral("Descripcion"), 13, 5).toString(), QStringLiteral("* Hembra"));
  EXPECT_EQ(Valor(QStringLiteral("Fija"), 13, 5).toInt(), 1);
}

TEST_F(Predeterminadas, ALockedDatabaseIsReportedAndLeftAsItWas) {
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  // Clearing the marks makes all 155 rows differ, so the synchronisation has something to write
  // and must meet the other writer's lock.
  base_.Execute(QStringLiteral("UPDATE Tablas SET Fija = 0"));
  Cambios();
  {
    prueba_bases::Otro_Escritor otro;
    ScriptedDialogs dialogos;
    // The script expects the busy message first and the network error after it, both answered with
    // OK.
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("está siendo usado por otro usuario"), vb::vbOK)
        .Expect(platform::DialogKind::MessageBox, QStringLiteral("Error de red"), vb::vbOK);
    CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
    EXPECT_EQ(dialogos.Seen().back().text, QStringLiteral("Error de red"));
    EXPECT_TRUE(dialogos.Seen().back().flags & vb::vbCritical);
  }
  EXPECT_EQ(Cambios(), QStringList());
  // Read after the other writer has gone: not one of the 155 marks was restored, so the failed
  // attempt left no partial result.
  EXPECT_EQ(Contar(QStringLiteral("Fija = 1")), 0);
  EXPECT_FALSE(Base_Datos.InTransaction());
}

// Code tables that already hold the built-in rows (every start but the
// first) are looked at without a transaction: another computer's write
// under way does not make the synchronisation wait for it, nor fail.
TEST_F(Predeterminadas, TablesThatAlreadyMatchAreLeftWithoutWaitingForAnotherWriter) {
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  Cambios();
  {
    prueba_bases::Otro_Escritor otro;
    ScriptedDialogs ninguno;  // no message: neither busy nor a network error
    CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
    EXPECT_TRUE(ninguno.Seen().empty());
  }
  EXPECT_EQ(Cambios(), QStringList());
  EXPECT_EQ(Contar(QStringLiteral("Fija = 1")), 155);
}

TEST_F(Predeterminadas, AnUnexpectedErrorEndsTheProgram) {
  // With the table under another name, statements on Tablas fail for a reason other than a lock,
  // which takes the path that stops the program instead of the one that reports and returns.
  base_.Execute(QStringLiteral("ALTER TABLE Tablas RENAME TO Tablas_Viejas"));
  ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Se detendrá el Programa"), vb::vbOK);
  EXPECT_THROW(CL_Rutinas::Sincronizar_Tablas_Predeterminadas(), bases_arbol::Programa_Terminado);
  // The transaction state is checked after the exception too, since leaving by a throw must not
  // keep one open on the shared database.
  EXPECT_FALSE(Base_Datos.InTransaction());
}

}  // namespace
