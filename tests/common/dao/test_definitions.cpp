// Definitions: tables, fields, indexes and relations read from SQLite and changed.

#include "dao_fixture.h"

using dao::DataType;
using dao::FieldDef;
using dao::IndexDef;
using dao::RelationDef;
using dao::TableDef;
using dao_test::DaoTest;
using dao_test::ErrorOf;
using dao_test::Sqlite3;

namespace {

// Builds a field definition for the tests. The name goes through fromLatin1, so it must be a
// Latin-1 literal. A size of 0 states no size, and an omitted default stays an invalid QVariant,
// which differs from a given 0 or false.
FieldDef Field(const char* name, DataType type, int size = 0, bool required = false, QVariant def = {}) {
  FieldDef f;
  f.name = QString::fromLatin1(name);
  f.type = type;
  f.size = size;
  f.required = required;
  f.defaultValue = def;
  return f;
}

// The definition that the creation test writes and then compares with what is read back. The order
// of its fields matters, since the expected rows and the checks by position (0 for N_Control, 8
// for Unidad) follow it.
TableDef Controles() {
  TableDef t;
  t.name = QStringLiteral("Controles");
  FieldDef id = Field("N_Control", DataType::Long);
  id.autoIncrement = true;
  FieldDef hora = Field("Hora", DataType::Date);
  hora.timeOnly = true;
  FieldDef rp = Field("RP", DataType::Text, 12, true);
  rp.collation = QStringLiteral("NOCASE");
  t.fields << id << Field("N_Tambo", DataType::Integer, 0, true) << rp << Field("Fecha_Control", DataType::Date)
           << hora << Field("Leche", DataType::Single, 0, false, 0) << Field("Oficial", DataType::Boolean, 0, true, false)
           << Field("Observaciones", DataType::Memo) << Field("Unidad", DataType::Text, 5, false, QStringLiteral("l"));
  // The two flags at the end are primary, then unique. The list before them holds one descending
  // flag for each field, so the second index runs N_Tambo upwards and Fecha_Control downwards; the
  // key leaves the list empty.
  t.indexes << IndexDef{QStringLiteral("PrimaryKey"), {QStringLiteral("N_Control")}, {}, true, true}
            << IndexDef{QStringLiteral("Controles_Fecha"), {QStringLiteral("N_Tambo"), QStringLiteral("Fecha_Control")},
                        {false, true}, false, false};
  return t;
}

}  // namespace

