// The production of a test day without the window: the rows the sheet
// starts with, the RP check, the store of a row, the store at closing and
// the reading back of a stored test day.

#include <gtest/gtest.h>

#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/milkrecording/produccion_control.h"
#include "produccion_prueba.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

// Checks what Produccion_Control writes and reads back for one test day, working through a
// Hoja_Produccion and the test's database. The usual path stores the animals and the test day,
// opens it with Abrir_Control, fills the sheet by hand or with Llenar_Hoja and
// Cargar_Produccion_Control, stores through Grabar_Fila, Grabar_Filas or Grabar_Control, and
// queries the tables. Cells are addressed column first, then row: column 0 holds the RP, column 1
// is read back as Leche1 and column 13 as Cel_Som1. A cell without a value is stored as -1, which
// keeps it apart from a typed 0. The last case tests the sheet's RP search alone.
const QDate kDia(2024, 5, 20);
using prueba_rebano::Hace;
using prueba_rebano::Valor;

class ProduccionControl : public prueba_produccion::Produccion {
 protected:
  // A sheet with these RPs, fixed, and a blank open row.
  void Hoja_Con(const QStringList& rps) {
    // Recrear makes one row per RP and Agregar_Fila one more, so with two RPs rows 0 and 1 are
    // fixed and row 2 is open. With an empty list the open row is row 0, which some cases fill in
    // themselves.
    hoja.Recrear(static_cast<int>(rps.size()));
    for (int r = 0; r < rps.size(); ++r) hoja.Fijar_Celda(0, r, rps[r]);
    hoja.Agregar_Fila();
  }
  // Has to stay declared before prod: members are constructed in order of declaration, and prod is
  // built on this sheet. Both share it, so a cell set here is what prod stores next.
  Hoja_Produccion hoja;
  Produccion_Control prod{hoja};
};

TEST_F(ProduccionControl, GradeModeStoresTheCountOfEachGrade) {
  const QStringList grados{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("35"), QStringLiteral("36"),
                           QString()};
  // Runs parallel to grados: grade 3 is stored as the count 140000 and grade 35 as 2280000, while
  // 1, 36 and the blank cell give -1, the mark for no value.
  const std::vector<double> esperados{-1, 140000, 2280000, -1, -1};
  QStringList rps;
  for (int i = 0; i < grados.size(); ++i) rps << QStringLiteral("A%1").arg(i);
  Animales(rps);
  Control(kDia);
  Abrir_Control(kDia);
  Hoja_Con(rps);
  prod.Modo_Carga_Cel_Som = 1;
  for (int i = 0; i < grados.size(); ++i) {
    // The milk gives each row a value of its own. On a new test day a row without values is not
    // stored, so the row with the blank grade would otherwise leave nothing to read back.
    hoja.Fijar_Celda(1, i, QStringLiteral("10"));
    hoja.Fijar_Celda(13, i, grados[i]);
    ASSERT_TRUE(prod.Grabar_Fila(i));
    EXPECT_EQ(Guardado(kDia, rps[i], QStringLiteral("Cel_Som1")).toDouble(), esperados[static_cast<size_t>(i)])
        << grados[i].toStdString();
    // The second milking was not typed, so its field must hold -1 and not 0.
    EXPECT_EQ(Guardado(kDia, rps[i], QStringLiteral("Leche2")).toDouble(), -1);
  }
}

TEST_F(ProduccionControl, CountModeAndDecimalsAreStoredAsTyped) {
  Animales({QStringLiteral("A1")});
  Control(kDia);
  Abrir_Control(kDia);
  Hoja_Con({QStringLiteral("A1")});
  // Mode 0 takes column 13 as the count itself: 250000 goes in unchanged, where mode 1 would look
  // it up as a grade.
  prod.Modo_Carga_Cel_Som = 0;
  // A typed 0 is a real value and must come back as 0, not as the -1 of a blank cell.
  hoja.Fijar_Celda(1, 0, QStringLiteral("0"));
  hoja.Fijar_Celda(4, 0, QLocale().decimalPoint() + QStringLiteral("5").prepend(QStringLiteral("3")));
  hoja.Fijar_Celda(13, 0, QStringLiteral("250000"));
  ASSERT_TRUE(prod.Grabar_Fila(0));
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), 0);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Cel_Som1")).toDouble(), 250000);
}

