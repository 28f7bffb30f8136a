#include <gtest/gtest.h>

#include "common/util/globales.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/farm/parametros_tambo.h"

namespace {

using namespace parametros_tambo;

// The program's decimal separator for one test.
class Separador {
 public:
  explicit Separador(char c) : anterior_(Separador_Decimal) { Separador_Decimal = c; }
  ~Separador() { Separador_Decimal = anterior_; }

 private:
  qint16 anterior_;
};

TEST(ParametrosTambo, ValorIsWrittenWithAPointAndReadBackAsTheSameNumber) {
  Separador coma(',');
  for (double v : {0.0, 1.0, 1.5, 300000.0, 100.9, 12345678.0, 0.25})
    EXPECT_EQ(Leer_Valor(Escribir_Valor(v)), v) << Escribir_Valor(v).toStdString();
  EXPECT_EQ(Escribir_Valor(1.5), QStringLiteral("1.5"));
  EXPECT_EQ(Escribir_Valor(300000), QStringLiteral("300000"));
  EXPECT_EQ(Texto_Campo(1.5), QStringLiteral("1,5"));
}

TEST(ParametrosTambo, EmptyOrNonNumericValorReadsAsNothing) {
  for (const char* texto : {"", "  ", "abc", "1,5", "12abc", "1.2.3"})
    EXPECT_FALSE(Leer_Valor(QString::fromLatin1(texto)).has_value()) << texto;
  EXPECT_EQ(Leer_Valor(QStringLiteral(" 7 ")), 7.0);
}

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
  EXPECT_EQ(Mensaje_Regla(litros, Valor_Numerico(QStringLiteral("100,9"))), QString());
  EXPECT_EQ(Mensaje_Regla(litros, Valor_Numerico(QStringLiteral("0,5"))), kNoPuedeSerCero);
}

TEST(ParametrosTambo, FieldBoundsAreInclusiveWithTheirMessages) {
  struct Caso {
    const char* campo;
    double v;
    QString mensaje;
  };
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
    EXPECT_EQ(Buscar_Parametro(QString::fromLatin1(p.campo)), &p);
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
