// Code look-ups and descriptive texts: the fixed texts and the cell scale,
// typification, comment and event texts from the catalogues, animal origins,
// the farm heading and the number of an RP.

#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "common/dao/recordset.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/herd/textos_codigos.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace {

using prueba_rebano::Ev;

// The tests on this fixture need the herd's database. The fixed texts above any catalogue, such as
// breeds and the cell scale, are pure functions of their arguments and are tested under
// TextosCodigosFijos without it.
class TextosCodigos : public prueba_rebano::Rebano {
 protected:
  // Adds one catalogue row: the description is the long text and the abbreviation the short one.
  // Each test that uses it calls it before Cargar_Catalogos, so that the row is there when the
  // catalogues are loaded.
  static void Codigo(int tabla, int codigo, const char* descripcion, const char* abreviatura) {
    Ejecutar(QStringLiteral(
                 "INSERT INTO Tablas (Tabla, Codigo, Descripcion, Descrip_Abreviada) VALUES (?, ?, ?, ?)"),
             {tabla, codigo, QString::fromUtf8(descripcion), QString::fromUtf8(abreviatura)});
  }
  // The event at the current row of Rs_Eventos, alone in the farm.
  static void Evento_Actual(const Ev& e) {
    // The order matters: with the old events gone and the new one stored before Rs_Eventos is
    // opened, MoveFirst can only land on the event passed in.
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar(e);
    CL_Rutinas::Abrir_Eventos(false, false);
    Rs_Eventos.MoveFirst();
  }
};

