// The stored user-defined reports: access keys and menu captions, saving
// and deleting a definition with the viewer's settings rows, and the texts
// the runner writes.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <limits>

#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/bases.h"
#include "corvanel/reports/listados_personales.h"
#include "motor_prueba.h"
#include "test_support.h"
#include "tests/corvanel/reports/listados_personales_prueba.h"

namespace {

namespace LP = Listados_Personales;
using testing_support::ErrorOf;
using prueba_personales::Definicion;

// Checks how user-defined reports are stored and turned into text, over a test database. A report
// is one row in ListadosPersonales plus its column and condition rows, while the viewer keeps
// settings in three more tables keyed by the report's name with "_LP" added. LP::Guardar and
// LP::Eliminar have to keep all of these in step, so the tests plant viewer rows, save, rename or
// delete, and count what is left. The remaining tests feed values straight to the functions that
// build menu captions, cell texts, headings and font descriptions.
class ListadosPersonales : public prueba_conjuntos::Conjuntos {
 protected:
  // Goes around LP::Guardar so that the access key place is exactly the one given, not one the
  // save would choose. Returns the key the database generated.
  static qint32 Insertar_Listado(const QString& nombre, int lugar) {
    Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES (?, ?)"), {nombre, lugar});
    return static_cast<qint32>(Base_Datos.LastInsertId());
  }
  // Returns the first value of the query as a number, so it also serves to read a single column
  // such as ColumnaOrdenacion.
  static int Cuenta(const QString& sql, const QVariantList& valores = {}) {
    return vb::CLng(Base_Datos.Scalar(sql, valores));
  }
  // A table name cannot be a bound parameter, so it is put into the SQL text; the callers pass
  // literals only. The report name is bound, which lets it hold apostrophes.
  static void Fila_Visor(const char* tabla, const QString& nombre) {
    Ejecutar(QStringLiteral("INSERT INTO %1 (Nombre_Listado) VALUES (?)").arg(QLatin1String(tabla)), {nombre});
  }
  // Adds up the three viewer tables: after Filas_Visor_De a name counts 3, one row in each, and 0
  // means that none is left anywhere.
  static int Filas_Visor(const QString& nombre) {
    int n = 0;
    for (const char* t : {"ListadoFijoColumnasOrigen", "ListadosFijosOrigen", "ListadoFijoColumnas"})
      n += Cuenta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Nombre_Listado = ?").arg(QLatin1String(t)), {nombre});
    return n;
  }
  static void Filas_Visor_De(const QString& nombre) {
    for (const char* t : {"ListadoFijoColumnasOrigen", "ListadosFijosOrigen", "ListadoFijoColumnas"}) Fila_Visor(t, nombre);
  }
};

TEST_F(ListadosPersonales, AccessKeyAvoidsTheLettersOfOtherReports) {
  Insertar_Listado(QStringLiteral("Vacas secas"), 1);
  // With 0 no report is left out, so the V of "Vacas secas" counts as taken.
  const QString usados = LP::Teclas_En_Uso(0);
  const struct {
    const char* nombre;
    // Place of the chosen letter, counted from 1, or 0 for none. "Vaquillonas" finds V taken and
    // goes to its a; "Ñandú" and "Éxito" pass over the accented capital; both letters of "Vv" are
    // taken; a digit, as in "9 de julio", will do.
    int lugar;
  } casos[] = {{"Vaquillonas", 2}, {"Ñandú", 2}, {"Vv", 0}, {"   ", 0}, {"", 0}, {"Éxito", 2}, {"9 de julio", 1}};
  for (const auto& c : casos)
    EXPECT_EQ(LP::Lugar_Tecla(QString::fromUtf8(c.nombre), usados), c.lugar) << c.nombre;
  // A report's own stored character does not count against it.
  const qint32 otro = Insertar_Listado(QStringLiteral("Terneros"), 1);
  // Leaving the report itself out frees its T again, so saving it anew does not move its key.
  EXPECT_EQ(LP::Lugar_Tecla(QStringLiteral("Terneros"), LP::Teclas_En_Uso(otro)), 1);
  // With its own row counted, T is taken and the e at place 2 is next.
  EXPECT_EQ(LP::Lugar_Tecla(QStringLiteral("Terneros"), LP::Teclas_En_Uso(0)), 2);
}

TEST_F(ListadosPersonales, MenuCaptionMarksTheAccessKey) {
  // The ampersand goes before the character at that place. The text has 11 characters, so 7 falls
  // on the s of "secas" and 12 lands just after the end; 0 and 40 fall outside and mark the first
  // letter instead.
  const struct {
    int lugar;
    const char* titulo;
  } casos[] = {{1, "&Vacas secas"}, {0, "&Vacas secas"}, {7, "Vacas &secas"}, {12, "Vacas secas&"}, {40, "&Vacas secas"}};
  for (const auto& c : casos)
    EXPECT_EQ(LP::Titulo_Menu(QStringLiteral("Vacas secas"), static_cast<qint16>(c.lugar)), QString::fromUtf8(c.titulo));
}

TEST_F(ListadosPersonales, SavingNewReportWritesEveryConditionPlace) {
  // The definition sets no conditions, yet the save has to write a row with an empty table name
  // for each of the places 1, 2 and 3.
  LP::Definicion d = Definicion(QStringLiteral("Vacas secas"), {QStringLiteral("RP"), QStringLiteral("Nombre")});
  const qint32 n = LP::Guardar(d);
  EXPECT_GT(n, 0);
  // Guardar puts the place it chose back into the definition; V is free here, so it is the first
  // letter.
  EXPECT_EQ(d.Lugar_Tecla_Acceso, 1);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonalesExpresionesFiltro WHERE N_listado = ? AND "
                                  "Nombre_Tabla = '' AND Situacion IN (1, 2, 3)"),
                   {n}),
            3);
  const LP::Definicion leida = LP::Leer(n);
  ASSERT_EQ(leida.Columnas.size(), 2U);
  EXPECT_EQ(leida.Columnas[0].Campo.Nombre, QStringLiteral("RP"));
  EXPECT_DOUBLE_EQ(leida.General.Tamano, 8.25);
  // An unknown number raises an error instead of coming back as an empty definition.
  EXPECT_EQ(ErrorOf([] { LP::Leer(9999); }), LP::kNo_Encontrado);
}

