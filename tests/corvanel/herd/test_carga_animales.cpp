// The computations of manual animal entry: the layout from the settings,
// age and birth date, the age captions, the production grid's height, the
// header, the herd-book number check and the look-ups of the
// identification fields.

#include <gtest/gtest.h>

#include <map>

#include "corvanel/herd/carga_animales.h"
#include "rebano_prueba.h"

using namespace carga_animales;

namespace {

// The settings boxes' values: the defaults of a first start.
std::map<QString, int> Predeterminados(bool rcYHba) {
  // A 0 hides a field, while 1 and 2 both give it a place. Each test changes single entries on its
  // own copy before laying out.
  std::map<QString, int> v{{"RP", 2},        {"Fecha_Nacimiento", 2}, {"Nombre", 1},  {"Raza", 1},
                           {"Categoria", 1}, {"RC", 1},               {"RC_Modi", 0}, {"HBA", 0},
                           {"RC_Madre", 1},  {"HBA_Madre", 0},        {"RP_Madre", 0}, {"HBA_Padre", 1},
                           {"RP_Padre", 0},  {"Origen", 0},           {"Cantidad_Partos", 0}, {"Produccion", 0}};
  // Category goes to 0 along with the RC and HBA fields, which leaves RP, birth date, breed and
  // name. The tops expected in the tests that start from false rest on exactly these four rows.
  if (!rcYHba)
    for (const char* c : {"Categoria", "RC", "RC_Modi", "HBA", "RC_Madre", "HBA_Madre", "HBA_Padre"}) v[c] = 0;
  return v;
}

// The layout of a first showing (design tops of what it reads).
Disposicion Distribuir_Con(const std::map<QString, int>& v) {
  Disposicion d;
  d.Top = {{"Produccion", 3570}, {"RC_Modi_SiNo", 2400}, {"Seccion", 1860}};
  d.Alto = {{"Cantidad_Partos", 825}};
  // A name missing from the map reads as 0, like a hidden field, so a short map such as pocos
  // below only has to list what it shows.
  const Valor_Caja caja = [&v](const QString& n) {
    const auto it = v.find(n);
    return it == v.end() ? 0 : it->second;
  };
  // Both steps work on the same d, the second on what the first has placed, so their order
  // matters. A new Disposicion for each call keeps one scenario's positions out of the next.
  Distribuir(caja, d);
  Terminar_Distribucion(caja, d);
  return d;
}

// Takes day, month, year, the reverse of QDate's order.
vb::Date F(int d, int m, int a) { return vb::Date::FromQDate(QDate(a, m, d)); }

TEST(Distribucion, DefaultSettingsWithRcAndHba) {
  const Disposicion d = Distribuir_Con(Predeterminados(true));
  // RP, breed, category, RC, name, dam's RC and sire's HBA make seven; the birth date gets a row
  // but is not counted.
  EXPECT_EQ(d.n, 7);
  // From the birth date at 1280 the rows step by 480: breed 1760, category 2240, RC 2720, name
  // 3200. The dam's frame sits 420 below the name at 3620, and the sire's follows at 3620 + 705 +
  // 15 = 4340. The tops of 240 are positions inside those frames.
  const std::map<QString, double> tops{{"RP", 600},      {"lblRP", 660},         {"Fecha_Nacimiento", 1280},
                                       {"Raza", 1760},   {"Categoria", 2240},    {"Seccion", 2240},
                                       {"RC", 2720},     {"Nombre", 3200},       {"Frame_Madre", 3620},
                                       {"RC_Madre", 240}, {"Frame_Padre", 4340}, {"HBA_Padre", 240},
                                       {"Fecha_Estimada_SiNo", 1340}};
  for (const auto& [nombre, top] : tops) EXPECT_EQ(d.Top.at(nombre), top) << nombre.toStdString();
  EXPECT_EQ(d.Alto.at("Frame_Madre"), 705);
  EXPECT_EQ(d.Alto.at("Frame_Padre"), 705);
  EXPECT_FALSE(d.Visible.at("RC_Modi_SiNo"));
  EXPECT_FALSE(d.Visible.at("Origen"));
  EXPECT_TRUE(d.Visible.at("lblRC_Madre"));
  // The sire's frame ends at 4340 + 705 = 5045, and the total is 2000 more.
  EXPECT_EQ(d.Y, 7045);
  // The division has to be in floating point: 3522.5 - 400 gives 3122.5, where whole numbers would
  // give 3122.
  EXPECT_EQ(d.Top.at("cmdConfiguracion"), 7045 / 2.0 - 400);
}

TEST(Distribucion, ParentsFramesAndOrigin) {
  auto v = Predeterminados(false);
  v["RP_Madre"] = 1;
  v["RP_Padre"] = 1;
  v["Origen"] = 1;
  Disposicion d = Distribuir_Con(v);
  // RP, name, breed, dam's and sire's RP, origin.
  EXPECT_EQ(d.n, 6);
  // Without category and RC the name moves up to 1760 + 480 = 2240, and the dam's frame again
  // starts 420 below it, at 2660.
  EXPECT_EQ(d.Top.at("Frame_Madre"), 1760 + 480 + 420);
  EXPECT_EQ(d.Top.at("RP_Madre"), 240);
  EXPECT_EQ(d.Top.at("Frame_Padre"), 2660 + 705 + 15);
  EXPECT_EQ(d.Top.at("RP_Padre"), 240);
  EXPECT_EQ(d.Top.at("Origen"), 3380 + 705 + 200);

  // Only the sire's RP: its frame sits 600 below the last field.
  v = Predeterminados(false);
  v["RP_Padre"] = 1;
  d = Distribuir_Con(v);
  EXPECT_FALSE(d.Visible.at("Frame_Madre"));
  EXPECT_EQ(d.Top.at("Frame_Padre"), 2240 + 600);

  // Dam's RC and RP together.
  v = Predeterminados(true);
  v["RP_Madre"] = 1;
  d = Distribuir_Con(v);
  EXPECT_EQ(d.Top.at("RC_Madre"), 240);
  EXPECT_EQ(d.Top.at("RP_Madre"), 660);
  // The second row lies 420 below the first, and the frame grows by the same amount: 705 + 420.
  EXPECT_EQ(d.Alto.at("Frame_Madre"), 1125);
}

TEST(Distribucion, ManyFieldsStartHigherAndFewPutTheCalvingsLeft) {
  auto v = Predeterminados(true);
  for (const char* c : {"HBA_Madre", "RP_Madre", "RP_Padre", "Origen", "Cantidad_Partos"}) v[c] = 1;
  Disposicion d = Distribuir_Con(v);
  // The seven default fields plus these five make twelve, enough to move the RP row up from 600 to
  // 420.
  EXPECT_GT(d.n, 10);
  EXPECT_EQ(d.Top.at("RP"), 420);
  EXPECT_EQ(d.Left_Frames, 3530);

  std::map<QString, int> pocos{{"RP", 2}, {"Fecha_Nacimiento", 2}, {"Cantidad_Partos", 1}, {"Produccion", 1}};
  d = Distribuir_Con(pocos);
  EXPECT_EQ(d.n, 3);
  EXPECT_EQ(d.Left_Frames, 500);
  EXPECT_EQ(d.Top.at("Cantidad_Partos"), 1280 + 60 + 480);
  EXPECT_EQ(d.Top.at("Produccion"), 1820 + 690);
  // 5000 at least with production asked, then the production frame's room.
  EXPECT_EQ(d.Y, 5590);
}

TEST(Distribucion, ProductionGridHeight) {
  const struct {
    int partos, posteriores, alto;
  } casos[] = {{0, 0, 720}, {1, 0, 720}, {2, 0, 1080}, {3, 1, 1080}, {15, 0, 5760}, {20, 0, 5760}, {2, 3, 720}};
  // The cases fit 360 for a heading row and for each calving left after subtracting the later
  // ones: 3 - 1 = 2 gives 3 * 360 = 1080. The count is held between 1 and 15, so 20 gives 16 * 360
  // = 5760, and the negative 2 - 3 still gives 720.
  for (const auto& c : casos) EXPECT_EQ(Altura_Grilla_Produccion(c.partos, c.posteriores), c.alto) << c.partos;
}

TEST(Edad, FromBirthDate) {
  const struct {
    vb::Date hoy, nacimiento;
    int anos, meses;
  } casos[] = {
      {F(15, 6, 2005), F(20, 6, 2003), 1, 11},
      // Twelve months after a last birthday on 28 February carry into the years.
      {F(28, 2, 2003), F(29, 2, 2000), 3, 0},
      {F(15, 6, 2005), F(15, 6, 2002), 3, 0},
      {F(15, 6, 2005), F(16, 6, 2002), 2, 11},
      {F(15, 6, 2005), F(15, 6, 2005), 0, 0},
      {F(31, 3, 2005), F(28, 2, 2005), 0, 1},
  };
  for (const auto& c : casos) {
    // The birth date comes first here, although the table lists today first.
    const std::optional<Edad> e = Calcular_Edad(c.nacimiento, c.hoy);
    // Stops the test before an empty result is dereferenced.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Anos, c.anos) << c.nacimiento.toIso().toStdString();
    EXPECT_EQ(e->Meses, c.meses) << c.nacimiento.toIso().toStdString();
  }
  // A birth date after today has no age, which is distinct from the 0 years and 0 months of an
  // animal born today.
  EXPECT_FALSE(Calcular_Edad(F(16, 6, 2005), F(15, 6, 2005)));
}

// When the target month lacks the day, its last day is taken: one month before 31 March 2005 is 28
// February.
TEST(Edad, BirthDateFromAge) {
  EXPECT_EQ(Fecha_Por_Edad(F(31, 3, 2005), 0, 1), F(28, 2, 2005));
  EXPECT_EQ(Fecha_Por_Edad(F(31, 3, 2005), 2, 0), F(31, 3, 2003));
  EXPECT_EQ(Fecha_Por_Edad(F(29, 2, 2004), 1, 0), F(28, 2, 2003));
}

TEST(Edad, Captions) {
  const struct {
    int anos, meses;
    bool vaciarAnos;
    const char* edad2;
    bool verAnos;
    bool vaciarMeses;
    const char* edad3;
    bool verMeses;
  } casos[] = {
      {1, 11, false, "año &y", false, false, "meses", false},
      {1, 1, false, "año &y", false, false, "mes", false},
      {2, 0, false, "años", false, true, "", true},
      {1, 0, false, "año", false, true, "", true},
      {0, 5, true, "", true, false, "meses", false},
      {0, 0, true, "", true, false, "meses", false},
  };
  // At most one box is emptied, and its label shows just then. Zero years takes precedence, so 0
  // and 0 empties the years and keeps the months.
  for (const auto& c : casos) {
    const Etiquetas_Edad e = Etiquetas(c.anos, c.meses);
    EXPECT_EQ(e.Vaciar_Anos, c.vaciarAnos) << c.anos << " " << c.meses;
    EXPECT_EQ(e.Edad2, QString::fromUtf8(c.edad2)) << c.anos << " " << c.meses;
    EXPECT_EQ(e.Ver_Label_Anos, c.verAnos) << c.anos << " " << c.meses;
    EXPECT_EQ(e.Vaciar_Meses, c.vaciarMeses) << c.anos << " " << c.meses;
    EXPECT_EQ(e.Edad3, QString::fromUtf8(c.edad3)) << c.anos << " " << c.meses;
    EXPECT_EQ(e.Ver_Label_Meses, c.verMeses) << c.anos << " " << c.meses;
  }
}

// Empty or blank text passes as no number given, but a typed 0 is refused. The two long inputs
// cover values too large for a double and for a 32-bit integer.
TEST(Identificacion, HerdBookNumbersFrom20000) {
  EXPECT_FALSE(Numero_Registro_Valido("19999"));
  EXPECT_TRUE(Numero_Registro_Valido("20000"));
  EXPECT_TRUE(Numero_Registro_Valido(""));
  EXPECT_FALSE(Numero_Registro_Valido("1e400"));
  EXPECT_FALSE(Numero_Registro_Valido("99999999999"));
  EXPECT_TRUE(Numero_Registro_Valido("  "));
  EXPECT_FALSE(Numero_Registro_Valido("0"));
}

TEST(Identificacion, TheHeaderLosesCharactersOfTheNameOnlyAndSaysSo) {
  const QString numeros = QStringLiteral("001 - 0012 - 03");
  EXPECT_EQ(Encabezado("Tambo", "La Loma", numeros, [](const QString&) { return true; }),
            "Tambo: La Loma       <  001 - 0012 - 03  >");
  const QString cola = QStringLiteral("       <  001 - 0012 - 03  >");
  // The tail takes 28 characters and "Tambo: " 7, so a limit of 38 leaves 3 for the name: two
  // letters and the ellipsis.
  EXPECT_EQ(Encabezado("Tambo", "La Loma", numeros, [](const QString& t) { return t.size() <= 38; }),
            "Tambo: La…" + cola);
  // If nothing ever fits, the name goes entirely, ellipsis included, but the numbers stay whole.
  EXPECT_EQ(Encabezado("Tambo", "La Loma", numeros, [](const QString&) { return false; }), "Tambo: " + cola);
}

class Busquedas : public prueba_rebano::Rebano {};

TEST_F(Busquedas, ARepeatedNumberIsFoundOnAnyFarmButTheAnimalItself) {
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  Animal(QStringLiteral("10"));
  Animal(QStringLiteral("20"), prueba_conjuntos::Dia(2020, 1, 1), vb::Null(), -1, 2);
  // With no WHERE clause, both animals get the same two numbers, one on each farm.
  Ejecutar(QStringLiteral("UPDATE Animales SET HBA_Animal = 123456, RC = 2345678"));
  // The animal being edited does not find itself.
  EXPECT_FALSE(Buscar_Numero_Repetido(QStringLiteral("HBA_Animal"), 999999, QString()));
  // Leaving out RP 10 makes the match on farm 2 the only possible answer.
  std::optional<Tambo_Animal> otro = Buscar_Numero_Repetido(QStringLiteral("HBA_Animal"), 123456, QStringLiteral("10"));
  ASSERT_TRUE(otro);
  EXPECT_EQ(otro->N_Tambo, 2);
  Ejecutar(QStringLiteral("DELETE FROM Animales WHERE N_Tambo = 2"));
  // Only animal 10 still holds this RC, and it is the one left out; with an empty RP the same
  // search finds it.
  EXPECT_FALSE(Buscar_Numero_Repetido(QStringLiteral("RC"), 2345678, QStringLiteral("10")));
  // A new animal meets every stored one.
  otro = Buscar_Numero_Repetido(QStringLiteral("RC"), 2345678, QString());
  ASSERT_TRUE(otro);
  EXPECT_EQ(otro->N_Tambo, 1);
}

TEST_F(Busquedas, AnimalsInsideARangeOfRps) {
  // 5 lies outside the range, and A11 does not count as 11 because it is not a plain number.
  Animales({QStringLiteral("5"), QStringLiteral("A11")});
  EXPECT_FALSE(Hay_Animales_En_Intervalo(10, 12));
  Animal(QStringLiteral("11"));
  EXPECT_TRUE(Hay_Animales_En_Intervalo(10, 12));
  // Reversed bounds match nothing, even with 11 stored; they are not swapped.
  EXPECT_FALSE(Hay_Animales_En_Intervalo(12, 10));
}

}  // namespace
