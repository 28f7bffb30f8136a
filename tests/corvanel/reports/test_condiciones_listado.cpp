// The filter conditions of a user-defined report as the designer lists and
// edits them.

#include <gtest/gtest.h>

#include "common/platform/vb_values.h"
#include "corvanel/reports/condiciones_listado.h"

namespace {

namespace CL = Condiciones_Listado;

// Fills each kind of second term at once, so that tipo alone decides which is written: 1 the text,
// 2 the number, 3 yes or no, 4 days from the current date. Si_No keeps its default, which reads as
// No.
void Poner(Expresion& e, const char* campo, int tipo, int dias = 0) {
  e.Nombre_Tabla = QStringLiteral("Animales");
  e.Nombre_Campo_1 = QString::fromUtf8(campo);
  e.Operador = QStringLiteral("<");
  e.Tipo_Elemento_2 = tipo;
  e.Días = dias;
  e.Texto = QStringLiteral("x");
  e.Número = 2.5F;
}

// Brackets the field names except Muerto, so the expected lines prove that names go through the
// function handed to Lineas.
QString Nombre(const QString& n) { return n == QLatin1String("Muerto") ? n : QStringLiteral("[") + n + QStringLiteral("]"); }

TEST(CondicionesListado, ListLinesForEachCount) {
  CCFiltro f;
  EXPECT_EQ(CL::Lineas(f, false, false, Nombre), QStringList{QStringLiteral("<No hay filtro definido>")});
  Poner(f.Expresion1(), "FechaNacimiento", 4, -730);
  // A single condition has nothing to be joined to, so its second line stays blank although a word
  // is chosen.
  EXPECT_EQ(CL::Lineas(f, true, false, Nombre),
            (QStringList{QString::fromUtf8("[FechaNacimiento]  <  Fecha actual - 730 días"), QStringLiteral(" ")}));
  Poner(f.Expresion2(), "RP", 1);
  Poner(f.Expresion3(), "Muerto", 3);
  const QStringList l = CL::Lineas(f, false, true, Nombre);
  ASSERT_EQ(l.size(), 5);
  EXPECT_EQ(l[1], QStringLiteral("                 O"));
  EXPECT_EQ(l[2], QStringLiteral("[RP]  <  x"));
  EXPECT_EQ(l[4], QStringLiteral("Muerto  <  No"));
  // Lineas also writes the chosen word into the second and third conditions, so calling it can
  // change the filter.
  EXPECT_EQ(f.Expresion2().Condición_Con_Anterior, QStringLiteral("O"));
  EXPECT_EQ(f.Expresion3().Condición_Con_Anterior, QStringLiteral("O"));
  // With no word chosen the joining lines are blank and nothing is written.
  EXPECT_EQ(CL::Lineas(f, false, false, Nombre)[3], QStringLiteral(" "));
  EXPECT_EQ(f.Expresion3().Condición_Con_Anterior, QStringLiteral("O"));
}

TEST(CondicionesListado, SecondTermTexts) {
  // The sign of dias picks plus or minus, and zero takes the minus. The number is expected through
  // vb::CStr, so the test follows the decimal sign that function writes.
  const struct {
    int tipo;
    int dias;
    bool si;
    QString fin;
  } casos[] = {{4, 15, false, QString::fromUtf8("Fecha actual + 15 días")},
               {4, -15, false, QString::fromUtf8("Fecha actual - 15 días")},
               {4, 0, false, QString::fromUtf8("Fecha actual - 0 días")},
               {3, 0, true, QStringLiteral("Si")},
               {2, 0, false, vb::CStr(2.5F)}};
  for (const auto& c : casos) {
    Expresion e;
    Poner(e, "X", c.tipo, c.dias);
    e.Si_No = c.si;
    EXPECT_TRUE(CL::Linea_Condicion(e, QStringLiteral("X")).endsWith(c.fin)) << c.fin.toStdString();
  }
}

TEST(CondicionesListado, DeletingMovesLaterConditionsUp) {
  CCFiltro f;
  Poner(f.Expresion1(), "A", 1);
  Poner(f.Expresion2(), "B", 1);
  Poner(f.Expresion3(), "C", 1);
  // Borrar takes a line of the list, not the number of a condition. An empty Nombre_Tabla marks
  // the place left free at the end.
  CL::Borrar(f, 0);
  EXPECT_EQ(f.Expresion1().Nombre_Campo_1, QStringLiteral("B"));
  EXPECT_EQ(f.Expresion2().Nombre_Campo_1, QStringLiteral("C"));
  EXPECT_TRUE(f.Expresion3().Nombre_Tabla.isEmpty());
  CL::Borrar(f, 1);  // a joining line deletes nothing
  EXPECT_EQ(f.CantidadExpresiones(), 2);
  CL::Borrar(f, 2);
  CL::Borrar(f, 0);
  EXPECT_EQ(f.CantidadExpresiones(), 0);
}

TEST(CondicionesListado, ClickEndsOnAConditionLine) {
  const QStringList tres{QStringLiteral("a  =  1"), QStringLiteral(" "), QStringLiteral("b  =  2"), QStringLiteral(" "),
                         QStringLiteral("c  =  3")};
  const QStringList una{QStringLiteral("a  =  1"), QStringLiteral(" ")};
  const QStringList ninguna{QStringLiteral("<No hay filtro definido>")};
  const QStringList unidas{QStringLiteral("a  =  1"), QStringLiteral("                 Y"), QStringLiteral("b  =  2"),
                           QStringLiteral(" ")};
  EXPECT_EQ(CL::Linea_Seleccionada(tres, 1), 4);
  EXPECT_EQ(CL::Linea_Seleccionada(tres, 3), 4);
  EXPECT_EQ(CL::Linea_Seleccionada(tres, 2), 2);
  EXPECT_EQ(CL::Linea_Seleccionada(una, 1), 0);
  EXPECT_EQ(CL::Linea_Seleccionada(ninguna, 0), 0);
  EXPECT_EQ(CL::Linea_Seleccionada(unidas, 1), 2);
  EXPECT_EQ(CL::Linea_Seleccionada(unidas, 3), 2);
  // Without a condition line to fall back on the answer is -1, as for a row past the end.
  EXPECT_EQ(CL::Linea_Seleccionada(QStringList{QStringLiteral(" ")}, 0), -1);
  EXPECT_EQ(CL::Linea_Seleccionada(tres, 9), -1);
}

TEST(CondicionesListado, NumberAndDaysBoxesTakeOnlyWhatTheyCanHold) {
  EXPECT_EQ(CL::Numero(QStringLiteral("12")), 12.0F);
  EXPECT_EQ(CL::Numero(vb::CStr(2.5)), 2.5F);
  // Lone or doubled separators, the &H notation and a value beyond the range of a float give no
  // number.
  for (const char* malo : {"", ",", ",,5", "..", "abc", "&H10", "1e999"})
    EXPECT_FALSE(CL::Numero(QString::fromLatin1(malo)).has_value()) << malo;
  EXPECT_EQ(CL::Dias(QStringLiteral("0")), 0);
  EXPECT_EQ(CL::Dias(QStringLiteral("32767")), 32767);
  // The days end at 32767, the largest signed 16-bit value. A minus is refused too, because the
  // dialog takes the sign from a box of its own.
  for (const char* malo : {"", "32768", "99999", "123456", "-1", "1a", "1.5"})
    EXPECT_FALSE(CL::Dias(QString::fromLatin1(malo)).has_value()) << malo;
}

}  // namespace
