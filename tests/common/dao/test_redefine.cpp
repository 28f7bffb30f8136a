// Rebuilding a table with values that change form, and the deletions of
// rows that stand in the way of a new key or relation.

#include "dao_fixture.h"

namespace {

using namespace dao_test;

// The definition is edited in memory first, and nothing reaches the database until RedefineTable
// copies the rows into the new form. Fields named in the conversion go through its callback; the
// others, the autonumber and the relation to Tambos must come through unchanged.
TEST_F(DaoTest, RedefineTableConvertsTheListedFieldsAndKeepsTheRest) {
  dao::TableDef def = db.GetTableDef(QStringLiteral("Animales"));
  const qint64 filas = Count();
  def.fields[def.FieldIndex(QStringLiteral("RP"))].type = dao::DataType::Long;
  def.fields[def.FieldIndex(QStringLiteral("Nombre"))].size = 3;
  dao::Database::FieldConversion conversion;
  // Field names match whatever their case: "rp" selects RP, as "animales" below finds Animales.
  conversion.fields = QStringList{QStringLiteral("rp"), QStringLiteral("Nombre")};
  QStringList vistos;
  conversion.convert = [&](const dao::FieldDef& de, const dao::FieldDef& a,
                           const QVariant& valor) -> QVariant {
    vistos << de.name;
    // A null has to be passed on as null, or the sum or the cut below could turn a missing value
    // into a real one.
    if (vb::IsNull(valor)) return vb::Null();
    if (a.type == dao::DataType::Long) return valor.toString().toInt() + 1000;
    return valor.toString().left(a.size);
  };
  QList<qint64> avance;
  conversion.progress = [&](qint64 fila, qint64 total) {
    EXPECT_EQ(total, filas);
    avance << fila;
  };
  db.RedefineTable(QStringLiteral("animales"), def, conversion);

  // Two listed fields for each row, nulls included: 8 rows make 16 calls.
  EXPECT_EQ(vistos.size(), 2 * filas);
  // Progress is told 0 before the first row and then the count after each, so 8 rows give nine
  // calls.
  EXPECT_EQ(avance, (QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const dao::TableDef nueva = db.GetTableDef(QStringLiteral("Animales"));
  EXPECT_EQ(nueva.Field(QStringLiteral("RP"))->type, dao::DataType::Long);
  EXPECT_TRUE(nueva.fields[0].autoIncrement);
  EXPECT_TRUE(db.RelationExists(QStringLiteral("TamboAnimales")));
  // The text '101' became the number 101, and the callback added 1000.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT RP FROM Animales WHERE N_Animal = 2")), 1101);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Nombre FROM Animales WHERE N_Animal = 1")),
            QStringLiteral("Ñat"));
  EXPECT_TRUE(vb::IsNull(db.Scalar(QStringLiteral("SELECT Nombre FROM Animales WHERE N_Animal = 4"))));
  // Joining an empty text gives an expression without a declared column type, so the date is
  // compared as the text stored.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Fecha_Nacimiento || '' FROM Animales WHERE N_Animal = 3")),
            QStringLiteral("2018-12-31"));
  // Numbers already given are not given again.
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, 5)"));
  EXPECT_EQ(db.LastInsertId(), 9);
}

// The callback turns each name into null while the new definition requires one. The rebuild must
// fail as a whole: same rows, same definition, and the file equal byte for byte.
TEST_F(DaoTest, RedefineTableRefusesAConvertedValueTheNewFieldCannotHold) {
  dao::TableDef def = db.GetTableDef(QStringLiteral("Animales"));
  dao::Database::FieldConversion conversion;
  conversion.fields = QStringList{QStringLiteral("Nombre")};
  conversion.convert = [](const dao::FieldDef&, const dao::FieldDef&, const QVariant&) { return vb::Null(); };
  def.fields[def.FieldIndex(QStringLiteral("Nombre"))].required = true;
  const QByteArray antes = FileBytes();
  EXPECT_EQ(ErrorOf([&] { db.RedefineTable(QStringLiteral("Animales"), def, conversion); }),
            vb::err::DbFieldRequired);
  EXPECT_EQ(Count(), 8);
  EXPECT_FALSE(db.GetTableDef(QStringLiteral("Animales")).Field(QStringLiteral("Nombre"))->required);
  EXPECT_EQ(FileBytes(), antes);
}

