// The structure of the working database and of the bull register, as the
// blank templates carry it: the tables a plain sqlite3 lists, the declared
// types the database layer reads, each row's identity, and the relations
// that take a parent's rows with it.

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "base_prueba.h"

namespace {

using prueba_bases::BaseTrabajo;

// Built once, on the first call. The template is compared with this list as an exact set, so a
// table added to or dropped from the structure has to change here as well.
const QStringList& Tablas_Trabajo() {
  static const QStringList tablas{"Entidades",
                                  "Productores",
                                  "Establecimientos",
                                  "Tambos",
                                  "Inspectores",
                                  "Laboratoristas",
                                  "Responsables",
                                  "Inseminadores",
                                  "Toros_Servicio_Natural",
                                  "Circuitos",
                                  "Provincias",
                                  "Localidades",
                                  "Centros_Inseminacion",
                                  "Origenes_Animales",
                                  "Animales",
                                  "Eventos",
                                  "Produccion_Inicio",
                                  "Controles",
                                  "Produccion",
                                  "Borradores_Tambo",
                                  "Termos",
                                  "Stock_Semen",
                                  "Compras_Semen",
                                  "Tablas",
                                  "Tipificaciones_Ocultas",
                                  "Loteos",
                                  "Lotes",
                                  "ListadosPersonales",
                                  "ListadosPersonalesCampos",
                                  "ListadosPersonalesExpresionesFiltro",
                                  "ListadosFijosOrigen",
                                  "ListadoFijoColumnasOrigen",
                                  "ListadoFijoColumnas",
                                  "Valores_Configuracion",
                                  "Operaciones"};
  return tablas;
}

// What the sqlite3 program prints for a dot-command on a file.
QString Sqlite3(const QString& archivo, const QString& orden) {
  QProcess proceso;
  proceso.start(QStringLiteral("sqlite3"), {archivo, orden});
  // A program that does not start, takes over 30 seconds or ends with an error gives this marker.
  // No test expects that text, so a failed run cannot pass as an empty answer.
  if (!proceso.waitForFinished(30000) || proceso.exitCode() != 0) return QStringLiteral("<sqlite3 falló>");
  return QString::fromUtf8(proceso.readAllStandardOutput());
}

// The .tables command prints names in padded columns. Splitting at any run of white space and
// keeping a set makes the comparison free of layout and order.
QSet<QString> Palabras(const QString& texto) {
  const QStringList partes = texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  return {partes.begin(), partes.end()};
}

TEST(PlantillasBases, Sqlite3ListsEveryTableAndTheBullIndex) {
  const QSet<QString> trabajo =
      Palabras(Sqlite3(Funciones::Ruta_Plantilla_Trabajo(), QStringLiteral(".tables")));
  // Equality of sets fails for a missing table and also for one too many.
  EXPECT_EQ(trabajo, QSet<QString>(Tablas_Trabajo().begin(), Tablas_Trabajo().end()));
  // SQLite prints one row for each broken reference, so no output at all means that every child
  // row has its parent.
  EXPECT_EQ(Sqlite3(Funciones::Ruta_Plantilla_Trabajo(), QStringLiteral("PRAGMA foreign_key_check;")),
            QString());
  // The answer ends with a line break, which trimmed() removes before the comparison.
  EXPECT_EQ(Sqlite3(Funciones::Ruta_Plantilla_Trabajo(), QStringLiteral("PRAGMA integrity_check;")).trimmed(),
            QStringLiteral("ok"));
  EXPECT_EQ(Palabras(Sqlite3(Funciones::Ruta_Plantilla_Toros(), QStringLiteral(".tables"))),
            QSet<QString>{"TOROS"});
  EXPECT_EQ(Palabras(Sqlite3(Funciones::Ruta_Plantilla_Toros(), QStringLiteral(".indexes TOROS"))),
            QSet<QString>{QStringLiteral("ÍndHBA")});
}

TEST_F(BaseTrabajo, DeclaredTypesReadAsTheProgramUsesThem) {
  dao::Database base = Conexion();
  struct Caso {
    const char* tabla;
    const char* campo;
    dao::DataType tipo;
    int tamano;  // texts only
  };
  using T = dao::DataType;
  // Each case names a column with the type the database layer must report. The size counts only
  // for texts, and the 0 of the other types is not compared.
  for (const Caso& c :
       {Caso{"Entidades", "N_Entidad", T::Long, 0}, Caso{"Entidades", "Nombre_Ent", T::Text, 35},
        Caso{"Entidades", "Control_Oficial_SiNo", T::Boolean, 0}, Caso{"Tambos", "N_Termo", T::Integer, 0},
        Caso{"Tambos", "Hectareas_Total", T::Single, 0}, Caso{"Tambos", "Hora1_Ordene", T::Date, 0},
        Caso{"Animales", "Fecha_Nacimiento", T::Date, 0}, Caso{"Eventos", "N_Evento", T::Long, 0},
        Caso{"Produccion", "Cel_Som1", T::Double, 0}, Caso{"Circuitos", "Nombre_Circuito", T::Text, 20},
        Caso{"Operaciones", "Hora", T::Date, 0}, Caso{"Operaciones", "Descripcion_Operacion", T::Text, 50},
        Caso{"Operaciones", "Nombre_Usuario", T::Text, 30},
        Caso{"Valores_Configuracion", "Valor", T::Text, 255}}) {
    // A failure inside the loop is reported with its table and column, such as "Tambos.N_Termo".
    SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.tabla, c.campo).toStdString());
    const dao::TableDef tabla = base.GetTableDef(QString::fromLatin1(c.tabla));
    const dao::FieldDef* campo = tabla.Field(QString::fromLatin1(c.campo));
    // The pointer is null when the column is missing. The assertion ends the test there, before
    // the type is read through it.
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->type, c.tipo);
    if (c.tipo == T::Text) { EXPECT_EQ(campo->size, c.tamano); }
  }
  const dao::TableDef tambos = base.GetTableDef(QStringLiteral("Tambos"));
  const dao::FieldDef* vap = tambos.Field(QStringLiteral("Listado_VAP_7MesesA"));
  ASSERT_NE(vap, nullptr);
  // The field is required but has the default 0. That is why a farm can be inserted without naming
  // it, as the set-up of the relations does.
  EXPECT_TRUE(vap->required);
  EXPECT_EQ(vap->defaultValue.toInt(), 0);
  for (const char* autonumero : {"Eventos.N_Evento", "Origenes_Animales.Cod_Origen", "Loteos.Cod_Loteo",
                                 "ListadosPersonales.N_listado", "Operaciones.Nro_Operacion"}) {
    // "Eventos.N_Evento" is cut at the dot into the table, partes[0], and the field, partes[1].
    const QStringList partes = QString::fromLatin1(autonumero).split(u'.');
    EXPECT_TRUE(base.GetTableDef(partes[0]).Field(partes[1])->autoIncrement) << autonumero;
  }
  // Every table of the structure, with the primary keys of the identities.
  const QStringList tablas = base.TableNames();
  for (const QString& tabla : Tablas_Trabajo())
    EXPECT_TRUE(tablas.contains(tabla, Qt::CaseInsensitive)) << tabla.toStdString();
  // A server gives its names back in lower case.
  const auto nombres = [&](QStringList campos) {
    // The list is taken by value, so lowering the names changes this copy only. On a local file
    // they are compared as written.
    if (base.IsServer())
      for (QString& campo : campos) campo = campo.toLower();
    return campos;
  };
  // Lists compare position by position, so this fixes the order of the key columns as well as
  // their names.
  EXPECT_EQ(base.GetTableDef(QStringLiteral("Animales")).PrimaryKey()->fields,
            nombres({"N_Entidad", "N_Productor", "N_Tambo", "RP"}));
  EXPECT_EQ(base.GetTableDef(QStringLiteral("Produccion")).PrimaryKey()->fields,
            nombres({"N_Entidad", "N_Productor", "N_Tambo", "Fecha_Control", "RP"}));
}