TEST_F(ProduccionControl, AStoredCountWithoutGradeIsStoredAgainUnchanged) {
  Animales({QStringLiteral("A1")});
  Control(kDia);
  Fila(kDia, QStringLiteral("A1"), 0, 12, 100000);
  Abrir_Control(kDia);
  // Set before Llenar_Hoja, which then takes its rows from the stored test day and not from the
  // draft or the herd. Its result is the number of rows filled, which Cargar_Produccion_Control
  // receives to bring in their values.
  prod.Editando = true;
  ASSERT_EQ(prod.Llenar_Hoja(), 1);
  prod.Cargar_Produccion_Control(1);
  EXPECT_EQ(hoja.Celda(13, 0), QStringLiteral("100000"));
  // The mode changes after the loading, so the cell still shows the count 100000. Taken as a grade
  // it would be lost, as grade 36 is stored as -1; the row must therefore keep the stored count of
  // a cell nobody changed.
  prod.Modo_Carga_Cel_Som = 1;
  ASSERT_TRUE(prod.Grabar_Fila(0));
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Cel_Som1")).toDouble(), 100000);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), 12);
}

// Rows of an edited test day stored together: a changed one is written over
// its own stored row (whichever row was looked at last), an unchanged one is
// left as it is.
TEST_F(ProduccionControl, StoringChangedAndUnchangedRowsWritesEachOverItsOwnStoredRow) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  Control(kDia);
  Fila(kDia, QStringLiteral("A1"), 0, 12);
  Fila(kDia, QStringLiteral("B2"), 1, 15);
  Abrir_Control(kDia);
  prod.Editando = true;
  ASSERT_EQ(prod.Llenar_Hoja(), 2);
  prod.Cargar_Produccion_Control(2);
  // The cases run in order on the same sheet and the same stored rows, so each expectation builds
  // on the one before. After 14 and 15, typing 16 in row 1 leaves A1 at 14; the last case stores
  // row 1 ahead of row 0 and must still put 17 in A1 and leave B2 at 16.
  const struct {
    std::vector<int> filas;  // stored together
    int cambiada;            // the row whose milk is typed anew
    const char* leche;
    double a1, b2;  // the milk stored then
  } casos[] = {
      {{0}, 0, "13", 13, 15},
      {{0, 1}, 0, "14", 14, 15},
      {{0, 1}, 1, "16", 14, 16},
      {{1, 0}, 0, "17", 17, 16},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leche);
    hoja.Fijar_Celda(1, c.cambiada, QString::fromLatin1(c.leche));
    ASSERT_TRUE(prod.Grabar_Filas(c.filas));
    // Two rows were stored at the start, so any other number means that a change was inserted as a
    // new row or removed one.
    EXPECT_EQ(Filas_Guardadas(kDia), 2);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), c.a1);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Leche1")).toDouble(), c.b2);
  }
}

// The user leaves both rows but only B2 has a value, so one row is stored. A1 still occupies row 0
// of the sheet, which is why B2 is stored with Fila 1.
TEST_F(ProduccionControl, ANewTestStoresOnlyRowsWithAValueAndCountsThem) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  Control(kDia);
  Abrir_Control(kDia);
  Hoja_Con({QStringLiteral("A1"), QStringLiteral("B2")});
  hoja.Fijar_Celda(15, 1, QStringLiteral("5"));  // only the third milking's cells
  // Starts the counter from a known 0, so that the final 1 shows that B2's row was counted and the
  // store of A1's empty row was not.
  vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::Clave_Contador(3), QStringLiteral("0"));
  ASSERT_TRUE(prod.Grabar_Fila(0));
  ASSERT_TRUE(prod.Grabar_Fila(1));
  EXPECT_EQ(Filas_Guardadas(kDia), 1);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Fila")).toInt(), 1);
  EXPECT_TRUE(prod.Hubo_Cambios);
  EXPECT_EQ(vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::Clave_Contador(3)), QStringLiteral("1"));
}

TEST_F(ProduccionControl, TheFirstRowOfAnAnimalMovesItsEntryDateBack) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  // A1's entry date lies five days after the test day and B2's nineteen days before it. Storing
  // their first rows has to pull A1 back to 20 May and leave B2 on 1 May: the date moves only
  // towards the past.
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ? WHERE RP = 'A1'"), {Valor(QDate(2024, 5, 25))});
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ? WHERE RP = 'B2'"), {Valor(QDate(2024, 5, 1))});
  Control(kDia);
  Abrir_Control(kDia);
  Hoja_Con({QStringLiteral("A1"), QStringLiteral("B2")});
  for (int r : {0, 1}) {
    hoja.Fijar_Celda(1, r, QStringLiteral("9"));
    ASSERT_TRUE(prod.Grabar_Fila(r));
  }
  auto ingreso = [](const QString& rp) {
    return Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Ingreso FROM Animales WHERE RP = ?"), {rp});
  };
  EXPECT_EQ(ingreso(QStringLiteral("A1")).value<vb::Date>().toQDate(), kDia);
  EXPECT_EQ(ingreso(QStringLiteral("B2")).value<vb::Date>().toQDate(), QDate(2024, 5, 1));
}

