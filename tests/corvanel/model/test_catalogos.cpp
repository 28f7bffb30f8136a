// The code-table catalogue (CTablas, CTabla, CTipificaciones) and the
// event-type catalogue (CEventos): cursors, counts, searches, errors and
// captions.

#include <gtest/gtest.h>

#include "arbol_prueba.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "test_support.h"

using arbol_prueba::EsperarError;
using testing_support::ScriptedDialogs;

namespace {

// The table is returned in a shared pointer so that the test and a catalogue can hold one object,
// which the identity checks further down rely on.
std::shared_ptr<CTabla> NuevaTabla(int numero, const QString& nombre, bool fija = false) {
  auto tabla = std::make_shared<CTabla>();
  tabla->Numero = numero;
  tabla->Nombre = nombre;
  tabla->Fija = fija;
  return tabla;
}

// A catalogue of `cantidad` tables numbered 0, 1, 2 … named "T0", "T1" …;
// table 1 is fixed.
void Llenar(CTablas& tablas, int cantidad) {
  // AddNew leaves the cursor on the row it adds, so setTabla fills that row. Numbers start at 0
  // and positions at 1: table 7 lies at position 8.
  for (int n = 0; n < cantidad; ++n) {
    tablas.AddNew();
    tablas.setTabla(NuevaTabla(n, QStringLiteral("T%1").arg(n), n == 1));
  }
}

// Appends one row for each number. The code goes in as text, and the cursor ends on the last row
// added, so callers place it before they search.
void AgregarCodigos(CTipificaciones& codigos, std::initializer_list<int> lista) {
  for (int codigo : lista) {
    codigos.AddNew();
    codigos.setCódigo(QString::number(codigo));
    codigos.setDescripción(QStringLiteral("Código %1").arg(codigo));
  }
}

TEST(CTablas, CountAndCursorOfAnEmptyAndAFilledCatalogue) {
  CTablas tablas;
  EXPECT_EQ(tablas.Cantidad(), 0);
  // Positions count from 1, and 0 means that there is no current row.
  EXPECT_EQ(tablas.Posición(), 0);
  tablas.Borrar_Tipificaciones();  // nothing to do
  EXPECT_EQ(tablas.Posición(), 0);

  tablas.AddNew();
  EXPECT_EQ(tablas.Posición(), 1);
  // A new row already has a table, numbered -1 and without a name, and an empty code list, so both
  // can be dereferenced before setTabla is called.
  EXPECT_EQ(tablas.Tabla()->Numero, -1);
  EXPECT_EQ(tablas.Tabla()->Nombre, QString());
  EXPECT_FALSE(tablas.Tabla()->Fija);
  EXPECT_EQ(tablas.Tipificacion()->Cantidad(), 0);
  tablas.AddNew();
  tablas.AddNew();
  EXPECT_EQ(tablas.Cantidad(), 3);
  EXPECT_EQ(tablas.Posición(), 3);
  EXPECT_FALSE(tablas.Eof());

  // AddNew after a walk to the end leaves the end flag set on the new row.
  for (tablas.MoveFirst(); !tablas.Eof(); tablas.MoveNext()) {
  }
  tablas.AddNew();
  EXPECT_TRUE(tablas.Eof());
  EXPECT_EQ(tablas.Posición(), 4);

  // The cursor is stored as written; a row outside the rows raises 9.
  tablas.setPosición(9);
  EsperarError([&] { tablas.Tabla(); }, 9);
  // The cursor still stands at 9, yet the error is 91 and not 9: a null table is refused before
  // the row is looked at.
  EsperarError([&] { tablas.setTabla(nullptr); }, 91);
}

TEST(CTablas, SearchesByNumberAndName) {
  CTablas tablas;
  Llenar(tablas, 20);
  const std::shared_ptr<CTabla> t7 = tablas.TablaPorNumero(7);
  EXPECT_EQ(t7->Nombre, QStringLiteral("T7"));
  EXPECT_EQ(tablas.Posición(), 8);
  EXPECT_EQ(tablas.Tabla(), t7);  // the same object, not a copy

  // Row 3 with the end flag set is a pair that no search leaves behind, so finding it unchanged
  // shows that TablaFijaPorNumero puts back both the cursor and the flag.
  tablas.setPosición(3);
  tablas.setEof(true);
  EXPECT_TRUE(tablas.TablaFijaPorNumero(1));
  EXPECT_FALSE(tablas.TablaFijaPorNumero(7));
  EXPECT_EQ(tablas.Posición(), 3);
  EXPECT_TRUE(tablas.Eof());

  // Unlike TablaFijaPorNumero, this search is meant to move: it goes to number 12, at position 13,
  // and clears the end flag set above.
  tablas.BuscarTablaPorNombre(QStringLiteral("T12"));
  EXPECT_EQ(tablas.Posición(), 13);
  EXPECT_FALSE(tablas.Eof());

  // The numbers lie outside 0 to 19, and "t12" fails because names are compared with their letter
  // case. A failed search stays one past the 20 rows, at 21 with the end flag set, even in
  // TablaFijaPorNumero, which restores the cursor when it succeeds. Hence the reset before each
  // case.
  for (const auto& buscar : std::initializer_list<std::function<void()>>{
           [&] { tablas.BuscarTablaPorNumero(55); }, [&] { tablas.TablaPorNumero(-1); },
           [&] { tablas.TablaFijaPorNumero(30); }, [&] { tablas.BuscarTablaPorNombre(QStringLiteral("t12")); }}) {
    tablas.setPosición(2);
    tablas.setEof(false);
    EsperarError(buscar, 3451, QStringLiteral("No se encontró la tabla"));
    EXPECT_EQ(tablas.Posición(), 21);
    EXPECT_TRUE(tablas.Eof());
  }
}

TEST(CTablas, ErasingCodeListsGivesNewEmptyOnes) {
  CTablas tablas;
  Llenar(tablas, 3);
  tablas.MoveFirst();
  AgregarCodigos(*tablas.Tipificacion(), {0, 1, 2});
  // Both pointers are kept from before the erasure, to tell an object that was replaced from one
  // that was emptied in place.
  const std::shared_ptr<CTipificaciones> vieja = tablas.Tipificacion();
  const std::shared_ptr<CTabla> tabla = tablas.Tabla();

  tablas.Borrar_Tipificaciones();
  // The erasure walks the rows and stops past the last one, at 4 for three rows. A caller has to
  // move the cursor before it reads a row again.
  EXPECT_EQ(tablas.Posición(), 4);
  EXPECT_TRUE(tablas.Eof());
  EXPECT_EQ(tablas.Cantidad(), 3);
  for (tablas.MoveFirst(); !tablas.Eof(); tablas.MoveNext()) EXPECT_EQ(tablas.Tipificacion()->Cantidad(), 0);
  tablas.MoveFirst();
  // Only the code lists are replaced; each row keeps its table object.
  EXPECT_EQ(tablas.Tabla(), tabla);
  EXPECT_EQ(tabla->Nombre, QStringLiteral("T0"));
  // Whoever kept the old list still has it.
  EXPECT_EQ(vieja->Cantidad(), 3);
}

TEST(CTipificaciones, SearchWrapsAroundAndKeepsTheEndFlag) {
  CTipificaciones codigos;
  {
    // The second argument of Buscar asks for a message when the code is absent. The scripted
    // answer closes that box, and the inner block limits the script to this one search.
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbOK);
    EXPECT_FALSE(codigos.Buscar(7, true));
    EXPECT_EQ(dialogos.Texts(), QStringList{QStringLiteral("La tipificación7 no existe")});
  }
  AgregarCodigos(codigos, {4, 7, 2, 9, -3});
  // The search begins at the current row, so code 2, at position 3, is found without moving. Code
  // 7 lies before it and is reached only by starting over from the first row. A search that fails
  // puts the cursor back.
  codigos.setPosición(3);
  EXPECT_TRUE(codigos.Buscar(2, false));
  EXPECT_EQ(codigos.Posición(), 3);
  EXPECT_TRUE(codigos.Buscar(7, false));  // second pass
  EXPECT_EQ(codigos.Posición(), 2);
  EXPECT_FALSE(codigos.Buscar(5, false));  // nothing shown
  EXPECT_EQ(codigos.Posición(), 2);

