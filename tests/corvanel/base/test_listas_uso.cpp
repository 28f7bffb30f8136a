// The look-up lists kept by use: names added by the rows that are saved and
// removed once no row uses them.

#include "conjuntos_prueba.h"
#include "corvanel/base/listas_uso.h"

namespace {

using prueba_conjuntos::Conjuntos;

// Exercises the CL_Rutinas routines that add a name to a look-up table and drop it once it is
// unused, and checks the outcome by reading the tables back with SQL. SetUp makes a farm current
// because several routines take no entity or producer: the establishments they add come out under
// entity 1, producer 1. The readers flatten rows into text, so a whole table is compared in one
// expectation. Compra and the inherited helpers write the rows that count as uses, or deliberately
// do not.
class Listas : public Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
  }

  // Gives one string per row with its fields joined by "|". Null is written as <Null> to keep it
  // apart from an empty string, and a query without rows gives an empty list.
  static QStringList Filas(const QString& sql, const QVariantList& valores = {}) {
    QStringList filas;
    dao::Recordset rs = Base_Datos.OpenRecordset(sql, dao::RecordsetType::Snapshot, valores);
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList campos;
      for (int i = 0; i < rs.FieldCount(); ++i)
        campos << (vb::IsNull(rs.Value(i)) ? QStringLiteral("<Null>") : rs.Value(i).toString());
      filas << campos.join(QLatin1Char('|'));
    }
    return filas;
  }
  // The order is fixed in the query, so expectations do not depend on the order of insertion.
  static QStringList Provincias() { return Filas(QStringLiteral("SELECT Nombre_Provincia FROM Provincias ORDER BY 1")); }
  static QStringList Localidades() {
    return Filas(QStringLiteral("SELECT Nombre_Provincia, Nombre_Localidad FROM Localidades ORDER BY 1, 2"));
  }
  static QStringList Centros() {
    return Filas(QStringLiteral("SELECT Centro_Inseminacion FROM Centros_Inseminacion ORDER BY 1"));
  }
  static QStringList Establecimientos() {
    return Filas(QStringLiteral("SELECT N_Entidad, N_Productor, Nombre_Est, Prefijo_Est FROM Establecimientos ORDER BY 3"));
  }
  // The purchase names flask 1 of producer p, so that flask is put in first; ON CONFLICT DO
  // NOTHING lets a producer buy more than once.
  static void Compra(int p, const QString& centro) {
    Ejecutar(
        QStringLiteral(
            "INSERT INTO Termos (N_Entidad, N_Productor, N_Termo) VALUES (1, ?, 1) ON CONFLICT DO NOTHING"),
        {p});
    Ejecutar(QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, Centro_Inseminacion) "
                            "VALUES (1, ?, 1, ?)"),
             {p, centro});
  }
};

TEST_F(Listas, AgregarProvinciasYLocalidades) {
  // Four calls leave two rows: a blank name is ignored, and "SANTA FE" matches "Santa Fe" whatever
  // the case. The leading space of " Córdoba" is kept, unlike a centre's name, which is trimmed.
  CL_Rutinas::Agregar_Provincia(QStringLiteral("   "));
  CL_Rutinas::Agregar_Provincia(QStringLiteral(" Córdoba"));
  CL_Rutinas::Agregar_Provincia(QStringLiteral("Santa Fe"));
  CL_Rutinas::Agregar_Provincia(QStringLiteral("SANTA FE"));
  EXPECT_EQ(Provincias(), (QStringList{" Córdoba", "Santa Fe"}));
  // Adding leaves the shared result set open and already counting the new rows.
  EXPECT_FALSE(Rs_Provincias.IsNothing());
  EXPECT_EQ(Rs_Provincias.RecordCount(), 2);

  // Both names are required. The pair is matched without regard to case, so Rafaela is listed once
  // for Santa Fe and again for another province, whose apostrophe must come through the SQL
  // intact.
  CL_Rutinas::Agregar_Localidad(QString(), QStringLiteral("Rafaela"));
  CL_Rutinas::Agregar_Localidad(QStringLiteral("Santa Fe"), QStringLiteral(" "));
  CL_Rutinas::Agregar_Localidad(QStringLiteral("Santa Fe"), QStringLiteral("Rafaela"));
  CL_Rutinas::Agregar_Localidad(QStringLiteral("santa fe"), QStringLiteral("RAFAELA"));
  CL_Rutinas::Agregar_Localidad(QStringLiteral("O'Higgins"), QStringLiteral("Rafaela"));
  EXPECT_EQ(Localidades(), (QStringList{"O'Higgins|Rafaela", "Santa Fe|Rafaela"}));
}