// A failed store changes nothing (neither the row nor the entry date),
// says so, and the row is stored at closing.
TEST_F(ProduccionControl, AFailedRowStoreIsReportedRolledBackAndStoredAtClosing) {
  Animales({QStringLiteral("A1")});
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ? WHERE RP = 'A1'"), {Valor(QDate(2024, 5, 25))});
  Control(kDia);
  // Makes the database refuse inserts into Produccion, so the store fails at the row itself while
  // the rest of the database keeps working.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("Rechazo"),
                                       QStringLiteral("BEFORE INSERT ON Produccion"));
  Abrir_Control(kDia);
  Hoja_Con({QStringLiteral("A1")});
  hoja.Fijar_Celda(1, 0, QStringLiteral("9"));
  {
    // The block ends this script of dialogs before the closing gets its own, which expects none.
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No se pudo guardar la producción del animal A1"), vb::vbOK);
    EXPECT_FALSE(prod.Grabar_Fila(0));
  }
  EXPECT_EQ(Filas_Guardadas(kDia), 0);
  // The entry date would have moved to 20 May with a successful store. Finding 25 May shows that
  // it is undone together with the refused row.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Ingreso FROM Animales WHERE RP = 'A1'"))
                .value<vb::Date>()
                .toQDate(),
            QDate(2024, 5, 25));
  // The typed milk has to survive the failure in the sheet, as that is where the closing takes it
  // from.
  EXPECT_EQ(hoja.Celda(1, 0), QStringLiteral("9"));
  // The refusal is lifted before closing; otherwise Grabar_Control would run into the same failed
  // insert.
  testing_support::Quitar_Rechazo(Base_Datos, QStringLiteral("Rechazo"), QStringLiteral("Produccion"));
  ScriptedDialogs ninguno;
  EXPECT_EQ(prod.Grabar_Control(), Produccion_Control::Cierre::Guardado);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), 9);
}

// The entry dates of the added rows' animals move in statements of several
// hundred animals each: every animal of a sheet of over a thousand added
// rows gets the test day, and one not on the sheet keeps her date.
TEST_F(ProduccionControl, ClosingMovesTheEntryDateOfTheAnimalOfEveryRowAdded) {
  QStringList rps;
  for (int i = 0; i < 1001; ++i) rps << QStringLiteral("V%1").arg(i);
  // FUERA is a stored animal that never gets onto the sheet. It shows up an update that reaches
  // the whole table instead of the animals of the added rows.
  Animales(QStringList(rps) << QStringLiteral("FUERA"));
  Control(kDia);
  Abrir_Control(kDia);
  // Puts the 1002 animals after the test day, so that each one on the sheet has a date to move.
  // The count below then has to be exactly 1001, the rows V0 to V1000.
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ?"), {Valor(QDate(2024, 5, 25))});
  Hoja_Con(rps);
  for (int r = 0; r < rps.size(); ++r) hoja.Fijar_Celda(1, r, QStringLiteral("20"));
  ScriptedDialogs ninguno;
  ASSERT_EQ(prod.Grabar_Control(), Produccion_Control::Cierre::Guardado);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE Fecha_Ingreso = ?"), {Valor(kDia)})
                .toInt(),
            1001);
  EXPECT_EQ(CL_Rutinas::Campo_Fecha(
                Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Ingreso FROM Animales WHERE RP = 'FUERA'")))
                .toQDate(),
            QDate(2024, 5, 25));
}