TEST_F(ListadosPersonales, ModifyingFourColumnsDownToTwoLeavesTwoRows) {
  LP::Definicion d = Definicion(QStringLiteral("A"), {QStringLiteral("RP"), QStringLiteral("Nombre"),
                                                      QStringLiteral("Raza"), QStringLiteral("Origen")});
  const qint32 n = LP::Guardar(d);
  // Guardar has left the report's number in d, so the next call modifies the same report instead
  // of adding one.
  d.Columnas.resize(2);
  LP::Guardar(d, QStringLiteral("A"), true);
  // The rows of positions 3 and 4 must go; left behind, they would come back as columns at the
  // next reading.
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonalesCampos WHERE N_listado = ?"), {n}), 2);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonalesCampos WHERE N_listado = ? AND "
                                  "Posicion IN (1, 2)"),
                   {n}),
            2);
  // Still three: a second save replaces the condition rows and does not add three more.
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonalesExpresionesFiltro WHERE N_listado = ?"), {n}),
            3);
}

TEST_F(ListadosPersonales, RenameMovesExactlyTheViewerRowsAndDeleteRemovesThem) {
  LP::Definicion d = Definicion(QStringLiteral("A"), {QStringLiteral("RP"), QStringLiteral("Nombre")});
  const qint32 n = LP::Guardar(d);
  Filas_Visor_De(QStringLiteral("A_LP"));
  // Neighbours that must stay put: "AA_LP" would be caught by a match on part of the name, "a_LP"
  // by one that ignores case.
  Filas_Visor_De(QStringLiteral("AA_LP"));
  Filas_Visor_De(QStringLiteral("a_LP"));
  d.Nombre = QStringLiteral("B");
  // The second argument is the name the report was stored under, needed to find the viewer rows of
  // "A_LP"; the third says that the columns changed.
  LP::Guardar(d, QStringLiteral("A"), true);
  EXPECT_EQ(Filas_Visor(QStringLiteral("A_LP")), 0);
  EXPECT_EQ(Filas_Visor(QStringLiteral("B_LP")), 3);
  EXPECT_EQ(Filas_Visor(QStringLiteral("AA_LP")), 3);
  EXPECT_EQ(Filas_Visor(QStringLiteral("a_LP")), 3);

  // Deleting takes the viewer rows of the given name along with the column and condition rows.
  EXPECT_TRUE(LP::Eliminar(n, QStringLiteral("B")));
  EXPECT_EQ(Filas_Visor(QStringLiteral("B_LP")), 0);
  EXPECT_EQ(Filas_Visor(QStringLiteral("AA_LP")), 3);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonalesCampos WHERE N_listado = ?"), {n}), 0);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonalesExpresionesFiltro WHERE N_listado = ?"), {n}),
            0);
  // The report is gone by now, so a second deletion returns false and raises no error.
  EXPECT_FALSE(LP::Eliminar(n, QStringLiteral("B")));
}