// One code goes through six look-ups, so a row shows how each treats the same value. Code -1 gives
// an empty text in all of them, while other codes out of range differ: the breed is "desconocida",
// the long category and section names give "<error>", and their short forms stay empty.
TEST(TextosCodigosFijos, BreedCategorySectionAndSampleType) {
  const struct {
    qint32 codigo;
    const char *raza, *categoria, *categoriaCorta, *seccion, *seccionCorta, *muestra;
  } casos[] = {
      {-1, "", "", "", "", "", ""},
      {0, "Holando Argentino", "PB", "PB", "1", "1", "Muestra Compuesta"},
      {2, "Cruza", "CL", "CL", "3", "3", "Doble Análisis"},
      {3, "Shorthorn", "CLT", "CLT", "definiitivo", "Def.", "Muestra Simple"},
      {4, "Pardo Suiza", "<error>", "", "<error>", "", ""},
      {13, "Ayrshire", "<error>", "", "<error>", "", ""},
      {14, "desconocida", "<error>", "", "<error>", "", ""},
      {-2, "desconocida", "<error>", "", "<error>", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(CL_Funciones::Nombre_Raza(c.codigo), QString::fromUtf8(c.raza));
    EXPECT_EQ(CL_Funciones::Nombre_Categoria(c.codigo), QString::fromUtf8(c.categoria));
    EXPECT_EQ(CL_Funciones::Texto_Categoria(c.codigo), QString::fromUtf8(c.categoriaCorta));
    EXPECT_EQ(CL_Funciones::Nombre_Seccion(c.codigo), QString::fromUtf8(c.seccion));
    EXPECT_EQ(CL_Funciones::Texto_Seccion(c.codigo), QString::fromUtf8(c.seccionCorta));
    EXPECT_EQ(CL_Funciones::Nombre_Tipo_Muestra(static_cast<qint16>(c.codigo)), QString::fromUtf8(c.muestra));
  }
  EXPECT_EQ(CL_Funciones::Nombre_Tipo_Muestra(1), "Muestra Proporcional");
}

// Grades run from 3 to 35, and -1 stands for no grade or no count. The pairs sit on both sides of
// class limits: grade 4 takes 158333 to 186666 cells, so 158332 is still grade 3 and 186667 is
// already grade 5. Its representative count, 168333, lies within that class. Counts below 130000
// or above 2300000 have no grade.
TEST(TextosCodigosFijos, SomaticCellScale) {
  const std::pair<qint32, qint32> celulas[] = {{2, -1},      {3, 140000},   {4, 168333},
                                               {20, 920000}, {35, 2280000}, {36, -1}};
  for (auto [grado, cantidad] : celulas) EXPECT_EQ(CL_Funciones::Celulas_Por_Grado(grado), cantidad) << grado;
  const std::pair<qint32, qint16> grados[] = {{129999, -1},  {130000, 3},   {158332, 3},   {158333, 4},
                                              {186666, 4},   {186667, 5},   {215000, 5},   {215001, 6},
                                              {988000, 20},  {988001, 21},  {2270000, 34}, {2270001, 35},
                                              {2300000, 35}, {2300001, -1}, {0, -1},       {-5, -1}};
  for (auto [cantidad, grado] : grados)
    EXPECT_EQ(CL_Funciones::Grado_Por_Celulas(cantidad), grado) << cantidad;
  // Every grade's representative count lies in its own class.
  for (qint32 g = 3; g <= 35; ++g)
    EXPECT_EQ(CL_Funciones::Grado_Por_Celulas(CL_Funciones::Celulas_Por_Grado(g)), g);
}

// A leading letter is skipped, so "A123" gives 123, and a text without digits gives 0. A fraction
// is rounded with halves going to the even number: 12.5 gives 12 but 13.5 gives 14.
TEST(TextosCodigosFijos, NumberOfAnRP) {
  const std::pair<const char*, qint32> casos[] = {{"A123", 123}, {"0123", 123}, {"45", 45},
                                                  {"", 0},       {"B", 0},      {" 12", 12},
                                                  {"9", 9},      {"12.5", 12},  {"13.5", 14}};
  for (auto [rp, numero] : casos) EXPECT_EQ(CL_Funciones::Numero_RP(QString::fromLatin1(rp)), numero) << rp;
}

// No event is opened here, so code 0 is tried only where none is needed: with forzar set, which
// gives the general no-information text, or in table 11. An invalid QVariant is the expected
// result for negative arguments and for rows not found.
TEST_F(TextosCodigos, TypificationTexts) {
  Cargar_Catalogos();
  const struct {
    qint32 tabla, codigo;
    qint16 modo;
    bool forzar;
    QVariant texto;
  } casos[] = {
      {13, 2, 0, false, QString::fromUtf8("* Mell. Hembra-Hembra")},
      {13, 2, 1, false, QStringLiteral("H-H")},
      {13, 2, 7, false, QStringLiteral("H-H")},  // any mode but 0 is the abbreviation
      {8, 0, 0, true, QString::fromUtf8("* No hay Información")},
      {11, 0, 0, false, QStringLiteral("Negativo")},  // table 11 looks code 0 up
      {-1, 2, 0, false, QVariant()},
      {13, -1, 0, false, QVariant()},
      {999, 2, 0, false, QVariant()},  // a table the catalogue lacks: no message
      {13, 77, 0, false, QVariant()},  // a code the table lacks
  };
  for (const auto& c : casos) {
    // Joins table and code in one number for the failure message: table 13 with code 77 shows as
    // 13077.
    SCOPED_TRACE(c.tabla * 1000 + c.codigo);
    EXPECT_EQ(CL_Funciones::Texto_Tipificacion(c.tabla, c.codigo, c.modo, c.forzar), c.texto);
  }
}

// Code 0 means no information: the event type's name and " S/inf.", the type
// from Rs_Eventos or, when Texto_Evento_Desde_Animal, from Rs_Eventos_Animal;
// tables 11 and 25 look code 0 up instead.
TEST_F(TextosCodigos, CodeZeroIsNamedAfterTheEventType) {
  // This row lets the look-up of code 0 in table 25 succeed, which tells it apart from the "
  // S/inf." text that table 8 gives for the same event.
  Codigo(25, 0, "Ninguna", "Ning");
  Cargar_Catalogos();
  Animal(QStringLiteral("1"));
  Evento_Actual({.rp = "1", .cod = 12});
  EXPECT_EQ(CL_Funciones::Texto_Tipificacion(8, 0, 0), QString::fromUtf8("Medicación S/inf."));
  EXPECT_EQ(CL_Funciones::Texto_Tipificacion(8, 0, 1), QStringLiteral("Med S/inf."));
  EXPECT_EQ(CL_Funciones::Texto_Tipificacion(25, 0, 0), QStringLiteral("Ninguna"));

  // The type from the animal's events instead.
  Agregar({.rp = "1", .cod = 17});
  // Rs_Eventos stays on the event of code 12 while Rs_Eventos_Animal moves to the one of code 17.
  // The two recordsets thus give different names, and the text shows which was read.
  CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("1"));
  Rs_Eventos_Animal.MoveLast();
  // The flag is global state, so the text is kept in a local and the flag cleared before anything
  // is checked. The later call then reads Rs_Eventos again and must give the name for code 12.
  Texto_Evento_Desde_Animal = true;
  const QVariant texto = CL_Funciones::Texto_Tipificacion(8, 0, 0);
  Texto_Evento_Desde_Animal = false;
  EXPECT_EQ(texto, QStringLiteral("Indic. Esp. S/inf."));
  EXPECT_EQ(CL_Funciones::Texto_Tipificacion(8, 0, 0), QString::fromUtf8("Medicación S/inf."));
  // Without a current row the result is empty, with no error.
  Rs_Eventos.MoveLast();
  // Moving on from the last row leaves the recordset at its end, with no current row.
  Rs_Eventos.MoveNext();
  EXPECT_EQ(CL_Funciones::Texto_Tipificacion(8, 0, 0), QVariant());
}

