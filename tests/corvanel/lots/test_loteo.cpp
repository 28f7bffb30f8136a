// The lotting run over the current farm's herd.

#include <gtest/gtest.h>

#include "corvanel/lots/loteo.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/codigos_evento.h"
#include "loteo_prueba.h"
#include "test_support.h"

namespace {

using prueba_rebano::Ev;
using prueba_rebano::Hace;
using prueba_rebano::Valor;
using testing_support::ScriptedDialogs;

class HacerLoteo : public prueba_loteo::Loteo {
 protected:
  // Three cows: A calved once 100 days ago, B and C never calved; the
  // definition stored and current.
  void Rodeo() {
    for (const char* rp : {"A", "B", "C"}) Animal_De(QString::fromLatin1(rp), 1500);
    Agregar(Ev{QStringLiteral("A"), Hace(100), Codigo_Evento::Parto, 0, 0, 0, 0, 0, true, 1});
    Abrir_Todo();
    loteo::Definiciones_Loteo definiciones(Base_Datos, 1, 1, 1);
    ASSERT_TRUE(definiciones.Guardar(Pantalla(), Rs_Tambos));
  }
  // The argument says whether the loaded herd tree is invalidated by the run. Only the last test
  // passes true.
  static void Correr(bool invalidar = false) { CL_Rutinas::Hacer_Loteo(invalidar); }
  // Changes the database only, so a test has to call Abrir_Tambos() afterwards and before the next
  // run.
  static void Dia(const QDate& dia) { Ejecutar(QStringLiteral("UPDATE Tambos SET Fecha_Ultimo_Loteo = ?"), {Valor(dia)}); }
};

TEST_F(HacerLoteo, ColumnsRotateAndARelottingRewritesTheCurrentOne) {
  Rodeo();
  // No column is current yet, which is why the first run is expected in Lote_1.
  ASSERT_TRUE(vb::IsNull(Campo_Tambo("Lote_animales_Actual")));
  Correr();
  EXPECT_EQ(Lote(QStringLiteral("A"), 1), QStringLiteral("Primeras"));
  EXPECT_EQ(Lote(QStringLiteral("B"), 1), QStringLiteral("Vaq. (0 partos)"));
  EXPECT_EQ(Campo_Tambo("Lote_animales_Actual").toInt(), 1);
  EXPECT_EQ(Fecha_Tambo("Fecha_Ultimo_Loteo"), QStringLiteral("2024-06-01"));
  // There was no last date to pass on, so the earlier date stays null after a first run.
  EXPECT_TRUE(vb::IsNull(Campo_Tambo("Fecha_Ante_Ultimo_Loteo")));
  EXPECT_EQ(Campo_Tambo("Actualizar_loteo").toInt(), 0);

  // The second run on a later day writes Lote_2.
  Dia(QDate(2024, 5, 20));
  // Marks B's first column, so that the checks below can tell whether a later run touched it.
  Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = 'viejo' WHERE RP = 'B'"));
  CL_Rutinas::Abrir_Tambos();
  Correr();
  EXPECT_EQ(Lote(QStringLiteral("B"), 2), QStringLiteral("Vaq. (0 partos)"));
  EXPECT_EQ(Lote(QStringLiteral("B"), 1), QStringLiteral("viejo"));
  EXPECT_EQ(Campo_Tambo("Lote_animales_Actual").toInt(), 2);
  // The date that was the last one until this run moves to the earlier date.
  EXPECT_EQ(Fecha_Tambo("Fecha_Ante_Ultimo_Loteo"), QStringLiteral("2024-05-20"));

  // A re-lotting writes Lote_2 again and keeps 2 and the earlier date.
  Ejecutar(QStringLiteral("UPDATE Animales SET Lote_2 = 'x'"));
  // With this flag set the run reuses column 2 instead of moving on, and does not shift the dates.
  // The run clears it, so it serves for one lotting only.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Rehacer_Loteo = 1"));
  CL_Rutinas::Abrir_Tambos();
  Correr();
  EXPECT_EQ(Lote(QStringLiteral("A"), 2), QStringLiteral("Primeras"));
  EXPECT_EQ(Lote(QStringLiteral("B"), 1), QStringLiteral("viejo"));
  EXPECT_EQ(Campo_Tambo("Lote_animales_Actual").toInt(), 2);
  EXPECT_EQ(Fecha_Tambo("Fecha_Ante_Ultimo_Loteo"), QStringLiteral("2024-05-20"));
  EXPECT_EQ(Campo_Tambo("Rehacer_Loteo").toInt(), 0);
  // The run walks Rs_Animales and leaves it past the last row, so a caller that needs a current
  // animal has to position it again.
  EXPECT_TRUE(Rs_Animales.Eof());
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")).toInt(), 0);
}

TEST_F(HacerLoteo, SoldAnimalsKeepTheirColumns) {
  // V and its sale are entered before Rodeo, so the sale is already there when everything is
  // opened.
  Animal_De(QStringLiteral("V"), 1500);
  Agregar(Ev{QStringLiteral("V"), Hace(10), Codigo_Evento::Venta});
  Rodeo();
  Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = 'antes' WHERE RP = 'V'"));
  Correr();
  // The sold animal is skipped altogether: its old lot is neither recalculated nor blanked.
  EXPECT_EQ(Lote(QStringLiteral("V"), 1), QStringLiteral("antes"));
}

TEST_F(HacerLoteo, MissingAnimalsAreReportedAfterTheRowsAreWritten) {
  Rodeo();
  // Forces the tree to load now, with three animals, so that the ones added next are in the table
  // but not in the tree.
  ObjetoDatoGlobal->setFecha(prueba_rebano::FechaVb(prueba_rebano::kHoy));
  ASSERT_TRUE(ObjetoDatoGlobal->SeleccionarTambo(1, 1, 1));
  ASSERT_EQ(ObjetoDatoGlobal->Entidad().Productor().Establecimiento().Tambo().Animal().Cantidad(), 3);
  // Six animals the loaded tree does not hold.
  for (int i = 1; i <= 6; ++i) Animal_De(QStringLiteral("N%1").arg(i), 1500);
  Cargar();
  ScriptedDialogs cuadros;
  // Only the first four missing animals get a box of their own. The closing box counts all six.
  for (int i = 1; i <= 4; ++i)
    cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Error, no se encontró el animal N%1").arg(i), vb::vbOK);
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No se encontraron 6 animales"), vb::vbOK);
  Correr();
  // Missing animals do not stop the run: A gets its lot, N1 stays blank and column 1 becomes
  // current.
  EXPECT_EQ(Lote(QStringLiteral("A"), 1), QStringLiteral("Primeras"));
  EXPECT_EQ(Lote(QStringLiteral("N1"), 1), QString());
  EXPECT_EQ(Campo_Tambo("Lote_animales_Actual").toInt(), 1);
}

TEST_F(HacerLoteo, AFailureMidwayLeavesEveryRowAsItWas) {
  Rodeo();
  // Installs a refusal for the update of C's Lote_1, so that the run fails while writing the
  // animals.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("falla"),
                                       QStringLiteral("BEFORE UPDATE OF Lote_1 ON Animales"),
                                       QStringLiteral("NEW.RP = 'C'"));
  EXPECT_NE(testing_support::ErrorOf([] { Correr(); }), 0);
  // A itself was not refused, yet its column is blank, so the rows stand or fall together. The
  // farm's column and date stay null and the update flag stays at 1, leaving the lotting still
  // pending.
  EXPECT_EQ(Lote(QStringLiteral("A"), 1), QString());
  EXPECT_TRUE(vb::IsNull(Campo_Tambo("Lote_animales_Actual")));
  EXPECT_EQ(Campo_Tambo("Actualizar_loteo").toInt(), 1);
  EXPECT_TRUE(vb::IsNull(Campo_Tambo("Fecha_Ultimo_Loteo")));
}