// Names another program wrote longer than the lists' fields stay out of the
// lists, without an error: the rows that hold them keep them whole.
TEST_F(Listas, NamesLongerThanTheListsFieldsStayOut) {
  // 17 characters repeated 600 times make 10,200.
  const QString largo = QStringLiteral("Nombre muy largo ").repeated(600);
  CL_Rutinas::Agregar_Provincia(largo);
  CL_Rutinas::Agregar_Localidad(largo, QStringLiteral("Rafaela"));
  CL_Rutinas::Agregar_Localidad(QStringLiteral("Santa Fe"), largo);
  // The centre routine writes to its argument, so it is given a copy of the constant.
  QString centro = largo;
  CL_Rutinas::Agregar_Centro_Inseminacion(centro);
  CL_Rutinas::Agregar_Establecimiento(largo, QString());
  EXPECT_EQ(Provincias(), QStringList{});
  EXPECT_EQ(Localidades(), QStringList{});
  EXPECT_EQ(Centros(), QStringList{});
  EXPECT_EQ(Establecimientos(), QStringList{});
  // An overlong prefix is dropped as well, leaving the stored "LL" in place.
  CL_Rutinas::Agregar_Establecimiento(QStringLiteral("La Loma"), QStringLiteral("LL"));
  CL_Rutinas::Agregar_Establecimiento(QStringLiteral("La Loma"), largo);
  EXPECT_EQ(Establecimientos(), QStringList{"1|1|La Loma|LL"});
}

TEST_F(Listas, AgregarEstablecimientoYSuPrefijo) {
  // Today is fixed so that the date of entry can be compared exactly.
  const testing_support::FixedClock reloj(vb::DateSerial(2012, 4, 2));
  CL_Rutinas::Agregar_Establecimiento(QStringLiteral("La Loma"), QString());
  EXPECT_EQ(Establecimientos(), QStringList{"1|1|La Loma|<Null>"});
  EXPECT_TRUE(Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Alta FROM Establecimientos")).value<vb::Date>() ==
              vb::DateSerial(2012, 4, 2));
  // Unlike the provinces, the shared establishments set is not usable after an addition: moving in
  // it raises DbObjectInvalid.
  EXPECT_EQ(testing_support::ErrorOf([] { Rs_Establecimientos.MoveFirst(); }), vb::err::DbObjectInvalid);

  // A known name gets its missing prefix filled in, while the spelling first stored stays.
  CL_Rutinas::Agregar_Establecimiento(QStringLiteral("la loma"), QStringLiteral("LL"));
  EXPECT_EQ(Establecimientos(), QStringList{"1|1|La Loma|LL"});
  // A blank prefix must not wipe the one already stored.
  for (const char* prefijo : {"", "  "}) {
    CL_Rutinas::Agregar_Establecimiento(QStringLiteral("La Loma"), QString::fromLatin1(prefijo));
    EXPECT_EQ(Establecimientos(), QStringList{"1|1|La Loma|LL"});
  }
  CL_Rutinas::Agregar_Establecimiento(QStringLiteral("  "), QStringLiteral("X"));
  EXPECT_EQ(Establecimientos().size(), 1);
}

TEST_F(Listas, AgregarCentroRecortaElNombreDelLlamador) {
  QString centro = QStringLiteral("  CIAVT  ");
  CL_Rutinas::Agregar_Centro_Inseminacion(centro);
  EXPECT_EQ(centro, "CIAVT");
  // The stored spelling wins over a later one that differs only in case.
  QString otro = QStringLiteral("ciavt");
  CL_Rutinas::Agregar_Centro_Inseminacion(otro);
  EXPECT_EQ(Centros(), QStringList{"CIAVT"});
}

TEST_F(Listas, ProvinciaSinUso) {
  for (const char* p : {"Córdoba", "Salta", "Jujuy"}) CL_Rutinas::Agregar_Provincia(QString::fromUtf8(p));
  // The farm spells the province in lower case, and that still counts as a use.
  Tambo(1, 1, 2, QStringLiteral("Otro"), QStringLiteral("córdoba"));
  Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Provincia_Insp) VALUES (1, 'Salta')"));

  CL_Rutinas::Eliminar_Provincia_Sin_Uso(QStringLiteral("Córdoba"));  // a farm still names it
  CL_Rutinas::Eliminar_Provincia_Sin_Uso(QStringLiteral("Salta"));    // an inspector is no use
  CL_Rutinas::Eliminar_Provincia_Sin_Uso(QStringLiteral("Chaco"));    // not in the list
  CL_Rutinas::Eliminar_Provincia_Sin_Uso(QString());
  EXPECT_EQ(Provincias(), (QStringList{"Córdoba", "Jujuy"}));

  // Every farm moves to Jujuy, so nothing holds Córdoba any more and the same call now removes it.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Provincia_Tambo = 'Jujuy'"));
  CL_Rutinas::Eliminar_Provincia_Sin_Uso(QStringLiteral("Córdoba"));
  EXPECT_EQ(Provincias(), QStringList{"Jujuy"});
}