  for (codigos.MoveFirst(); !codigos.Eof(); codigos.MoveNext()) {
  }
  // A successful search moves the cursor but leaves the end flag as the walk set it. A loop on Eof
  // after Buscar would therefore not run, unlike after the name search of CTablas.
  EXPECT_TRUE(codigos.Buscar(4, false));
  EXPECT_EQ(codigos.Posición(), 1);
  EXPECT_TRUE(codigos.Eof());

  codigos.setPosición(5);
  EXPECT_EQ(codigos.Código(), QStringLiteral("-3"));
  codigos.setCódigo(QStringLiteral("12"));
  EXPECT_EQ(codigos.Código(), QStringLiteral("12"));
  // The code must read as a number. A text that does not raises 13 before anything is stored, so
  // "12" survives.
  EsperarError([&] { codigos.setCódigo(QStringLiteral("doce")); }, 13);
  EXPECT_EQ(codigos.Código(), QStringLiteral("12"));
  EXPECT_FALSE(codigos.Oculta());
  codigos.setOculta(true);
  EXPECT_TRUE(codigos.Oculta());
}

TEST(CTipificaciones, CursorWritesAreRangeTested) {
  CTipificaciones codigos;
  AgregarCodigos(codigos, {0, 1, 2, 3, 4});
  // With five rows the highest position accepted is 6, one past the last, where a finished walk
  // stands. A refused write leaves the cursor alone. CTablas differs: it stores whatever it is
  // given.
  codigos.setPosición(6);
  EXPECT_EQ(codigos.Posición(), 6);
  EsperarError([&] { codigos.setPosición(7); }, 352, QStringLiteral("El valor es demasiado alto"));
  EsperarError([&] { codigos.setPosición(-1); }, 352, QStringLiteral("El valor debe ser mayor que -1"));
  EXPECT_EQ(codigos.Posición(), 6);
}