// Creates a table from a definition, reads the definition back from the database and compares the
// two, then checks through a separate sqlite3 that the schema works outside this library.
TEST_F(DaoTest, TablesAreCreatedAndReadBack) {
  db.CreateTable(Controles());
  EXPECT_EQ(db.TableNames(), (QStringList{"Tambos", "Animales", "Controles"}));
  // Tables are found whatever the case of the name. The definition fetched below as CONTROLES
  // still carries the spelling it was created with.
  EXPECT_TRUE(db.TableExists(QStringLiteral("controles")));
  EXPECT_EQ(ErrorOf([&] { db.CreateTable(Controles()); }), vb::err::DbTableExists);
  EXPECT_EQ(ErrorOf([&] { db.GetTableDef(QStringLiteral("Nada")); }), vb::err::ItemNotInCollection);
  const TableDef t = db.GetTableDef(QStringLiteral("CONTROLES"));
  EXPECT_EQ(t.name, QStringLiteral("Controles"));
  // An ASSERT, because the loop below indexes nine fields and would run past the end of a shorter
  // list.
  ASSERT_EQ(t.fields.size(), 9);
  struct Expected {
    const char* name;
    DataType type;
    int size;
    bool required;
    // The type text written in the schema. It tells apart what the type alone cannot:
    // Fecha_Control and Hora are both Date, but DATETIME and TIME keep the timeOnly flag
    // recoverable. Sizes given as 0 come back as the width of the type, such as 4 for Long, while
    // Memo stays 0.
    const char* declared;
  } expected[] = {
      {"N_Control", DataType::Long, 4, false, "INTEGER"},   {"N_Tambo", DataType::Integer, 2, true, "SMALLINT"},
      {"RP", DataType::Text, 12, true, "TEXT(12)"},         {"Fecha_Control", DataType::Date, 8, false, "DATETIME"},
      {"Hora", DataType::Date, 8, false, "TIME"},           {"Leche", DataType::Single, 4, false, "SINGLE"},
      {"Oficial", DataType::Boolean, 1, true, "BOOLEAN"},   {"Observaciones", DataType::Memo, 0, false, "LONGTEXT"},
      {"Unidad", DataType::Text, 5, false, "TEXT(5)"},
  };
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(t.fields[i].name, QString::fromLatin1(expected[i].name));
    EXPECT_EQ(t.fields[i].type, expected[i].type);
    EXPECT_EQ(t.fields[i].size, expected[i].size);
    EXPECT_EQ(t.fields[i].required, expected[i].required);
    EXPECT_EQ(t.fields[i].declaredType, QString::fromLatin1(expected[i].declared));
    EXPECT_EQ(t.fields[i].ordinalPosition, i);
  }
  EXPECT_TRUE(t.fields[0].autoIncrement);
  EXPECT_EQ(t.fields[0].Attributes(), dao::attr::FixedField | dao::attr::AutoIncrField);
  EXPECT_EQ(t.fields[2].collation, QStringLiteral("NOCASE"));
  EXPECT_TRUE(t.fields[4].timeOnly);
  // Defaults come back as the engine's integers, so the false given to Oficial reads as qint64 0,
  // just like the 0 given to Leche.
  EXPECT_EQ(t.fields[5].defaultValue, QVariant(qint64(0)));
  EXPECT_EQ(t.fields[6].defaultValue, QVariant(qint64(0)));
  EXPECT_EQ(t.fields[8].defaultValue, QVariant(QStringLiteral("l")));
  ASSERT_EQ(t.indexes.size(), 2);
  EXPECT_TRUE(t.PrimaryKey());
  EXPECT_EQ(t.PrimaryKey()->fields, QStringList{QStringLiteral("N_Control")});
  const IndexDef* byDate = t.Index(QStringLiteral("Controles_Fecha"));
  ASSERT_TRUE(byDate);
  EXPECT_EQ(byDate->fields, (QStringList{"N_Tambo", "Fecha_Control"}));
  EXPECT_EQ(byDate->descending, (QList<bool>{false, true}));
  EXPECT_FALSE(byDate->unique);
  // A plain sqlite3 reads the new table, defaults included.
  db.Execute(QStringLiteral("INSERT INTO Controles (N_Tambo, RP) VALUES (1, 'a')"));
  // The insert named only N_Tambo and RP. The key is therefore numbered 1, and the other three
  // values come from the defaults in the schema.
  EXPECT_EQ(Sqlite3(path, QStringLiteral("SELECT N_Control, Leche, Oficial, Unidad FROM Controles")),
            QStringLiteral("1|0|0|l"));
}