TEST_F(ListadosPersonales, ChangedColumnsUnderTheSameNameResetTheSortColumn) {
  LP::Definicion d = Definicion(QStringLiteral("A"), {QStringLiteral("RP"), QStringLiteral("Nombre")});
  LP::Guardar(d);
  Ejecutar(QStringLiteral("INSERT INTO ListadosFijosOrigen (Nombre_Listado, ColumnaOrdenacion) VALUES ('A_LP', 2)"));
  // Nothing changed in the columns, so sorting by column 2 still means the same field and is kept.
  LP::Guardar(d, QStringLiteral("A"), false);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT ColumnaOrdenacion FROM ListadosFijosOrigen")), 2);
  // With changed columns, number 2 may be another field, so the order goes back to 999, which
  // Listado_Fijo::Leer_Orden takes as no order.
  LP::Guardar(d, QStringLiteral("A"), true);
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT ColumnaOrdenacion FROM ListadosFijosOrigen")), 999);
}

TEST_F(ListadosPersonales, NamesWithApostrophesAreStoredAndFound) {
  // An apostrophe would end a quoted SQL text early, so the save, the search, the rename and the
  // deletion are each tried with one.
  LP::Definicion d = Definicion(QStringLiteral("O'Higgins"), {QStringLiteral("RP"), QStringLiteral("Nombre")});
  const qint32 n = LP::Guardar(d);
  Filas_Visor_De(QStringLiteral("O'Higgins_LP"));
  // The search ignores case, unlike the match on viewer rows, so two reports cannot differ in case
  // alone.
  EXPECT_TRUE(LP::Nombre_En_Uso(QStringLiteral("o'higgins"), 0));
  // A report's own number is left out, or it could not be saved again under its own name.
  EXPECT_FALSE(LP::Nombre_En_Uso(QStringLiteral("O'Higgins"), n));
  d.Nombre = QStringLiteral("D'Artagnan");
  LP::Guardar(d, QStringLiteral("O'Higgins"), false);
  EXPECT_EQ(Filas_Visor(QStringLiteral("D'Artagnan_LP")), 3);
  EXPECT_TRUE(LP::Eliminar(n, QStringLiteral("D'Artagnan")));
  EXPECT_EQ(Filas_Visor(QStringLiteral("D'Artagnan_LP")), 0);
}

TEST_F(ListadosPersonales, FailedSaveKeepsTheStoredDefinition) {
  LP::Definicion d = Definicion(QStringLiteral("A"), {QStringLiteral("RP"), QStringLiteral("Nombre"),
                                                      QStringLiteral("Raza")});
  const qint32 n = LP::Guardar(d);
  Filas_Visor_De(QStringLiteral("A_LP"));
  // A column row the database refuses part way through the save.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("Rechazo"),
                                       QStringLiteral("BEFORE INSERT ON ListadosPersonalesCampos"),
                                       QStringLiteral("NEW.NombreCampo = 'Falla'"));
  d.Nombre = QStringLiteral("B");
  // The refusal falls on the second of three columns, after the name has been changed too, so the
  // old definition survives only if the whole save is undone.
  d.Columnas[1].Campo.Nombre = QStringLiteral("Falla");
  EXPECT_NE(ErrorOf([&] { LP::Guardar(d, QStringLiteral("A"), true); }), 0);
  const LP::Definicion leida = LP::Leer(n);
  EXPECT_EQ(leida.Nombre, QStringLiteral("A"));
  ASSERT_EQ(leida.Columnas.size(), 3U);
  EXPECT_EQ(leida.Columnas[1].Campo.Nombre, QStringLiteral("Nombre"));
  // The viewer rows belong to the same undoing: they must still be under the old name.
  EXPECT_EQ(Filas_Visor(QStringLiteral("A_LP")), 3);

  // A report deleted meanwhile is not written again.
  LP::Eliminar(n, QStringLiteral("A"));
  // The column is valid again, so the missing report is the only reason left for the save to fail.
  d.Columnas[1].Campo.Nombre = QStringLiteral("Nombre");
  EXPECT_EQ(ErrorOf([&] { LP::Guardar(d, QStringLiteral("A"), true); }), LP::kNo_Encontrado);
  // The refused save must not have brought the report back as a new row.
  EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonales")), 0);
}

