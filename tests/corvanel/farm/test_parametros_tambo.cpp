/*
 * Checks the rules of the farm settings without opening a window: how numbers are written and
 * read, the bounds of each field, the check of all fields together and the values to be saved. The
 * later tests fill a Campos with valid defaults, spoil a few entries and pass it to Verificar,
 * which returns the first failure, or to Valores_A_Guardar, which returns one optional text per
 * setting. Conversions of typed texts depend on the global decimal separator, and some messages on
 * a global word of MLenguaje, so tests that change these put them back.
 */
#include <gtest/gtest.h>

#include "common/util/globales.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/farm/parametros_tambo.h"

namespace {

using namespace parametros_tambo;

// The program's decimal separator for one test.
class Separador {
 public:
  // The member is initialised before the body runs, so the old separator is kept before it is
  // replaced. The destructor restores it even when an assertion leaves the test early.
  explicit Separador(char c) : anterior_(Separador_Decimal) { Separador_Decimal = c; }
  ~Separador() { Separador_Decimal = anterior_; }

 private:
  qint16 anterior_;
};

// A comma is in force to show that stored texts ignore it; only Texto_Campo, meant for the screen,
// uses it. 12345678 needs more than six significant digits, so a shorter format would not read
// back as the same number.
TEST(ParametrosTambo, ValorIsWrittenWithAPointAndReadBackAsTheSameNumber) {
  Separador coma(',');
  for (double v : {0.0, 1.0, 1.5, 300000.0, 100.9, 12345678.0, 0.25})
    EXPECT_EQ(Leer_Valor(Escribir_Valor(v)), v) << Escribir_Valor(v).toStdString();
  EXPECT_EQ(Escribir_Valor(1.5), QStringLiteral("1.5"));
  EXPECT_EQ(Escribir_Valor(300000), QStringLiteral("300000"));
  EXPECT_EQ(Texto_Campo(1.5), QStringLiteral("1,5"));
}

// Stored texts are read strictly: the whole text must be one number with a point, and only
// surrounding spaces are forgiven. Nothing is salvaged from "12abc".
TEST(ParametrosTambo, EmptyOrNonNumericValorReadsAsNothing) {
  for (const char* texto : {"", "  ", "abc", "1,5", "12abc", "1.2.3"})
    EXPECT_FALSE(Leer_Valor(QString::fromLatin1(texto)).has_value()) << texto;
  EXPECT_EQ(Leer_Valor(QStringLiteral(" 7 ")), 7.0);
}

// Numero_Local needs the whole text to be a number in the current locale and returns nothing
// otherwise. Valor_Numerico takes the leading number, stops at the comma and gives 0 for an empty
// text.
TEST(ParametrosTambo, TypedTextsReadAsLocaleNumbersAndLeadingNumbers) {
  Separador coma(',');
  EXPECT_EQ(Numero_Local(QStringLiteral("100,9")), 100.9);
  EXPECT_EQ(Numero_Local(QStringLiteral("1,")), 1.0);
  EXPECT_EQ(Numero_Local(QStringLiteral(",5")), 0.5);
  EXPECT_FALSE(Numero_Local(QString()).has_value());
  EXPECT_FALSE(Numero_Local(QStringLiteral("1.5")).has_value());
  EXPECT_EQ(Valor_Numerico(QStringLiteral("0,5")), 0.0);
  EXPECT_EQ(Valor_Numerico(QStringLiteral("100,9")), 100.0);
  EXPECT_EQ(Valor_Numerico(QString()), 0.0);
  const Regla litros = Buscar_Campo(QStringLiteral("Secado_Vacias_Prod"))->regla;
  // The rule sees the leading number only: "100,9" is judged as 100 and passes, while "0,5" is
  // judged as 0 and is refused.
  EXPECT_EQ(Mensaje_Regla(litros, Valor_Numerico(QStringLiteral("100,9"))), QString());
  EXPECT_EQ(Mensaje_Regla(litros, Valor_Numerico(QStringLiteral("0,5"))), kNoPuedeSerCero);
}

TEST(ParametrosTambo, FieldBoundsAreInclusiveWithTheirMessages) {
  struct Caso {
    const char* campo;
    double v;
    QString mensaje;
  };
  // An empty message means accepted. Zero is treated field by field: Secado_Prenez and
  // Recuento_Alto refuse it with different messages, while Exa_Preserv_Vaq_Edad and
  // Secado_Vacias_Dias let it pass here and leave it to Verificar, which refuses it while their
  // switch is on.
  const Caso casos[] = {
      {"Minimo_Ciclo_Estral", 9, kDemasiadoBajo},    {"Minimo_Ciclo_Estral", 10, {}},
      {"Maximo_Ciclo_Estral", 35, {}},               {"Maximo_Ciclo_Estral", 36, kDemasiadoGrande},
      {"Minimo_Gestacion", 283, kDemasiadoGrande},   {"Maximo_Gestacion", 283, kDemasiadoBajo},
      {"Vaca_Repetidora", 1, kDemasiadoBajo},        {"Vaca_Repetidora", 20, kDemasiadoGrande},
      {"Secado_Prenez", 200, {}},                    {"Secado_Prenez", 201, kDemasiadoGrande},
      {"Secado_Prenez", 0, kNoPuedeSerCero},         {"Recuento_Alto", 0, kMayorACero},
      {"Recuento_Alto", 99999999, {}},               {"Exa_Preserv_Vaq_Edad", 0, {}},
      {"Exa_Preserv_Vaq_Edad", 41, kDemasiadoGrande}, {"Secado_Vacias_Dias", 0, {}},
      {"Periodicidad_Visita", 0, {}},                {"txtDiasAbiertos", 29, kDemasiadoBajo},
      {"Aviso_Parto", 121, kDemasiadoGrande},
  };
  for (const Caso& c : casos) {
    const Campo_Numerico* campo = Buscar_Campo(QString::fromLatin1(c.campo));
    ASSERT_NE(campo, nullptr) << c.campo;
    EXPECT_EQ(Mensaje_Regla(campo->regla, c.v), c.mensaje) << c.campo << " " << c.v;
  }
}

// A number missing from the list falls back to the entry "2", wherever that stands. Thus 7 gives
// position 0 in the list of 2 and 3, and a list without "2" gives -1.
TEST(ParametrosTambo, DailyMilkingsChooseTheEntryOrTwo) {
  const QStringList defaults{QStringLiteral("2"), QStringLiteral("3")};
  EXPECT_EQ(Indice_Ordenes(defaults, 3), 1);
  for (long n : {1L, 0L, 7L, 2L}) EXPECT_EQ(Indice_Ordenes(defaults, n), 0) << n;
  const QStringList editor{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  EXPECT_EQ(Indice_Ordenes(editor, 1), 0);
  EXPECT_EQ(Indice_Ordenes({QStringLiteral("3")}, 1), -1);
}

TEST(ParametrosTambo, EverySettingHasABuiltInDefaultOfTheMainList) {
  EXPECT_EQ(kParametros.size(), 33u);
  for (const Parametro& p : kParametros) {
    // Comparing addresses also catches a repeated field name, since the lookup can return only one
    // of the two entries.
    EXPECT_EQ(Buscar_Parametro(QString::fromLatin1(p.campo)), &p);
    // The setting names link two separate tables. Each name must occur exactly once in the main
    // list, with the same default, or a recreated row would differ from what the window falls back
    // to.
    int veces = 0;
    for (const Valor_Configuracion& v : kValores_Configuracion)
      if (QString::fromUtf8(v.nombre) == QString::fromUtf8(p.nombre)) {
        ++veces;
        EXPECT_EQ(Leer_Valor(QString::fromLatin1(v.predeterminado)), p.predeterminado) << p.nombre;
      }
    EXPECT_EQ(veces, 1) << p.nombre;
  }
}

}  // namespace

namespace {

using namespace parametros_tambo;

// The fields as the built-in defaults leave them, every switch on.
Campos Validos() {
  Campos c;
  for (const Parametro& p : kParametros) {
    const QString campo = QString::fromLatin1(p.campo);
    // Each kind of setting goes to the container that Verificar and Valores_A_Guardar read it
    // from. The milkings are kept as the text of the list entry and not as its position.
    switch (p.forma) {
      case Forma::Casilla: c.marcada.insert(campo, true); break;
      case Forma::Posicion: c.indice.insert(campo, static_cast<int>(p.predeterminado)); break;
      case Forma::Ordenes: c.ordenes = QStringLiteral("2"); break;
      default: c.texto.insert(campo, Escribir_Valor(p.predeterminado));
    }
  }
  return c;
}

// Verificar stops at its first failure, so the order of its checks decides which message, page and
// field the user gets.
TEST(ParametrosTambo, OnlyTheFirstFailedCheckIsReported) {
  const QString palabra = MLenguaje::Tambo_Minuscula();
  // One expected message contains this word, so it is fixed for the test and the previous one is
  // put back at the end.
  MLenguaje::setTambo_Minuscula(QStringLiteral("tambo"));
  struct Caso {
    std::vector<std::pair<const char*, const char*>> textos;
    const char* inicio;  // of the expected message
    int pagina;
    const char* campo;
  };
  // The first two cases spoil two fields each to pin the order: the empty count on page 0 comes
  // before the empty notice on page 2, and an empty maximum is reported as empty before it is
  // compared with the minimum of 30.
  const Caso casos[] = {
      {{{"Recuento_Alto", ""}, {"Aviso_Parto", ""}}, "Debe completar el valor por encima", 0, "Recuento_Alto"},
      {{{"Maximo_Ciclo_Estral", ""}, {"Minimo_Ciclo_Estral", "30"}}, "Debe completar el valor que indica el máximo de días del ciclo", 1, "Maximo_Ciclo_Estral"},
      {{{"Exa_Preserv_Vaq_Edad", "0"}}, "Está activada la casilla que indica que se les hará examen de preservicio", 1, "Exa_Preserv_Vaq_Edad"},
      {{{"Secado_Vacias_Dias", "0"}}, "Está activada la casilla que indica que se hará secado", 2, "Secado_Vacias_Dias"},
      {{{"Minimo_Ciclo_Estral", "25"}, {"Maximo_Ciclo_Estral", "21"}}, "El valor del mínimo para el ciclo estral", 1, "Minimo_Ciclo_Estral"},
      {{{"Minimo_Gestacion", "283"}, {"Maximo_Gestacion", "283"}}, "El valor ingresado es demasiado grande", 2, "Minimo_Gestacion"},
      {{{"Periodicidad_Visita", ""}}, "Debe completar el valor que indica la periodicidad de la visita al tambo", 3, "Periodicidad_Visita"},
  };
  for (const Caso& k : casos) {
    Campos c = Validos();
    for (const auto& [campo, texto] : k.textos) c.texto[QString::fromLatin1(campo)] = QString::fromLatin1(texto);
    const std::optional<Falla> f = Verificar(c, false);
    ASSERT_TRUE(f.has_value()) << k.inicio;
    EXPECT_TRUE(f->mensaje.startsWith(QString::fromUtf8(k.inicio))) << f->mensaje.toStdString();
    EXPECT_EQ(f->pagina, k.pagina);
    EXPECT_EQ(f->campo, QString::fromLatin1(k.campo));
  }
  // Equal values pass both comparisons, 21 with 21 and 45 with 45; only a first value greater than
  // the second is refused.
  Campos iguales = Validos();
  iguales.texto[QStringLiteral("Minimo_Ciclo_Estral")] = iguales.texto[QStringLiteral("Maximo_Ciclo_Estral")] = "21";
  iguales.texto[QStringLiteral("Celo_Posparto")] = iguales.texto[QStringLiteral("Librado_Servicio")] = "45";
  EXPECT_FALSE(Verificar(iguales, false).has_value());
  MLenguaje::setTambo_Minuscula(palabra);
}

TEST(ParametrosTambo, SwitchedOffFieldsAreCheckedNeitherForEmptinessNorBounds) {
  Campos c = Validos();
  for (const char* s : {"Analisis_Cel_Som_SiNo", "Exa_Puerp_SiNo", "Exa_Preserv_Vaq_SiNo", "Secado_Vacias_Dias_SiNo"})
    c.marcada[QString::fromLatin1(s)] = false;
  // Both texts would be reported as incomplete or invalid with their switches on, so passing shows
  // that the switch is looked at first.
  c.texto[QStringLiteral("Recuento_Alto")] = QString();
  c.texto[QStringLiteral("Exa_Preserv_Vaq_Edad")] = QString();
  EXPECT_FALSE(Verificar(c, false).has_value());
}

TEST(ParametrosTambo, TheVisitIntervalIsAQuestionOnlyUnderOfficialRecording) {
  Campos c = Validos();
  c.texto[QStringLiteral("Periodicidad_Visita")] = QStringLiteral("46");
  EXPECT_FALSE(Verificar(c, false).has_value());
  // The second argument stands for official recording. With it 46 days, one over the range, comes
  // back as a failure marked as a question, which the caller may let pass.
  const std::optional<Falla> f = Verificar(c, true);
  ASSERT_TRUE(f.has_value());
  EXPECT_TRUE(f->pregunta);
  EXPECT_EQ(f->mensaje, kPreguntaVisita);
  // With the third argument true the question is not raised again, so the same 46 goes through.
  EXPECT_FALSE(Verificar(c, true, true).has_value());
  c.texto[QStringLiteral("Periodicidad_Visita")] = QStringLiteral("45");
  EXPECT_FALSE(Verificar(c, true).has_value());
}

// While a switch is off, the kept tag is saved and not the visible content. The boxes still hold
// their defaults from Validos here, yet 700 and 16 are written from the tags.
TEST(ParametrosTambo, SwitchedOffFieldsWriteTheirKeptValues) {
  Campos c = Validos();
  for (const char* s : {"Analisis_Grasa_SiNo", "Analisis_Cel_Som_SiNo", "Exa_Preserv_Vaq_SiNo", "Secado_Vacias_Dias_SiNo"})
    c.marcada[QString::fromLatin1(s)] = false;
  // The list shows no choice while off. Its -1 must not reach the row, and the kept 3 is written
  // in its place.
  c.indice[QStringLiteral("Tipo_Muestra_Grasa")] = -1;
  c.tag[QStringLiteral("Tipo_Muestra_Grasa")] = QStringLiteral("3");
  c.tag[QStringLiteral("Recuento_Alto")] = QString();
  c.tag[QStringLiteral("Secado_Vacias_Dias")] = QStringLiteral("700");
  c.tag[QStringLiteral("Exa_Preserv_Vaq_Edad")] = QStringLiteral("16");
  const std::vector<std::optional<QString>> v = Valores_A_Guardar(c);
  ASSERT_EQ(v.size(), 33u);
  // The results come in the order of kParametros, so the distance of an entry from the first one
  // is its row. The field name must exist in the table for this subtraction to be valid.
  const auto fila = [&](const char* campo) { return v[Buscar_Parametro(QString::fromLatin1(campo)) - &kParametros[0]]; };
  EXPECT_EQ(fila("Analisis_Grasa_SiNo"), QStringLiteral("0"));
  EXPECT_EQ(fila("Tipo_Muestra_Grasa"), QStringLiteral("3"));
  EXPECT_FALSE(fila("Recuento_Alto").has_value());  // the row stays as it was
  EXPECT_EQ(fila("Secado_Vacias_Dias"), QStringLiteral("700"));
  EXPECT_EQ(fila("Exa_Preserv_Vaq_Edad"), QStringLiteral("16"));
  // Settings that do not hang on a switch that is off are still taken from the current fields: the
  // milkings by their text, the milking type by its position.
  EXPECT_EQ(fila("N_Ordenes"), QStringLiteral("2"));
  EXPECT_EQ(fila("Tipo_Ordene"), QStringLiteral("3"));
}

}  // namespace