TEST_F(Listas, LocalidadSinUsoSeMiraEnSuProvincia) {
  CL_Rutinas::Agregar_Localidad(QStringLiteral("Santa Fe"), QStringLiteral("Rafaela"));
  CL_Rutinas::Agregar_Localidad(QStringLiteral("Córdoba"), QStringLiteral("Rafaela"));
  // This use covers only the Rafaela of Córdoba; the one of Santa Fe goes although its name is the
  // same.
  Entidad(5, QStringLiteral("E"), QStringLiteral("córdoba"), QStringLiteral("rafaela"));

  CL_Rutinas::Eliminar_Localidad_Sin_Uso(QStringLiteral("Córdoba"), QStringLiteral("Rafaela"));
  CL_Rutinas::Eliminar_Localidad_Sin_Uso(QStringLiteral("Santa Fe"), QStringLiteral("Rafaela"));
  EXPECT_EQ(Localidades(), QStringList{"Córdoba|Rafaela"});
}

TEST_F(Listas, EstablecimientoSinUsoDelProductor) {
  // No use is written here: "El Tambo" stays because of rows the fixture set up, and "Sin Uso"
  // goes despite the capitals in the call.
  CL_Rutinas::Agregar_Establecimiento(QStringLiteral("El Tambo"), QString());
  CL_Rutinas::Agregar_Establecimiento(QStringLiteral("Sin Uso"), QString());
  CL_Rutinas::Eliminar_Establecimiento_Sin_Uso(QStringLiteral("El Tambo"));
  CL_Rutinas::Eliminar_Establecimiento_Sin_Uso(QStringLiteral("SIN USO"));
  EXPECT_EQ(Establecimientos(), QStringList{"1|1|El Tambo|<Null>"});
}

// A centre is kept while any producer's purchases name it.
TEST_F(Listas, CentroSinUsoEnNingunaCompra) {
  // The purchase belongs to producer 2 while producer 1 is current, so a check limited to the
  // current producer would lose the centre.
  Productor(1, 2, QStringLiteral("Otro"));
  QString centro = QStringLiteral("CIAVT");
  CL_Rutinas::Agregar_Centro_Inseminacion(centro);
  Compra(2, QStringLiteral("ciavt"));
  QString conBlancos = QStringLiteral(" CIAVT ");
  CL_Rutinas::Eliminar_Centro_Inseminacion_Sin_Uso(conBlancos);
  // The caller's string is trimmed even when the centre is kept.
  EXPECT_EQ(conBlancos, "CIAVT");
  EXPECT_EQ(Centros(), QStringList{"CIAVT"});

  Ejecutar(QStringLiteral("DELETE FROM Compras_Semen"));
  CL_Rutinas::Eliminar_Centro_Inseminacion_Sin_Uso(conBlancos);
  EXPECT_TRUE(Centros().isEmpty());
}

TEST_F(Listas, OrigenSinUsoDelProductor) {
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  Productor(1, 2, QStringLiteral("Vecino"));
  Ejecutar(QStringLiteral("INSERT INTO Origenes_Animales (Cod_Origen, N_Entidad, N_Productor, Descripcion) VALUES "
                          "(1, 1, 1, 'Compra'), (2, 1, 1, 'Remate'), (3, 1, 2, 'Ajeno')"));
  Animal(QStringLiteral("1"), prueba_conjuntos::Dia(2020, 1, 1), 1, -1, 2);  // on the producer's other farm
  // Origins last opened for another producer: that producer's origin stays.
  Contexto(1, 2, 1);
  // Loads the shared origins for producer 2, so the removal of origin 3 below starts with a list
  // that is not the current producer's.
  CL_Rutinas::Abrir_Origenes_Animales();
  Contexto(1, 1, 1);
  CL_Rutinas::Eliminar_Origen_Sin_Uso(3);
  CL_Rutinas::Abrir_Origenes_Animales();

  CL_Rutinas::Eliminar_Origen_Sin_Uso(1);
  // The vector has one entry ahead of the origins, which start at index 1: two origins give size
  // 3. Origin 1 survives because the animal uses it.
  ASSERT_EQ(Vector_Origenes.size(), 3u);
  CL_Rutinas::Eliminar_Origen_Sin_Uso(2);
  // The removal itself shortens the vector, with no reopening in between. The assertion also stops
  // the test before index 1 is read from a shorter one.
  ASSERT_EQ(Vector_Origenes.size(), 2u);
  EXPECT_EQ(Vector_Origenes[1].Descripcion, "Compra");
  EXPECT_EQ(Filas(QStringLiteral("SELECT Cod_Origen FROM Origenes_Animales ORDER BY 1")), (QStringList{"1", "3"}));
}

}  // namespace