TEST_F(ListadosPersonales, CellTextByType) {
  const QVariant nada;
  // Type 1 is a number, 2 text, 3 a date and 4 yes or no; the unknown type 7 shows nothing. For
  // numbers, "0P" shows a zero as "0" while an empty mark hides it, and -1 stays blank under both.
  // Null is blank for a number but "No" for type 4. The zero date is blank, and 2958465 is 31
  // December 9999, the last day a VB date can hold.
  const struct {
    int tipo;
    QVariant valor;
    const char* nulo;
    QString texto;
  } casos[] = {
      {1, 0, "0P", QStringLiteral("0")},
      {1, 0, "", QString()},
      {1, -1, "0P", QString()},
      {1, -1, "", QString()},
      {1, 12, "", QStringLiteral("12")},
      // The value itself decides, not its text read with a period.
      {1, 0.5, "", vb::CStr(0.5)},
      {1, nada, "0P", QString()},
      {1, vb::Null(), "0P", QString()},
      {2, QStringLiteral("Pampa"), "", QStringLiteral("Pampa")},
      {3, QVariant::fromValue(vb::Date::Zero()), "", QString()},
      {4, true, "", QStringLiteral("Si")},
      {4, false, "", QStringLiteral("No")},
      {4, vb::Null(), "", QStringLiteral("No")},
      {7, 5, "", QString()},
      // Values beyond what a number or a date holds show nothing.
      {1, std::numeric_limits<double>::infinity(), "0P", QString()},
      {1, QStringLiteral("1e400"), "0P", QString()},
      {3, 45000.0, "", vb::ShortDateText(vb::Date(45000))},
      {3, 4.9e165, "", QString()},
      {3, -1e10, "", QString()},
      {3, 2958465.6, "", QString()},
      {3, QVariant::fromValue(vb::Date(1e10)), "", QString()},
      {3, std::numeric_limits<double>::quiet_NaN(), "", QString()},
  };
  for (const auto& c : casos)
    EXPECT_EQ(LP::Texto_Celda(c.tipo, c.valor, QString::fromUtf8(c.nulo)), c.texto) << c.tipo << " " << c.nulo;
  // A real date, unlike the plain number 45000 in the table, must come out in the same short form.
  const vb::Date dia = vb::Date::FromQDate(QDate(2024, 3, 15));
  EXPECT_EQ(LP::Texto_Celda(3, QVariant::fromValue(dia), {}), vb::ShortDateText(dia));
}

// Font sizes and numbers beyond any font's or a Single's, written by
// another program, read as none.
TEST_F(ListadosPersonales, StoredSizesAndNumbersOutOfRangeReadAsNone) {
  // A working database file keeps whatever it is given; the server keeps a
  // Single's range itself.
  const bool servidor = testing_support::En_Servidor();
  // 3e38 still fits a Single, whose limit is about 3.4e38, so the server accepts it although no
  // font has that size.
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (N_listado, Nombre, Atrib_Tamano) VALUES (4, 'Roto', ?)"),
           {servidor ? 3e38 : 4.9e165});
  // The column is marked as having its own look; its size is negative on the server and, in the
  // file, a text too large for a double.
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonalesCampos (N_listado, Posicion, NombreCampo, Tipo, "
                          "Atrib_ColumnaPersonalizada, Atrib_Tamano) VALUES (4, 1, 'RP', 2, 1, ?)"),
           {servidor ? QVariant(-5.0) : QVariant(QStringLiteral("1e400"))});
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonalesCampos (N_listado, Posicion, NombreCampo, Tipo, "
                          "Atrib_ColumnaPersonalizada, Atrib_Tamano) VALUES (4, 2, 'Nombre', 2, 1, 12.5)"));
  // The server's Single cannot hold 1e300, so 0 is stored there and only the file puts the reading
  // of the number to the test.
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonalesExpresionesFiltro (N_listado, Situacion, Numero) "
                          "VALUES (4, 1, ?)"),
           {servidor ? 0.0 : 1e300});
  const LP::Definicion d = LP::Leer(4);
  // Zero stands for no size, both in the definition and in the font made from it.
  EXPECT_EQ(d.General.Tamano, 0);
  EXPECT_EQ(LP::A_Fuente(d.General).Tamaño, 0);
  ASSERT_EQ(d.Columnas.size(), 2U);
  EXPECT_EQ(d.Columnas[0].Propio.Tamano, 0);
  // A size in range is kept, but the font takes whole points: 12.5 becomes 12.
  EXPECT_EQ(LP::A_Fuente(d.Columnas[1].Propio).Tamaño, 12);
  EXPECT_EQ(d.Condiciones[0].Número, 0);
  // A look handed over in memory is made whole the same way.
  LP::Aspecto enorme;
  enorme.Tamano = 4.9e165;
  EXPECT_EQ(LP::A_Fuente(enorme).Tamaño, 0);
}