// The closing stores the whole sheet, also rows without a value, provided that at least one row
// has one. The blank row 1 takes no number, so sheet rows 0, 2 and 3 are stored with Fila 0, 1 and
// 2.
TEST_F(ProduccionControl, ClosingNumbersTheRowsWithAnRpConsecutively) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
  Control(kDia);
  Abrir_Control(kDia);
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ?"), {Valor(QDate(2024, 5, 25))});
  // C3 already entered before the test day, so her date must stay while A1's moves back, although
  // neither row has any milk.
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ? WHERE RP = 'C3'"), {Valor(QDate(2024, 1, 1))});
  Hoja_Con({QStringLiteral("A1"), QString(), QStringLiteral("B2"), QStringLiteral("C3")});
  hoja.Fijar_Celda(1, 2, QStringLiteral("7"));
  ScriptedDialogs ninguno;
  EXPECT_EQ(prod.Grabar_Control(), Produccion_Control::Cierre::Guardado);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Fila")).toInt(), 0);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Fila")).toInt(), 1);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("C3"), QStringLiteral("Fila")).toInt(), 2);
  // C3 has no value, and Grabar_Fila would have left her out on a new test day. The closing stores
  // her row with -1.
  EXPECT_EQ(Guardado(kDia, QStringLiteral("C3"), QStringLiteral("Leche1")).toDouble(), -1);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Leche1")).toDouble(), 7);
  auto ingreso = [](const char* rp) {
    return CL_Rutinas::Campo_Fecha(
               Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Ingreso FROM Animales WHERE RP = ?"), {QString::fromLatin1(rp)}))
        .toQDate();
  };
  EXPECT_EQ(ingreso("A1"), kDia);
  EXPECT_EQ(ingreso("C3"), QDate(2024, 1, 1));
}

// Rows the user added in open rows, one left blank between them, are
// stored as he leaves them at their places in the sheet; at the close,
// though nothing changed since, they are numbered without the gap.
TEST_F(ProduccionControl, RowsAddedWhileMovingAreNumberedWithoutGapsAtTheClose) {
  Animales({QStringLiteral("V2"), QStringLiteral("H1")});
  Control(kDia);
  Abrir_Control(kDia);
  prod.Editando = true;
  // Leaves open row 0, and the two calls that follow add rows 1 and 2. The loop fills 0 and 2 and
  // leaves 1 blank.
  Hoja_Con({});
  hoja.Agregar_Fila();
  hoja.Agregar_Fila();
  for (const auto& [fila, rp] : {std::pair{0, "V2"}, {2, "H1"}}) {
    hoja.Fijar_Celda(0, fila, QString::fromLatin1(rp));
    hoja.Fijar_Celda(1, fila, QStringLiteral("9"));
    ASSERT_TRUE(prod.Grabar_Fila(fila));
  }
  // Stored on leaving the row, H1 carries its place in the sheet, 2. The close renumbers it to 1
  // because the blank row is skipped. V2 stays first, so the order is that of the sheet and not
  // that of the RPs.
  EXPECT_EQ(Guardado(kDia, QStringLiteral("H1"), QStringLiteral("Fila")).toInt(), 2);
  ScriptedDialogs ninguno;
  ASSERT_EQ(prod.Grabar_Control(), Produccion_Control::Cierre::Guardado);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("V2"), QStringLiteral("Fila")).toInt(), 0);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("H1"), QStringLiteral("Fila")).toInt(), 1);
}