TEST_F(DaoTest, FieldsAreAddedRenamedDroppedAndRetypedKeepingData) {
  // A required field can be added to a table with rows because it brings a default: the 8 existing
  // animals all get 0. Obligatorio, further down, is required without a default and is refused.
  db.AddField(QStringLiteral("Animales"), Field("Listado_VAP_6MesesA", DataType::Boolean, 0, true, false));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE Listado_VAP_6MesesA = 0")).toInt(), 8);
  db.RenameField(QStringLiteral("Animales"), QStringLiteral("Listado_VAP_6MesesA"),
                 QStringLiteral("Listado_VAP_7MesesA"));
  EXPECT_TRUE(db.GetTableDef(QStringLiteral("Animales")).Field(QStringLiteral("Listado_VAP_7MesesA")));
  EXPECT_EQ(ErrorOf([&] { db.AddField(QStringLiteral("Animales"), Field("RP", DataType::Text, 5)); }),
            vb::err::DbFieldDefinedTwice);
  EXPECT_EQ(ErrorOf([&] { db.AddField(QStringLiteral("Animales"), Field("Obligatorio", DataType::Long, 0, true)); }),
            vb::err::DbFieldRequired);
  // RP and N_Tambo both belong to an index, so neither can be dropped while that index exists.
  EXPECT_EQ(ErrorOf([&] { db.DropField(QStringLiteral("Animales"), QStringLiteral("RP")); }),
            vb::err::FieldPartOfIndex);
  EXPECT_EQ(ErrorOf([&] { db.DropField(QStringLiteral("Animales"), QStringLiteral("N_Tambo")); }),
            vb::err::FieldPartOfIndex);
  db.DropField(QStringLiteral("Animales"), QStringLiteral("Listado_VAP_7MesesA"));
  EXPECT_FALSE(db.GetTableDef(QStringLiteral("Animales")).Field(QStringLiteral("Listado_VAP_7MesesA")));

  // Text of 40 to text of 60, required; Peso from Double to Long; the
  // autonumber keeps counting from where it was.
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 8"));
  // The names are filled in first because Nombre is about to become required, and a NULL left
  // there would break that rule. The weight has a fraction to show what a change to Long does with
  // stored values.
  db.Execute(QStringLiteral("UPDATE Animales SET Peso = 402.5, Nombre = coalesce(Nombre, '-')"));
  // Starts from the definition as stored and changes only size and required, so the field's other
  // properties are passed back as they were.
  FieldDef nombre = db.GetTableDef(QStringLiteral("Animales")).fields[3];
  nombre.size = 60;
  nombre.required = true;
  db.AlterField(QStringLiteral("Animales"), QStringLiteral("Nombre"), nombre);
  // The new definition has another name than the field it replaces, so one AlterField call both
  // renames Peso and changes its type.
  FieldDef peso = Field("Peso_Kg", DataType::Long);
  db.AlterField(QStringLiteral("Animales"), QStringLiteral("Peso"), peso);
  const TableDef t = db.GetTableDef(QStringLiteral("Animales"));
  EXPECT_EQ(t.Field(QStringLiteral("Nombre"))->size, 60);
  EXPECT_TRUE(t.Field(QStringLiteral("Nombre"))->required);
  EXPECT_EQ(t.Field(QStringLiteral("Peso_Kg"))->type, DataType::Long);
  // The index and the relation must outlive both changes of field.
  EXPECT_TRUE(t.Index(QStringLiteral("Animales_Tambo_RP")));
  EXPECT_EQ(db.Relations().size(), 1);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT Nombre FROM Animales WHERE N_Animal = 1")).toString(), QStringLiteral("Ñata"));
  // The stored weights are not rounded when the field becomes Long: 7 rows of 402.5 give 2817.5,
  // where rounding each would give 2814 or 2821.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT sum(Peso_Kg) FROM Animales")).toDouble(), 7 * 402.5);
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, '500', 'x')"));
  // Animal 8 was deleted before the fields were altered, so numbering from the highest remaining
  // key would give 8 again. Getting 9 shows that the counter was carried over.
  EXPECT_EQ(db.LastInsertId(), 9);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, '501')")); }),
            vb::err::DbFieldRequired);
  // The list names only two of the fields; these move to the front in the order given. The
  // autonumber keeps its role even when it is no longer the first column.
  db.SetFieldOrder(QStringLiteral("Animales"), {QStringLiteral("RP"), QStringLiteral("N_Animal")});
  const TableDef reordered = db.GetTableDef(QStringLiteral("Animales"));
  EXPECT_EQ(reordered.fields[0].name, QStringLiteral("RP"));
  EXPECT_EQ(reordered.fields[1].name, QStringLiteral("N_Animal"));
  EXPECT_TRUE(reordered.fields[1].autoIncrement);
  // Seven animals were left after the deletion and one was inserted since; the refused insert
  // added none.
  EXPECT_EQ(Count(), 8);
  // AlterField refuses to run inside an open transaction. The rollback then closes the one begun
  // here, so that the integrity check sees the database at rest.
  db.BeginTrans();
  EXPECT_EQ(ErrorOf([&] { db.AlterField(QStringLiteral("Animales"), QStringLiteral("Nombre"), nombre); }),
            vb::err::DbNotInTransaction);
  db.Rollback();
  EXPECT_EQ(Sqlite3(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// Adds and drops indexes on a table that starts without a key, with rows chosen so that each
// obstacle to a primary key shows up in turn.
TEST_F(DaoTest, IndexesAndPrimaryKeys) {
  db.Execute(QStringLiteral("CREATE TABLE Lotes (N_Lote INTEGER, Nombre TEXT(20))"));
  db.Execute(QStringLiteral("INSERT INTO Lotes VALUES (1, 'a'), (2, 'b'), (2, 'c'), (NULL, 'd')"));
  const IndexDef pk{QStringLiteral("PrimaryKey"), {QStringLiteral("N_Lote")}, {}, true, true};
  // The rows hold both a NULL and a repeated 2. The NULL is the error reported first; once that
  // row is deleted, the same call fails on the duplicate.
  EXPECT_EQ(ErrorOf([&] { db.CreateIndex(QStringLiteral("Lotes"), pk); }), vb::err::NullInIndexedField);
  db.Execute(QStringLiteral("DELETE FROM Lotes WHERE N_Lote IS NULL"));
  EXPECT_EQ(ErrorOf([&] { db.CreateIndex(QStringLiteral("Lotes"), pk); }), vb::err::DuplicateKey);
  EXPECT_EQ(Count(QStringLiteral("Lotes")), 3);  // the failed rebuild left the table as it was
  const IndexDef unique{QStringLiteral("Lotes_Nombre"), {QStringLiteral("Nombre")}, {}, false, true};
  db.CreateIndex(QStringLiteral("Lotes"), unique);
  EXPECT_EQ(ErrorOf([&] { db.CreateIndex(QStringLiteral("Lotes"), unique); }), vb::err::IndexAlreadyExists);
  // Removing 'c' leaves the keys 1 and 2, with no repeat, so the primary key can now be created.
  db.Execute(QStringLiteral("DELETE FROM Lotes WHERE Nombre = 'c'"));
  db.CreateIndex(QStringLiteral("Lotes"), pk);
  EXPECT_EQ(ErrorOf([&] { db.CreateIndex(QStringLiteral("Lotes"), pk); }), vb::err::DbPrimaryKeyExists);
  TableDef t = db.GetTableDef(QStringLiteral("Lotes"));
  ASSERT_TRUE(t.PrimaryKey());
  EXPECT_TRUE(t.Index(QStringLiteral("Lotes_Nombre")));  // kept by the rebuild
  // Key 3 is free, so the duplicate can only be the name 'a'. This proves that the unique index
  // still works after the rebuild, beyond being listed.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Lotes VALUES (3, 'a')")); }), vb::err::DuplicateKey);
  db.DropIndex(QStringLiteral("Lotes"), QStringLiteral("Lotes_Nombre"));
  db.DropIndex(QStringLiteral("Lotes"), QStringLiteral("PrimaryKey"));
  t = db.GetTableDef(QStringLiteral("Lotes"));
  EXPECT_TRUE(t.indexes.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("Lotes")), 2);
  // The relation between Tambos and Animales relies on this key, so it cannot be dropped, unlike
  // the key of Lotes above.
  EXPECT_EQ(ErrorOf([&] { db.DropIndex(QStringLiteral("Tambos"), QStringLiteral("PrimaryKey")); }),
            vb::err::IndexUsedByRelationship);
  EXPECT_EQ(ErrorOf([&] { db.DropIndex(QStringLiteral("Lotes"), QStringLiteral("Nada")); }),
            vb::err::ItemNotInCollection);
}

TEST_F(DaoTest, RelationsAreListedCreatedAndDropped) {
  QList<RelationDef> rels = db.Relations();
  ASSERT_EQ(rels.size(), 1);
  EXPECT_EQ(rels[0].name, QStringLiteral("TamboAnimales"));
  EXPECT_EQ(rels[0].table, QStringLiteral("Tambos"));
  EXPECT_EQ(rels[0].foreignTable, QStringLiteral("Animales"));
  ASSERT_EQ(rels[0].fields.size(), 1);
  EXPECT_EQ(rels[0].fields[0].name, QStringLiteral("N_Tambo"));
  EXPECT_EQ(rels[0].fields[0].foreignName, QStringLiteral("N_Tambo"));
  // Zero means that neither updates nor deletes cascade.
  EXPECT_EQ(rels[0].Attributes(), 0);
  EXPECT_EQ(ErrorOf([&] { db.DropTable(QStringLiteral("Tambos")); }), vb::err::DbTableInRelation);

  db.Execute(QStringLiteral("CREATE TABLE Eventos (N_Evento INTEGER PRIMARY KEY, N_Animal INTEGER, Cod SMALLINT)"));
  db.Execute(QStringLiteral("INSERT INTO Eventos (N_Animal, Cod) VALUES (1, 0), (2, 5), (99, 3)"));
  RelationDef r;
  r.name = QStringLiteral("AnimalesEventos");
  // Both table names are given in lower case on purpose: the relation read back below must show
  // the spelling of the table itself, Animales.
  r.table = QStringLiteral("animales");
  r.foreignTable = QStringLiteral("eventos");
  r.fields << dao::RelationField{QStringLiteral("N_Animal"), QStringLiteral("N_Animal")};
  r.cascadeDelete = true;
  // Existing rows are checked before the relation is accepted. A refusal leaves the list of
  // relations and the three events as they were.
  EXPECT_EQ(ErrorOf([&] { db.CreateRelation(r); }), vb::err::RelatedRecordRequired);  // event 99 has no animal
  EXPECT_EQ(db.Relations().size(), 1);
  EXPECT_EQ(Count(QStringLiteral("Eventos")), 3);
  db.Execute(QStringLiteral("DELETE FROM Eventos WHERE N_Animal = 99"));
  db.CreateRelation(r);
  EXPECT_EQ(ErrorOf([&] { db.CreateRelation(r); }), vb::err::DbObjectExists);
  rels = db.Relations();
  ASSERT_EQ(rels.size(), 2);
  // Looked up by name, so the test does not depend on the order in which relations are listed.
  const auto created = std::find_if(rels.begin(), rels.end(), [](const RelationDef& x) {
    return x.name == QStringLiteral("AnimalesEventos");
  });
  ASSERT_NE(created, rels.end());
  EXPECT_EQ(created->table, QStringLiteral("Animales"));
  EXPECT_EQ(created->Attributes(), dao::attr::RelationDeleteCascade);
  db.Execute(QStringLiteral("DELETE FROM Animales WHERE N_Animal = 1"));  // takes its events along
  // Two events remained, for animals 1 and 2, so the cascade leaves one.
  EXPECT_EQ(Count(QStringLiteral("Eventos")), 1);
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Eventos (N_Animal, Cod) VALUES (77, 1)")); }),
            vb::err::RelatedRecordRequired);

  // A copy of the valid relation, pointed at Nombre, which has no unique index in Animales and so
  // cannot be the referenced side.
  RelationDef byName = r;
  byName.name = QStringLiteral("NombreEventos");
  byName.fields = {dao::RelationField{QStringLiteral("Nombre"), QStringLiteral("Cod")}};
  EXPECT_EQ(ErrorOf([&] { db.CreateRelation(byName); }), vb::err::NoUniqueIndexForRelation);

  db.DropRelation(QStringLiteral("AnimalesEventos"));
  EXPECT_EQ(db.Relations().size(), 1);
  // The same insert that failed under the relation now succeeds, so dropping it also ended the
  // enforcement. With no relation left on Eventos, the table can be renamed and dropped.
  db.Execute(QStringLiteral("INSERT INTO Eventos (N_Animal, Cod) VALUES (77, 1)"));
  db.RenameTable(QStringLiteral("Eventos"), QStringLiteral("Eventos_Viejos"));
  db.DropTable(QStringLiteral("Eventos_Viejos"));
  EXPECT_FALSE(db.TableExists(QStringLiteral("Eventos_Viejos")));
  // A relation without a name in the schema is called after its tables.
  db.Execute(QStringLiteral("CREATE TABLE Pesadas (N_Animal INTEGER REFERENCES Animales (N_Animal), Kg DOUBLE)"));
  rels = db.Relations();
  // The name joins the referenced table and the referencing one, in that order: Animales and
  // Pesadas give AnimalesPesadas.
  EXPECT_TRUE(std::any_of(rels.begin(), rels.end(),
                          [](const RelationDef& x) { return x.name == QStringLiteral("AnimalesPesadas"); }));
}