TEST_F(HacerLoteo, WithoutACurrentDefinitionOnlyTheUpdateFlagIsCleared) {
  // Three ways of having no current definition: null, zero, and a code that matches no stored
  // definition. All end in the same message.
  for (const QVariant& cod : {vb::Null(), QVariant(0), QVariant(77)}) {
    Animal_De(QStringLiteral("A"), 1500);
    Abrir_Todo();
    Ejecutar(QStringLiteral("UPDATE Tambos SET Cod_loteo_Actual = ?, Actualizar_loteo = 1"), {cod});
    CL_Rutinas::Abrir_Tambos();
    ScriptedDialogs cuadros;
    cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Error, no hay loteo actual"), vb::vbOK);
    Correr();
    EXPECT_EQ(Campo_Tambo("Actualizar_loteo").toInt(), 0);
    EXPECT_TRUE(vb::IsNull(Campo_Tambo("Fecha_Ultimo_Loteo")));
    EXPECT_EQ(Lote(QStringLiteral("A"), 1), QString());
    // The next pass adds A again, so this one has to be removed first.
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
  }
}

TEST_F(HacerLoteo, AFarmWithoutAnimalsOnlyClearsTheUpdateFlag) {
  Abrir_Todo();
  loteo::Definiciones_Loteo definiciones(Base_Datos, 1, 1, 1);
  ASSERT_TRUE(definiciones.Guardar(Pantalla(), Rs_Tambos));
  // No dialog is scripted here, as an empty herd is not reported. The flag is cleared but no
  // lotting date is recorded.
  Correr();
  EXPECT_EQ(Campo_Tambo("Actualizar_loteo").toInt(), 0);
  EXPECT_TRUE(vb::IsNull(Campo_Tambo("Fecha_Ultimo_Loteo")));
}

TEST_F(HacerLoteo, AFarmTheTreeLacksStopsTheRun) {
  Rodeo();
  // Points the current farm at a number the tree does not have.
  N_Tambo_Corriente = 9;
  ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No se encontró el tambo actual"), vb::vbOK);
  Correr();
  EXPECT_EQ(Lote(QStringLiteral("A"), 1), QString());
  // Unlike a missing definition or an empty herd, this stop leaves the update flag set, so the
  // lotting is still due.
  EXPECT_EQ(Campo_Tambo("Actualizar_loteo").toInt(), 1);
}

TEST_F(HacerLoteo, InvalidatingReloadsTheFarmAtTheNextAccess) {
  Rodeo();
  // Passing true makes the loaded tree stale, so the next access to it reads the farm again and
  // sees the new lot.
  Correr(true);
  CDAnimales& animales = ObjetoDatoGlobal->Entidad().Productor().Establecimiento().Tambo().Animal();
  ASSERT_TRUE(animales.Buscar(QStringLiteral("A"), false, true));
  EXPECT_EQ(animales.Lote(), QStringLiteral("Primeras"));
}

}  // namespace