// A catalogue of three event types: code 5 using tables 13 and 20, code 17
// using table 20 twice, code 3 using nothing.
class Eventos : public ::testing::Test {
 protected:
  void SetUp() override {
    sexo = NuevaTabla(13, QStringLiteral("Sexo de la Cría"));
    parto = NuevaTabla(20, QStringLiteral("Tipo de Parto"));
    eventos.AddNew();
    eventos.setCod_Evento(5);
    eventos.setNombre(QStringLiteral("Parto"));
    eventos.setTabla(1, sexo);
    // Only slot 1 gets a reduced caption, so slot 2 can show what is used when there is none.
    eventos.setTextoTablaReducido(1, QStringLiteral("Sexo Cría"));
    eventos.setTabla(2, parto);
    eventos.AddNew();
    eventos.setCod_Evento(17);
    eventos.setNombre(QStringLiteral("Indicación especial"));
    eventos.setNombreCorto(QStringLiteral("Indic. Esp."));
    eventos.setTabla(1, parto);
    // Slot 2 stays blank and the same table fills slots 1 and 3, which gives the table search both
    // a gap and a repeated use within one type.
    eventos.setTabla(3, parto);
    eventos.AddNew();
    eventos.setCod_Evento(3);
    eventos.setNombre(QStringLiteral("Celo"));
  }

  CEventos eventos;
  std::shared_ptr<CTabla> sexo, parto;
};

TEST(CEventosVacio, EmptyCatalogue) {
  CEventos eventos;
  EXPECT_EQ(eventos.Cantidad(), 0);
  EXPECT_EQ(eventos.UltimoCod_Evento(), 0);
  eventos.AddNew();
  EXPECT_EQ(eventos.Posición(), 1);
  // Situacion counts from 0 while Posición counts from 1, so the first row is 0 in one and 1 in
  // the other.
  EXPECT_EQ(eventos.Situacion(), 0);
  EXPECT_EQ(eventos.UltimoCod_Evento(), 0);
  EXPECT_EQ(eventos.Tabla(4)->Numero, -1);
  // Each blank slot has a table object of its own, so a change made through one does not show in
  // another. Slot 5 is the last; 6 raises 9.
  EXPECT_NE(eventos.Tabla(4), eventos.Tabla(5));
  EXPECT_EQ(eventos.TextoTabla(4), QString());
  EsperarError([&] { eventos.Tabla(6); }, 9);
  EsperarError([&] { eventos.setTabla(2, nullptr); }, 91);
}

TEST_F(Eventos, RowsCodesAndCaptions) {
  EXPECT_EQ(eventos.Cantidad(), 3);
  // This is the highest code and not the code of the last row, which is 3.
  EXPECT_EQ(eventos.UltimoCod_Evento(), 17);

  eventos.MoveFirst();
  // No short name was set for this type, so its full name stands in.
  EXPECT_EQ(eventos.NombreCorto(), QStringLiteral("Parto"));
  EXPECT_EQ(eventos.TextoTabla(1), QStringLiteral("Sexo de la Cría"));
  EXPECT_EQ(eventos.TextoTablaReducido(1), QStringLiteral("Sexo Cría"));
  EXPECT_EQ(eventos.TextoTabla(2), QStringLiteral("Tipo de Parto"));
  EXPECT_EQ(eventos.TextoTablaReducido(2), QStringLiteral("Tipo de Parto"));
  eventos.setTextoTabla(2, QStringLiteral("Parto"));
  EXPECT_EQ(eventos.TextoTablaReducido(2), QStringLiteral("Tipo de Parto"));  // the table's name, not the caption
  EXPECT_EQ(eventos.Tabla(1), sexo);
  // The table object is shared: a change of its name shows in the captions.
  sexo->Nombre = QStringLiteral("Sexo");
  EXPECT_EQ(eventos.TextoTabla(1), QStringLiteral("Sexo"));

  eventos.MoveNext();
  EXPECT_EQ(eventos.NombreCorto(), QStringLiteral("Indic. Esp."));

  // After a walk to the end AddNew leaves the end flag set on the new row.
  for (eventos.MoveFirst(); !eventos.Eof(); eventos.MoveNext()) {
  }
  eventos.AddNew();
  EXPECT_TRUE(eventos.Eof());
  EXPECT_EQ(eventos.Situacion(), 3);
}