TEST_F(ListadosPersonales, ColumnsNeedTheirFarmFeatures) {
  LP::Opciones_Tambo dos;
  dos.CantidadOrdenes = 2;
  LP::Opciones_Tambo uno;
  uno.CantidadOrdenes = 1;
  LP::Opciones_Tambo tres;
  tres.CantidadOrdenes = 3;
  // Type 256 needs at least 2 in CantidadOrdenes and 512 needs 3. Type 1 stays hidden even with 3,
  // because it does not hang on that count, and 128 is shown with 1.
  EXPECT_TRUE(LP::Columna_Mostrada(256, dos));
  EXPECT_FALSE(LP::Columna_Mostrada(256, uno));
  EXPECT_FALSE(LP::Columna_Mostrada(512, dos));
  EXPECT_TRUE(LP::Columna_Mostrada(512, tres));
  EXPECT_FALSE(LP::Columna_Mostrada(1, tres));
  EXPECT_TRUE(LP::Columna_Mostrada(128, uno));
}

TEST_F(ListadosPersonales, HeadingLinesFollowTheTitle) {
  LP::Definicion d;
  d.IdentificarTambo = true;
  d.ColocarFecha = true;
  LP::Datos_Tambo t;
  t.Palabra = QStringLiteral("Tambo");
  // Captures d by reference, so a call after the title is set builds the heading anew with it.
  auto ys = [&] {
    QList<int> y;
    for (const LP::Linea_Encabezado& l : LP::Encabezado(d, false, t)) y << l.Y;
    return y;
  };
  // Without a title the lines start at 800. Adding one puts a line at 400 and moves the next three
  // down by 400, from 800, 1200, 1600 to 1200, 1600, 2000, while the last line stays at 1200.
  EXPECT_EQ(ys(), (QList<int>{800, 1200, 1600, 1200}));
  d.Titulo = QStringLiteral("Secas");
  EXPECT_EQ(ys(), (QList<int>{400, 1200, 1600, 2000, 1200}));
  EXPECT_EQ(LP::Encabezado(d, false, t).front().X, -1);
  // The second argument asks for the draft's heading, a set of 12 lines that begins with the
  // farm's word from Datos_Tambo.
  const auto borrador = LP::Encabezado(d, true, t);
  ASSERT_EQ(borrador.size(), 12U);
  EXPECT_EQ(borrador[0].Texto, QStringLiteral("Borrador de Tambo"));
}

}  // namespace

// A face the system lacks (the Windows default of the designer's grid) is
// offered under the name of the face that stands in for it.
TEST(Texto_Fuente, AMissingFaceShowsAsItsStandIn) {
  ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")));
  const QString texto = Listados_Personales::Texto_Fuente(QStringLiteral("MS Sans Serif"), 8.25, true, false, false, false);
  EXPECT_FALSE(texto.contains(QStringLiteral("MS Sans Serif"))) << texto.toStdString();
  // QFontInfo tells the family Qt really uses for the request, the name expected in the text; two
  // spaces divide it from what follows.
  EXPECT_TRUE(texto.startsWith(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family() + QStringLiteral("  ")));
  EXPECT_TRUE(texto.endsWith(QStringLiteral("  negrita")));
  // The first installed family, whichever it is, must appear under its own name.
  const QString presente = QFontDatabase::families().value(0);
  EXPECT_TRUE(Listados_Personales::Texto_Fuente(presente, 10, false, false, false, false).startsWith(presente));
}