// Two farms of one producer, each with rows in every table kept per farm.
class Relaciones : public BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    // The rows go in from the top down: entity, producer, then what belongs to the producer, then
    // the farms. A child stored before its parent would be refused.
    base_ = Conexion();
    Ejecutar("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'ENTIDAD')");
    Ejecutar("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 7, 'Perez')");
    Ejecutar("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 7, 1, 'T1')");
    Ejecutar(
        "INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock) VALUES (1, 7, "
        "1, 55, 3)");
    Ejecutar("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro) VALUES (1, 7, 1, 55)");
    Ejecutar("INSERT INTO Origenes_Animales (N_Entidad, N_Productor, Descripcion) VALUES (1, 7, 'Remate')");
    Ejecutar("INSERT INTO Establecimientos (N_Entidad, N_Productor, Nombre_Est) VALUES (1, 7, 'La Loma')");
    for (int tambo : {1, 2}) {
      // These three values fill the first three markers of the statements below: 1, 7, 1 in the
      // first turn and 1, 7, 2 in the second.
      const QVariantList t{1, 7, tambo};
      // The farm goes first, because the rows stored after it refer to it.
      Ejecutar("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo) VALUES (?, ?, ?)", t);
      Ejecutar("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP) VALUES (?, ?, ?, 'A1')", t);
      Ejecutar(
          "INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Cod_Evento) VALUES (?, ?, ?, 'A1', 0)",
          t);
      Ejecutar(
          "INSERT INTO Produccion_Inicio (N_Entidad, N_Productor, N_Tambo, RP, N_Lactancia) VALUES (?, ?, ?, "
          "'A1', 0)",
          t);
      // The date is appended to the three keys and becomes the fourth bound value.
      Ejecutar("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES (?, ?, ?, ?)",
               t + QVariantList{Fecha(2024, 3, 15)});
      // Production refers to a test day and to an animal, so it can only follow both. It uses the
      // same date and the same RP as their rows.
      Ejecutar(
          "INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Leche1) "
          "VALUES (?, ?, ?, ?, 'A1', 20)",
          t + QVariantList{Fecha(2024, 3, 15)});
      Ejecutar(
          "INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable) VALUES (?, ?, ?, 1)", t);
      Ejecutar(
          "INSERT INTO Inseminadores (N_Entidad, N_Productor, N_Tambo, N_Inseminador) VALUES (?, ?, ?, 1)",
          t);
      Ejecutar(
          "INSERT INTO Toros_Servicio_Natural (N_Entidad, N_Productor, N_Tambo, N_Toro) VALUES (?, ?, ?, 1)",
          t);
      Ejecutar(
          "INSERT INTO Borradores_Tambo (N_Entidad, N_Productor, N_Tambo, Fila, RP) VALUES (?, ?, ?, 0, "
          "'A1')",
          t);
      Ejecutar(
          "INSERT INTO Tipificaciones_Ocultas (Tabla, Codigo, N_Entidad, N_Productor, N_Tambo) "
          "VALUES (1, 1, ?, ?, ?)",
          t);
      Ejecutar("INSERT INTO Loteos (N_Entidad, N_Productor, N_Tambo) VALUES (?, ?, ?)", t);
      // The number of the new Loteos row is an autonumber. It is read right after that insert,
      // since another insert in between would replace the last identity.
      Ejecutar("INSERT INTO Lotes (Cod_Loteo, N_Lote, Id_Lote) VALUES (?, 1, 'Alta')",
               {base_.LastInsertId()});
    }
  }
  void TearDown() override {
    // The connection is closed before the base class takes down its own part, the reverse of the
    // order in SetUp.
    base_.Close();
    BaseTrabajo::TearDown();
  }

  void Ejecutar(const char* sql, const QVariantList& valores = {}) {
    base_.Execute(QString::fromUtf8(sql), valores);
  }
  // Table and condition are written into the text, so callers pass only fixed names and
  // expressions. Without a condition, "1 = 1" counts the whole table.
  qint64 Cuenta(const QString& tabla, const QString& condicion = QStringLiteral("1 = 1")) {
    return base_.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2").arg(tabla, condicion))
        .toLongLong();
  }
  // Gives the number of the database error, or 0 when the statement went through. In that case its
  // row stays, and later checks in the same test can build on it. Any other kind of exception
  // passes on to the test.
  int Error_De(const char* sql, const QVariantList& valores = {}) {
    try {
      Ejecutar(sql, valores);
    } catch (const vb::RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }

  // Only tables with a N_Tambo column belong here, since the tests filter by it. Lotes hangs from
  // Loteos by Cod_Loteo, so it is counted apart.
  static const QStringList& Tablas_Por_Tambo() {
    static const QStringList tablas{"Animales",
                                    "Eventos",
                                    "Produccion_Inicio",
                                    "Controles",
                                    "Produccion",
                                    "Responsables",
                                    "Inseminadores",
                                    "Toros_Servicio_Natural",
                                    "Borradores_Tambo",
                                    "Tipificaciones_Ocultas",
                                    "Loteos"};
    return tablas;
  }

  dao::Database base_;
};