// A stored test day closed after editing (somatic cells shown as grades):
// only the cells the user changed are written, and rows that are new; the
// rows are numbered again at every close, also when nothing changed (the
// gap before B2 goes, and only B2's number is written); only a new row
// moves its animal's entry date back.
TEST_F(ProduccionControl, ClosingAnEditedTestDayWritesOnlyWhatTheUserChanged) {
  // What the user does between loading and closing: nothing, one changed value in B2's row, or a
  // new row for C3.
  enum class Cambio { Ninguno, Valor, Fila_Nueva };
  for (const Cambio cambio : {Cambio::Ninguno, Cambio::Valor, Cambio::Fila_Nueva}) {
    SCOPED_TRACE(static_cast<int>(cambio));
    // Each pass rebuilds the test day from emptied tables, so nothing stored by the pass before
    // can satisfy or spoil its checks.
    Ejecutar(QStringLiteral("DELETE FROM Produccion"));
    Ejecutar(QStringLiteral("DELETE FROM Controles"));
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Animales({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
    const QDate despues(2024, 5, 25);
    Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ?"), {Valor(despues)});
    Control(kDia);
    Fila(kDia, QStringLiteral("A1"), 0, 12.5, 250000);
    Fila(kDia, QStringLiteral("B2"), 2, 8, 1200000);  // a gap before it
    Abrir_Control(kDia);
    Hoja_Produccion leida;
    Produccion_Control editada{leida};
    editada.Editando = true;
    editada.Modo_Carga_Cel_Som = 1;
    // A1 has Fila 0 and B2 has Fila 2, so three rows are filled, the middle one blank. B2 is
    // therefore at row 2 and the open row at 3, the places that the changes below use.
    ASSERT_EQ(editada.Llenar_Hoja(), 3);
    editada.Cargar_Produccion_Control(3);
    // Turns the counts just loaded into grades, so 250000 shows as 6. This changes the cells
    // without being a change by the user: the stored 250000 and 1200000 have to come through the
    // close exactly, not replaced by the count of their grade.
    leida.Convertir_Cel_Som(0, 1);
    EXPECT_EQ(leida.Celda(13, 0), QStringLiteral("6"));
    if (cambio == Cambio::Valor) leida.Fijar_Celda(1, 2, QStringLiteral("9"));
    if (cambio == Cambio::Fila_Nueva) {
      leida.Fijar_Celda(0, 3, QStringLiteral("C3"));
      leida.Fijar_Celda(1, 3, QStringLiteral("7"));
    }
    // Taken right before the close, so that the inserts and updates of the preparation do not
    // count as its writes.
    const quint64 antes = Base_Datos.ChangeCount();
    ScriptedDialogs ninguno;
    ASSERT_EQ(editada.Grabar_Control(), Produccion_Control::Cierre::Guardado);
    // Holds in the pass without changes too, since B2's Fila still goes from 2 to 1.
    EXPECT_TRUE(Base_Datos.MayHaveChanged(QStringLiteral("Produccion"), antes));
    // Animales may be touched only when C3's row is added. A close that rewrote the entry dates of
    // rows already stored would fail here in the other two passes.
    EXPECT_EQ(Base_Datos.MayHaveChanged(QStringLiteral("Animales"), antes), cambio == Cambio::Fila_Nueva);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), 12.5);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Cel_Som1")).toDouble(), 250000);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Cel_Som1")).toDouble(), 1200000);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Leche1")).toDouble(),
              cambio == Cambio::Valor ? 9 : 8);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Fila")).toInt(), 0);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Fila")).toInt(), 1);
    if (cambio == Cambio::Fila_Nueva) {
      EXPECT_EQ(Guardado(kDia, QStringLiteral("C3"), QStringLiteral("Fila")).toInt(), 2);
    }
    for (const char* rp : {"A1", "B2", "C3"}) {
      const QDate ingreso = CL_Rutinas::Campo_Fecha(Base_Datos.Scalar(
                                                        QStringLiteral("SELECT Fecha_Ingreso FROM Animales WHERE RP = ?"),
                                                        {QString::fromLatin1(rp)}))
                                .toQDate();
      // Only C3 in the new-row pass gets 20 May. A1 and B2 keep 25 May even though they are on the
      // sheet, because their rows were already stored.
      EXPECT_EQ(ingreso, cambio == Cambio::Fila_Nueva && rp[0] == 'C' ? kDia : despues) << rp;
    }
  }
}

// The window closes after the store: the test day's recordset, which the
// written rows went past, is let go; opened again it shows them in order.
TEST_F(ProduccionControl, ClosingLetsTheDaysRecordsetGoAndOpenedAgainItShowsTheSheet) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  Control(kDia);
  Abrir_Control(kDia);
  // Opens the day's recordset before anything is stored, so that the closing has one to let go.
  CL_Rutinas::Abrir_Produccion_Control();
  // B2 goes ahead of A1 on purpose: a reading in order of RP instead of Fila would give A1 first
  // and fail the last check.
  Hoja_Con({QStringLiteral("B2"), QStringLiteral("A1")});
  hoja.Fijar_Celda(1, 0, QStringLiteral("7"));
  ScriptedDialogs ninguno;
  ASSERT_EQ(prod.Grabar_Control(), Produccion_Control::Cierre::Guardado);
  // The recordset and its flag go together: after the close the one is nothing and the other
  // false, and the rows can be read only after opening it again.
  EXPECT_TRUE(Rs_Produccion_Control.IsNothing());
  EXPECT_FALSE(Hay_Produccion_Control);
  CL_Rutinas::Abrir_Produccion_Control();
  ASSERT_TRUE(Hay_Produccion_Control);
  QStringList rps;
  for (Rs_Produccion_Control.MoveFirst(); !Rs_Produccion_Control.Eof(); Rs_Produccion_Control.MoveNext())
    rps << Rs_Produccion_Control.TextValue(Rs_Produccion_Control.FieldIndex(QStringLiteral("RP")));
  EXPECT_EQ(rps, (QStringList{QStringLiteral("B2"), QStringLiteral("A1")}));
}