// The row stored under table 102 is found with 2 as the first argument. Unlike Texto_Tipificacion,
// mode 2 gives an empty result instead of the abbreviation, and a table that is not there raises
// an error instead of giving an empty result.
TEST_F(TextosCodigos, CommentTexts) {
  Codigo(102, 3, "Repetir mañana", "Rep");
  Cargar_Catalogos();
  EXPECT_EQ(CL_Funciones::Texto_Comentario(2, 3, 0), QString::fromUtf8("Repetir mañana"));
  EXPECT_EQ(CL_Funciones::Texto_Comentario(2, 3, 1), QStringLiteral("Rep"));
  EXPECT_EQ(CL_Funciones::Texto_Comentario(2, 3, 2), QVariant());
  EXPECT_EQ(CL_Funciones::Texto_Comentario(2, 4, 0), QVariant());
  EXPECT_EQ(CL_Funciones::Texto_Comentario(-1, 3, 0), QVariant());
  EXPECT_EQ(CL_Funciones::Texto_Comentario(2, -1, 0), QVariant());
  EXPECT_EQ(testing_support::ErrorOf([] { CL_Funciones::Texto_Comentario(900, 3, 0); }), 3451);
}

// The event's code picks the rule and c1 to c3 refine it. In a calving, c2 = 2 replaces the whole
// text. In code 5 with c1 = 0, the text comes from c2 or c3, and only when neither gives one does
// it fall back to " S/inf.". Codes 2, 15 and 100 give just the event type's name.
TEST_F(TextosCodigos, EventDescriptions) {
  Codigo(14, 3, "Brucelosis", "Bruc");
  Codigo(25, 1, "Vigilar", "Vig");
  Cargar_Catalogos();
  Animal(QStringLiteral("1"));
  const struct {
    Ev evento;
    const char* texto;
  } casos[] = {
      {{.rp = "1", .cod = 0, .c2 = 2}, "Fetotomía"},
      {{.rp = "1", .cod = 0, .c1 = 2}, "Parto H-H"},
      {{.rp = "1", .cod = 0, .c1 = 5}, "Parto * Hembra"},
      {{.rp = "1", .cod = 0, .c1 = 1}, "Parto"},
      {{.rp = "1", .cod = 5, .c1 = 0, .c2 = 2}, "Piometra"},
      {{.rp = "1", .cod = 5, .c1 = 0, .c3 = 9}, "Quiste/s ovárico/s"},
      {{.rp = "1", .cod = 5, .c1 = 0}, "Tacto rectal S/inf."},
      {{.rp = "1", .cod = 5, .c1 = 2, .c2 = 4}, "P-vagi (VA)"},
      {{.rp = "1", .cod = 5, .c1 = 8, .c2 = 0}, "Volver a revisar"},
      {{.rp = "1", .cod = 5, .c1 = 4}, "* Preñada"},
      {{.rp = "1", .cod = 7, .c1 = 1}, ""},  // table 18 is not in the catalogue
      {{.rp = "1", .cod = 11, .c1 = 2}, "Leucosis"},
      {{.rp = "1", .cod = 12, .c1 = 0}, "Medicación S/inf."},
      {{.rp = "1", .cod = 13, .c1 = 3}, "An. Brucelosis"},
      {{.rp = "1", .cod = 17, .c1 = 1}, "Vigilar"},
      {{.rp = "1", .cod = 100}, "Partos al Inicio"},
      {{.rp = "1", .cod = 2}, "Servicio"},
      {{.rp = "1", .cod = 15}, "Aborto"},
  };
  for (const auto& c : casos) {
    Evento_Actual(c.evento);
    EXPECT_EQ(CL_Funciones::Descripcion_Evento(), QString::fromUtf8(c.texto)) << c.texto;
  }
  // A type no catalogue row has (damage another program left) is unknown,
  // and named as damage.
  const dao::DamagedValueHandler previo = dao::SetDamagedValueHandler({});
  // The handler in place was taken out and kept just before this call. It goes back as the last
  // step, so that later tests in the same process find it again.
  Funciones::Vigilar_Datos_Danados();
  testing_support::ScriptedDialogs dialogos;
  // The expected dialog is scripted before the event is read, since reading the unknown code is
  // what brings it up.
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("el campo Cod_Evento de la tabla Eventos"),
                  vb::vbOK);
  Evento_Actual({.rp = "1", .cod = 55});
  EXPECT_EQ(CL_Funciones::Descripcion_Evento(), QStringLiteral("Evento desconocido"));
  // The message need not be up yet when Descripcion_Evento returns, so the test waits for it, and
  // does so before the earlier handler is restored.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return dialogos.Seen().size() == 1; }));
  dao::SetDamagedValueHandler(previo);
}