TEST_F(Relaciones, AFarmTakesItsRowsWithIt) {
  Ejecutar("DELETE FROM Tambos WHERE N_Entidad = 1 AND N_Productor = 7 AND N_Tambo = 1");
  for (const QString& tabla : Tablas_Por_Tambo()) {
    SCOPED_TRACE(tabla.toStdString());
    // Each table had one row per farm. None left for farm 1 and one for farm 2 shows that the
    // delete reached its own rows and no others.
    EXPECT_EQ(Cuenta(tabla, QStringLiteral("N_Tambo = 1")), 0);
    EXPECT_EQ(Cuenta(tabla, QStringLiteral("N_Tambo = 2")), 1);
  }
  // The set-up stored one lot per farm. The lot of farm 1 goes in two steps, from the farm to its
  // Loteos row and from there to Lotes.
  EXPECT_EQ(Cuenta(QStringLiteral("Lotes")), 1);
}

TEST_F(Relaciones, AnEntityTakesItsProducersAndAllBelow) {
  // A single delete at the top has to go down through producers and farms to the last level, so
  // every table below is expected to be empty.
  Ejecutar("DELETE FROM Entidades WHERE N_Entidad = 1");
  for (const QString& tabla :
       Tablas_Por_Tambo() + QStringList{"Productores", "Tambos", "Termos", "Stock_Semen", "Compras_Semen",
                                        "Origenes_Animales", "Establecimientos", "Lotes"})
    EXPECT_EQ(Cuenta(tabla), 0) << tabla.toStdString();
}