// A stale RP (an animal deleted since) no longer stops the closing halfway.
TEST_F(ProduccionControl, ClosingLeavesOutMissingAnimalsAndNamesThemOnce) {
  Animales({QStringLiteral("A1"), QStringLiteral("C3")});
  Control(kDia);
  Abrir_Control(kDia);
  // X9 and Y8 are on the sheet but not among the stored animals. Both have to appear in a single
  // message, and the close goes on to C3 behind them.
  Hoja_Con({QStringLiteral("A1"), QStringLiteral("X9"), QStringLiteral("Y8"), QStringLiteral("C3")});
  hoja.Fijar_Celda(1, 0, QStringLiteral("7"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No se encontraron los animales X9, Y8"), vb::vbOK);
  EXPECT_EQ(prod.Grabar_Control(), Produccion_Control::Cierre::Guardado);
  EXPECT_EQ(Filas_Guardadas(kDia), 2);
  // C3 is in sheet row 3 but gets Fila 1: the animals left out take no number, just as blank rows
  // do not.
  EXPECT_EQ(Guardado(kDia, QStringLiteral("C3"), QStringLiteral("Fila")).toInt(), 1);
}

// An RP without any value does not make a test day. As Editando is not set, the closing gives
// notice and deletes the day without asking; an edited one asks first, as the next case shows.
TEST_F(ProduccionControl, ANewTestWithoutValuesIsDeletedAtClosing) {
  Animales({QStringLiteral("A1")});
  Control(kDia);
  Abrir_Control(kDia);
  Hoja_Con({QStringLiteral("A1")});
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Se canceló el ingreso del control"), vb::vbOK);
  EXPECT_EQ(prod.Grabar_Control(), Produccion_Control::Cierre::Eliminado);
  EXPECT_EQ(Controles_Guardados(), 0);
}

TEST_F(ProduccionControl, AnEditedTestWhoseValuesWereClearedAsksWhatToDo) {
  const QString pregunta = QStringLiteral("¿Quiere eliminar completamente el control del ") +
                           vb::CStr(vb::Date::FromQDate(kDia)) + QStringLiteral("?");
  // One answer to the question and what must be left after it. Cancel keeps the day with its 12
  // litres untouched, Yes removes the day and its row, and No keeps the day and stores the emptied
  // cell as -1.
  struct Caso {
    int respuesta;
    Produccion_Control::Cierre cierre;
    qint64 controles;
    QVariant leche;
  };
  for (const Caso& c : {Caso{vb::vbCancel, Produccion_Control::Cierre::Cancelado, 1, 12.0},
                        Caso{vb::vbYes, Produccion_Control::Cierre::Eliminado, 0, QVariant()},
                        Caso{vb::vbNo, Produccion_Control::Cierre::Guardado, 1, -1.0}}) {
    // Cancel and No leave the test day stored, so it has to go before the next answer prepares it
    // again. The sheet and its control are also new in each pass.
    Ejecutar(QStringLiteral("DELETE FROM Controles"));
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Animales({QStringLiteral("A1")});
    Control(kDia);
    Fila(kDia, QStringLiteral("A1"), 0, 12);
    Abrir_Control(kDia);
    Hoja_Produccion h;
    Produccion_Control p(h);
    p.Editando = true;
    ASSERT_EQ(p.Llenar_Hoja(), 1);
    p.Cargar_Produccion_Control(1);
    // The 12 was the only value of the day, so clearing it is what makes the closing ask.
    h.Fijar_Celda(1, 0, QString());
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, pregunta, c.respuesta);
    EXPECT_EQ(p.Grabar_Control(), c.cierre);
    EXPECT_EQ(Controles_Guardados(), c.controles);
    const QVariant leche = Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1"));
    // An invalid QVariant in the case stands for no stored row, and then the reading back may give
    // either null or an invalid value.
    if (c.leche.isValid()) {
      EXPECT_EQ(leche.toDouble(), c.leche.toDouble());
    } else {
      EXPECT_TRUE(vb::IsNull(leche) || !leche.isValid());
    }
  }
}

TEST_F(ProduccionControl, TheRpCheckComparesAsTheDatabaseDoes) {
  Animales({QStringLiteral("A12"), QStringLiteral("B1"), QStringLiteral("V1")});
  // The sale is dated after the test day and V1 must still be refused as discarded: the check does
  // not weigh the date of the event against the day of the sheet.
  prueba_rebano::Ev venta;
  venta.rp = QStringLiteral("V1");
  venta.cod = 9;
  venta.fecha = QDate(2024, 7, 1);  // even after the test day
  Agregar(venta);
  Control(kDia);
  Abrir_Control(kDia);
  Hoja_Con({QStringLiteral("A12")});
  hoja.Fijar_RP_Abierto(0, true);
  struct Caso {
    QString rp;
    Produccion_Control::Revision revision;
    QString mensaje;
  };
  // The RPs are tried on row 1, with A12 in row 0. Capitals are ignored both in the sheet, where
  // a12 repeats A12, and in the database, where b1 finds B1. The apostrophe in Z'1 has to pass
  // through the query as part of the RP, and an empty RP gives Vacio without a message.
  for (const Caso& c : {Caso{QStringLiteral("a12"), Produccion_Control::Revision::Rechazado,
                             QStringLiteral("El RP a12 ya figura")},
                        Caso{QStringLiteral("Z'1"), Produccion_Control::Revision::Rechazado,
                             QStringLiteral("El animal Z'1 no existe en este tambo")},
                        Caso{QStringLiteral("V1"), Produccion_Control::Revision::Rechazado,
                             QStringLiteral("El animal V1 está descartado")},
                        Caso{QStringLiteral("b1"), Produccion_Control::Revision::Aceptado, QString()},
                        Caso{QString(), Produccion_Control::Revision::Vacio, QString()}}) {
    ScriptedDialogs dialogos;
    if (!c.mensaje.isEmpty()) dialogos.Expect(DialogKind::MessageBox, c.mensaje, vb::vbOK);
    EXPECT_EQ(prod.Revisar_RP(1, c.rp), c.revision) << c.rp.toStdString();
  }
  // Its own row is no duplicate.
  EXPECT_EQ(prod.Revisar_RP(0, QStringLiteral("A12")), Produccion_Control::Revision::Aceptado);
}

TEST_F(ProduccionControl, AnRpChangedAfterItsRowWasStoredTakesTheRowWithIt) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  Control(kDia);
  Abrir_Control(kDia);
  Hoja_Con({});
  hoja.Fijar_Celda(0, 0, QStringLiteral("A1"));
  hoja.Fijar_Celda(1, 0, QStringLiteral("8"));
  ASSERT_TRUE(prod.Grabar_Fila(0));
  // The same sheet row now names another animal. Its stored row has to pass from A1 to B2 with the
  // 8 litres; a plain insert for B2 would leave A1's behind and make two.
  hoja.Fijar_Celda(0, 0, QStringLiteral("B2"));
  ASSERT_TRUE(prod.Grabar_Fila(0));
  EXPECT_EQ(Filas_Guardadas(kDia), 1);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Leche1")).toDouble(), 8);
  // Emptying the RP removes the stored row, and Grabar_Fila still returns true because nothing
  // failed.
  hoja.Fijar_Celda(0, 0, QString());
  ASSERT_TRUE(prod.Grabar_Fila(0));
  EXPECT_EQ(Filas_Guardadas(kDia), 0);
}