TEST_F(DaoTest, RowsWithANullKeyFieldAreDeletedAndCounted) {
  // Only animal 4, which has no Nombre, goes.
  EXPECT_EQ(
      db.DeleteRowsWithNull(QStringLiteral("Animales"), {QStringLiteral("RP"), QStringLiteral("nombre")}), 1);
  EXPECT_EQ(Count(), 7);
  // An unknown field is an error, not a count of zero.
  EXPECT_EQ(ErrorOf([&] { db.DeleteRowsWithNull(QStringLiteral("Animales"), {QStringLiteral("Falta")}); }),
            vb::err::ItemNotInCollection);
}

TEST_F(DaoTest, RowsWithoutAMatchAreDeletedButNotThoseWithANullForeignField) {
  db.ExecuteScript(QStringLiteral(
      "CREATE TABLE Lotes (N_Tambo SMALLINT NOT NULL, Lote TEXT(10) NOT NULL, PRIMARY KEY (N_Tambo, Lote));"
      "CREATE TABLE Movimientos (Id INTEGER PRIMARY KEY, Tambo SMALLINT, Destino TEXT(10));"
      "INSERT INTO Lotes VALUES (1, 'O''Brien'), (2, 'Seca');"
      "INSERT INTO Movimientos VALUES (1, 1, 'O''Brien'), (2, 2, 'O''Brien'), (3, NULL, 'Nada'),"
      " (4, 2, NULL), (5, 3, 'x'' OR ''1''=''1'), (6, 2, 'Seca');"));
  const dao::RelationDef relacion{QStringLiteral("LotesMovimientos"),
                                  QStringLiteral("Lotes"),
                                  QStringLiteral("Movimientos"),
                                  {{QStringLiteral("N_Tambo"), QStringLiteral("Tambo")},
                                   {QStringLiteral("Lote"), QStringLiteral("Destino")}}};
  EXPECT_EQ(ErrorOf([&] { db.CreateRelation(relacion); }), vb::err::RelatedRecordRequired);
  // The two key fields are matched as a pair. Row 2 goes because (2, O'Brien) is no key of Lotes,
  // though each half appears in one; row 5 goes too, its quotes being plain data. Rows 3 and 4
  // stay, since a foreign key with a null in it refers to nothing.
  EXPECT_EQ(db.DeleteUnmatchedRows(relacion), 2);
  QVariantList quedan;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Id FROM Movimientos ORDER BY Id"));
  for (; !rs.Eof(); rs.MoveNext()) quedan << rs.Value(0);
  EXPECT_EQ(quedan, (QVariantList{1, 3, 4, 6}));
  // The same call that failed above now succeeds, so the deletion removed just what stood in its
  // way.
  db.CreateRelation(relacion);
  EXPECT_TRUE(db.RelationExists(QStringLiteral("LotesMovimientos")));
}

TEST_F(DaoTest, TheRelationsUsingAnIndexAreNamed) {
  EXPECT_EQ(db.RelationsUsingIndex(QStringLiteral("tambos"), QStringLiteral("PrimaryKey")),
            QStringList{QStringLiteral("TamboAnimales")});
  // A relation relies on the unique key of the table it refers to; this index is on the referring
  // side, so none is named.
  EXPECT_TRUE(
      db.RelationsUsingIndex(QStringLiteral("Animales"), QStringLiteral("Animales_Tambo_RP")).isEmpty());
  EXPECT_EQ(ErrorOf([&] { db.DropIndex(QStringLiteral("Tambos"), QStringLiteral("PrimaryKey")); }),
            vb::err::IndexUsedByRelationship);
  EXPECT_EQ(ErrorOf([&] { db.RelationsUsingIndex(QStringLiteral("Tambos"), QStringLiteral("Falta")); }),
            vb::err::ItemNotInCollection);
}

}  // namespace