TEST_F(Relaciones, ProductionFollowsItsTestDayAndItsAnimal) {
  // A new date of the test day moves its production rows.
  Ejecutar("UPDATE Controles SET Fecha_Control = ? WHERE N_Tambo = 1", {Fecha(2024, 3, 16)});
  // The production row was stored with 2024-03-15. Finding it under 2024-03-16 shows that the
  // change of the parent key was carried to it.
  EXPECT_EQ(
      Cuenta(QStringLiteral("Produccion"), QStringLiteral("N_Tambo = 1 AND Fecha_Control = '2024-03-16'")),
      1);
  // A production row needs its test day and its animal.
  EXPECT_EQ(Error_De("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP) "
                     "VALUES (1, 7, 1, ?, 'A1')",
                     {Fecha(2024, 4, 1)}),
            vb::err::RelatedRecordRequired);
  // The same rule holds for events: no animal of farm 1 has the RP "NO", so the row is refused.
  EXPECT_EQ(Error_De("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP) VALUES (1, 7, 1, 'NO')"),
            vb::err::RelatedRecordRequired);
  // A renumbered animal carries its events and production; a deleted one takes them.
  Ejecutar("UPDATE Animales SET RP = 'B9' WHERE N_Tambo = 1");
  // The animal was "A1" in all three tables. One row in each under "B9" shows that the new key
  // reached them.
  for (const char* tabla : {"Eventos", "Produccion", "Produccion_Inicio"})
    EXPECT_EQ(Cuenta(QString::fromLatin1(tabla), QStringLiteral("N_Tambo = 1 AND RP = 'B9'")), 1) << tabla;
  // Farm 1 has a single animal, now called "B9", so this removes that one and leaves "A1" of farm
  // 2.
  Ejecutar("DELETE FROM Animales WHERE N_Tambo = 1");
  for (const char* tabla : {"Eventos", "Produccion", "Produccion_Inicio"})
    EXPECT_EQ(Cuenta(QString::fromLatin1(tabla), QStringLiteral("N_Tambo = 1")), 0) << tabla;
  // Deleting a test day takes its production.
  Ejecutar("DELETE FROM Controles WHERE N_Tambo = 2");
  // The whole table is counted. The row of farm 1 went with its animal, and the row of farm 2 goes
  // with the test day just deleted.
  EXPECT_EQ(Cuenta(QStringLiteral("Produccion")), 0);
}