// Codigo_Origen changes its argument: the caller's text comes back trimmed. A blank text gives
// code 0 and stores nothing, while an unknown one is added to the table and gets a new code.
TEST_F(TextosCodigos, OriginCodes) {
  CL_Rutinas::Abrir_Origenes_Animales();
  QString texto = QStringLiteral("   ");
  EXPECT_EQ(CL_Funciones::Codigo_Origen(texto), 0);
  EXPECT_TRUE(texto.isEmpty());
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Origenes_Animales")).toInt(), 0);

  texto = QStringLiteral("  Cabaña Sur ");
  const qint32 codigo = CL_Funciones::Codigo_Origen(texto);
  EXPECT_GT(codigo, 0);
  EXPECT_EQ(texto, QString::fromUtf8("Cabaña Sur"));
  EXPECT_EQ(CL_Funciones::Descripcion_Origen(codigo), QString::fromUtf8("Cabaña Sur"));  // no message
  // Found again without regard to case, not added.
  texto = QString::fromUtf8("CABAÑA SUR");
  EXPECT_EQ(CL_Funciones::Codigo_Origen(texto), codigo);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Origenes_Animales")).toInt(), 1);
  texto = QStringLiteral("Remate");
  EXPECT_NE(CL_Funciones::Codigo_Origen(texto), codigo);
  // Two origins were added, so the vector holds one entry more than there are origins.
  EXPECT_EQ(Vector_Origenes.size(), 3u);
}

TEST_F(TextosCodigos, ProducerNameAndFarmHeading) {
  // The word that opens the heading and the current farm's name are program state, so both are set
  // before any heading is built.
  MLenguaje::setTambo_Mayuscula(QStringLiteral("Tambo"));
  Nombre_Tambo_Corriente = QStringLiteral("El Tambo");
  EXPECT_EQ(CL_Funciones::Nombre_Productor(1, 1), QStringLiteral("Productor"));
  // A missing producer gives an empty QVariant, not an empty string.
  EXPECT_EQ(CL_Funciones::Nombre_Productor(1, 9), QVariant());

  const struct {
    qint16 modo;
    const char* texto;
  } modos[] = {{1, "Tambo 001-0001-01 de Productor"},
               {2, "Tambo 001-0001-01 de Productor"},
               {3, "Tambo de Productor"},
               {4, ""},
               {0, ""}};
  for (const auto& m : modos) {
    // Descripcion_Tambo reads this global on each call. The loop ends with 0, which gives no
    // heading, so mode 3 has to be set again below.
    Usar_Programa_Para = m.modo;
    EXPECT_EQ(CL_Funciones::Descripcion_Tambo(), QString::fromUtf8(m.texto)) << m.modo;
  }

  // One producer with several farms: by their names.
  Usar_Programa_Para = 3;
  // A second farm that bears the current farm's name brings only that name into the heading. Once
  // a farm with another name exists, the farm's number is shown as well.
  Tambo(1, 1, 2, QStringLiteral("El Tambo"));
  EXPECT_EQ(CL_Funciones::Descripcion_Tambo(), "Tambo El Tambo de Productor");
  Tambo(1, 1, 3, QStringLiteral("La Loma"));
  EXPECT_EQ(CL_Funciones::Descripcion_Tambo(), "Tambo 01, establecimiento El Tambo de Productor");
  EXPECT_EQ(CL_Funciones::Descripcion_Tambo(1, 1, 3, QStringLiteral("La Loma")),
            "Tambo 03, establecimiento La Loma de Productor");
  // A producer without farms, or missing: the numbered heading.
  Productor(1, 2, QStringLiteral("Otro"));
  // Mode 3 is still set, yet the numbered form is used: entity, producer and farm padded to three,
  // four and two digits. For the missing producer 9 the name is empty and the heading ends after
  // "de ".
  EXPECT_EQ(CL_Funciones::Descripcion_Tambo(1, 2, 5), "Tambo 001-0002-05 de Otro");
  EXPECT_EQ(CL_Funciones::Descripcion_Tambo(1, 9, 5), "Tambo 001-0009-05 de ");
}

}  // namespace