TEST_F(Eventos, LookUpsKeepTheCursorOrFailWithEofSet) {
  eventos.setPosición(2);
  eventos.setEof(false);
  // The second argument chooses the short name. Code 100 has no row in this catalogue and is still
  // answered, with a long and a short text of its own.
  EXPECT_EQ(eventos.NombrePorCod_Evento(5, false), QStringLiteral("Parto"));
  EXPECT_EQ(eventos.NombrePorCod_Evento(17, true), QStringLiteral("Indic. Esp."));
  EXPECT_EQ(eventos.NombrePorCod_Evento(100, true), QStringLiteral("Partos Inicio"));
  EXPECT_EQ(eventos.NombrePorCod_Evento(100, false), QStringLiteral("Partos al Inicio"));
  EXPECT_EQ(eventos.SituacionPorCod_Evento(3), 2);
  EXPECT_EQ(eventos.Cod_EventoPorSituacion(0), 5);
  EXPECT_EQ(eventos.Posición(), 2);
  EXPECT_FALSE(eventos.Eof());

  // Restoring the cursor is limited to success. Code 99 is absent and place 3 is one beyond places
  // 0 to 2, so each call ends at position 4 with the end flag set.
  for (const auto& buscar : std::initializer_list<std::function<void()>>{
           [&] { eventos.NombrePorCod_Evento(99, false); }, [&] { eventos.SituacionPorCod_Evento(99); },
           [&] { eventos.Cod_EventoPorSituacion(3); }}) {
    eventos.setPosición(2);
    eventos.setEof(false);
    EsperarError(buscar, 3451, QStringLiteral("No se encontró el evento"));
    EXPECT_TRUE(eventos.Eof());
    EXPECT_EQ(eventos.Posición(), 4);
  }
}

TEST_F(Eventos, SearchesByCodeAndPlace) {
  eventos.setPosición(2);
  eventos.setEof(false);
  eventos.BuscarCodigo(17);
  EXPECT_EQ(eventos.Posición(), 2);
  eventos.BuscarCodigo(5);  // an earlier row: second pass
  EXPECT_EQ(eventos.Posición(), 1);
  EXPECT_FALSE(eventos.Eof());
  EsperarError([&] { eventos.BuscarCodigo(8); }, 6578, QStringLiteral("No hay un evento con ese código"));
  EXPECT_TRUE(eventos.Eof());
  EXPECT_EQ(eventos.Posición(), 4);

  eventos.BuscarSituacion(2);
  EXPECT_EQ(eventos.Situacion(), 2);
  EXPECT_FALSE(eventos.Eof());
  // A place out of range is refused before the cursor moves, so the row found above remains
  // current. BuscarCodigo, in contrast, runs to the end before it raises.
  for (int fuera : {3, -1}) {
    EsperarError([&] { eventos.BuscarSituacion(fuera); }, 1842, QStringLiteral("Situacion fuera del intervalo"));
    EXPECT_EQ(eventos.Situacion(), 2);
  }

  // These two searches report failure by returning false instead of raising, but a miss still
  // leaves the cursor past the last row.
  EXPECT_TRUE(eventos.BuscarPorCod_Evento(17));
  EXPECT_EQ(eventos.Situacion(), 1);
  EXPECT_FALSE(eventos.BuscarPorSituacion(5));
  EXPECT_TRUE(eventos.Eof());
  EXPECT_EQ(eventos.Posición(), 4);
}

TEST_F(Eventos, TypesThatUseATable) {
  eventos.setPosición(3);
  // The list opens with an empty element, so the codes begin at index 1, in row order. A table
  // that no type uses gives that element alone, never an empty list.
  EXPECT_EQ(eventos.EventosQueUsanTabla(20), (QVariantList{QVariant(), 5, 17}));  // 17 once, though in two slots
  EXPECT_EQ(eventos.EventosQueUsanTabla(13), (QVariantList{QVariant(), 5}));
  EXPECT_EQ(eventos.EventosQueUsanTabla(8), QVariantList{QVariant()});
  // Every type with a blank slot.
  EXPECT_EQ(eventos.EventosQueUsanTabla(-1), (QVariantList{QVariant(), 5, 17, 3}));
  EXPECT_EQ(eventos.Posición(), 3);
  EXPECT_FALSE(eventos.Eof());
}

}  // namespace