TEST_F(ProduccionControl, TheSheetFollowsTheFilaOfTheStoredRowsOrOfTheDraft) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
  Control(kDia);
  // The draft has rows 0 and 2 and none at 1. The sheet keeps that gap as a blank row with a fixed
  // RP cell, so three rows are filled and the open one makes four.
  Ejecutar(QStringLiteral("INSERT INTO Borradores_Tambo (N_Entidad, N_Productor, N_Tambo, Fila, RP) VALUES "
                          "(1, 1, 1, 0, 'C3'), (1, 1, 1, 2, 'A1')"));
  Abrir_Control(kDia);
  ASSERT_EQ(prod.Llenar_Hoja(), 3);
  ASSERT_EQ(hoja.Cantidad_Filas(), 4);
  EXPECT_EQ(hoja.RP(0), QStringLiteral("C3"));
  EXPECT_EQ(hoja.RP(1), QString());
  EXPECT_EQ(hoja.RP(2), QStringLiteral("A1"));
  EXPECT_FALSE(hoja.RP_Abierto(1));
  EXPECT_TRUE(hoja.RP_Abierto(3));

  // Edited with stored rows: those, and a stored RP missing from its Fila
  // gets a row of its own at the end.
  Fila(kDia, QStringLiteral("B2"), 1, 5);
  Fila(kDia, QStringLiteral("A1"), 1, 6);
  // Opened again now that both rows are in the table, so that the edited sheet starts from them
  // and no longer from the draft.
  CL_Rutinas::Abrir_Produccion_Control();
  Hoja_Produccion h;
  Produccion_Control p(h);
  p.Editando = true;
  // Both rows claim Fila 1, so this step makes rows 0 and 1 with room for one of them.
  // Cargar_Produccion_Control then adds row 2 for the other, and row 3 is the blank one at the
  // end.
  ASSERT_EQ(p.Llenar_Hoja(), 2);
  p.Cargar_Produccion_Control(2);
  ASSERT_EQ(h.Cantidad_Filas(), 4);
  // Either RP may win the disputed place. What matters is that the other is not lost and stands in
  // row 2.
  EXPECT_EQ(h.RP(2), h.RP(1) == QStringLiteral("A1") ? QStringLiteral("B2") : QStringLiteral("A1"));
  EXPECT_TRUE(h.RP_Abierto(2));
  EXPECT_EQ(h.RP(3), QString());
}