TEST_F(Relaciones, KeysStateEachRowsIdentity) {
  using vb::err::DuplicateKey;
  // The set-up already holds these keys. A refused insert leaves nothing behind, so each check
  // starts from the same rows.
  EXPECT_EQ(Error_De("INSERT INTO Entidades (N_Entidad) VALUES (1)"), DuplicateKey);
  EXPECT_EQ(Error_De("INSERT INTO Productores (N_Entidad, N_Productor) VALUES (1, 7)"), DuplicateKey);
  EXPECT_EQ(Error_De("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo) VALUES (1, 7, 2)"), DuplicateKey);
  // An RP is the same animal in capitals or small letters, as the searches take it.
  EXPECT_EQ(Error_De("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP) VALUES (1, 7, 1, 'a1')"),
            DuplicateKey);
  EXPECT_EQ(
      Error_De("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES (1, 7, 1, ?)",
               {Fecha(2024, 3, 15)}),
      DuplicateKey);
  // The first insert has to succeed, giving 0, for the identical second one to be a duplicate.
  EXPECT_EQ(Error_De("INSERT INTO Tablas (Tabla, Codigo) VALUES (1, 1)"), 0);
  EXPECT_EQ(Error_De("INSERT INTO Tablas (Tabla, Codigo) VALUES (1, 1)"), DuplicateKey);
  EXPECT_EQ(Error_De("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES ('Aviso Parto', '30')"),
            0);
  // The two names differ only in capitals and count as the same setting, so the second value is
  // refused and does not become another row.
  EXPECT_EQ(Error_De("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES ('AVISO PARTO', '31')"),
            DuplicateKey);
  // A farm of a producer that does not exist is refused.
  EXPECT_EQ(Error_De("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo) VALUES (1, 8, 1)"),
            vb::err::RelatedRecordRequired);
  // Autonumbers are never given again.
  const qint64 ultimo = base_.Scalar(QStringLiteral("SELECT max(N_Evento) FROM Eventos")).toLongLong();
  // The event with the highest number is removed on purpose. SQLite without AUTOINCREMENT would
  // take the highest remaining number plus one and give the deleted number again. After deleting 2
  // the next has to be 3.
  Ejecutar("DELETE FROM Eventos WHERE N_Evento = ?", {ultimo});
  Ejecutar("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP) VALUES (1, 7, 2, 'A1')");
  EXPECT_EQ(base_.LastInsertId(), ultimo + 1);
}

TEST_F(BaseTrabajo, BullsAreFoundByTheirHerdBookNumber) {
  dao::Database toros = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Toros());
  // Opened as a table, because Seek works on an index of the table and not on the result of a
  // query.
  dao::Recordset rs = toros.OpenRecordset(QStringLiteral("TOROS"), dao::RecordsetType::Table);
  // The numbers are stored out of order, so finding 200 depends on the index and not on the place
  // of the row.
  for (int hba : {300, 100, 200}) {
    rs.AddNew();
    rs.SetValue(QStringLiteral("HBA_Toro"), hba);
    rs.SetValue(QStringLiteral("Nombre_Toro"), QStringLiteral("TORO %1").arg(hba));
    rs.Update();
  }
  // The index has to be chosen before Seek, which compares its key with the columns of the current
  // index.
  rs.SetIndex(QStringLiteral("ÍndHBA"));
  rs.Seek(QStringLiteral("="), {200});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre_Toro")).toString(), QStringLiteral("TORO 200"));
  rs.AddNew();
  rs.SetValue(QStringLiteral("HBA_Toro"), 100);
  try {
    // The new row is only checked when it is stored, so the error is expected from Update and not
    // from SetValue. If nothing is raised, the next line marks the test as failed.
    rs.Update();
    ADD_FAILURE() << "a second bull with the same number was stored";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::DuplicateKey);
  }
}

}  // namespace