TEST_F(ProduccionControl, WithoutDraftTheSheetHoldsTheAnimalsInMilk) {
  Animal_De(QStringLiteral("A1"), 1000);
  Animal_De(QStringLiteral("S1"), 1000);
  Animal_De(QStringLiteral("B2"), 1000);
  prueba_rebano::Ev parto;
  parto.cod = 0;
  parto.lactancia = true;
  parto.fecha = Hace(30);
  for (const QString& rp : {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("S1")}) {
    parto.rp = rp;
    Agregar(parto);
  }
  // S1 has the same calving as the other two, so this additional event is the only reason for her
  // to be missing from the sheet.
  prueba_rebano::Ev secado;
  secado.rp = QStringLiteral("S1");
  secado.cod = 4;
  secado.fecha = Hace(5);
  Agregar(secado);
  Control(kDia);
  Abrir_Control(kDia);
  Vista_Listado_Animales = 2;
  ASSERT_EQ(prod.Llenar_Hoja(), 2);
  EXPECT_EQ(hoja.RP(0), QStringLiteral("A1"));
  EXPECT_EQ(hoja.RP(1), QStringLiteral("B2"));
}

}  // namespace

namespace {

// The row of an RP follows every change of the sheet's RP cells: a row
// given another RP, a row emptied, a second row of the same RP, capitals.
TEST(HojaProduccion, TheRowOfAnRpFollowsTheChangesOfTheRpCells) {
  Hoja_Produccion h;
  h.Recrear(4);
  const QStringList rps{QStringLiteral("a1"), QStringLiteral("B2"), QStringLiteral("C3"), QString()};
  for (int r = 0; r < rps.size(); ++r) h.Fijar_Celda(0, r, rps[r]);
  h.Agregar_Fila();
  h.Fijar_Celda(0, 2, QStringLiteral("D4"));   // C3 becomes D4
  h.Fijar_Celda(0, 1, QString());             // B2 emptied
  h.Fijar_Celda(0, 4, QStringLiteral("A1"));   // a second A1, on the open row
  h.Fijar_Celda(0, 0, QStringLiteral("A1"));   // the same RP in capitals
  h.Fijar_Celda(1, 3, QStringLiteral("C3"));   // a value, not an RP
  // excepto is a row to leave out of the search, with -1 for none, and fila is the expected row,
  // with -1 for not found. Rows 0 and 4 both hold A1, so leaving out one finds the other, while D4
  // without its own row 2 finds nothing. An empty RP is not found although rows 1 and 3 are blank.
  const struct {
    const char* rp;
    int excepto, fila;
  } casos[] = {{"A1", -1, 0}, {"a1", 0, 4}, {"A1", 4, 0}, {"B2", -1, -1}, {"C3", -1, -1},
               {"d4", -1, 2}, {"D4", 2, -1},  {"", -1, -1}};
  for (const auto& c : casos)
    EXPECT_EQ(h.Buscar_RP(QString::fromLatin1(c.rp), c.excepto), c.fila) << c.rp << " " << c.excepto;
  // Making the sheet anew must also forget where the RPs were; otherwise A1 would still lead to a
  // row of the old sheet.
  h.Recrear(1);
  EXPECT_EQ(h.Buscar_RP(QStringLiteral("A1")), -1);
}

}  // namespace
