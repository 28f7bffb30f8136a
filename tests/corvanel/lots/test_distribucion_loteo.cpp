// The per-animal values that the lotting window hands to the distribution
// view.

#include <gtest/gtest.h>

#include "corvanel/lots/distribucion_loteo.h"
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
using testing_support::ScriptedDialogs;

// These tests check the lot given to each animal against the lots stored in the animal rows. SetUp
// stores a definition and fills the lot columns to match it; Calcular_Distribucion_Prueba then
// works out lots from a definition, Calcular_Distribucion_Actual reads the stored columns, and
// Loteo_Desactualizado tells whether the two disagree. They share the data tree, the loaded
// animals and Rs_Tambos, so changes made to Tambos by SQL are followed by Abrir_Tambos.
class DistribucionLoteo : public prueba_loteo::Loteo {
 protected:
  // A calved once, B and C never; V sold. Stored lots: column 1 current.
  void SetUp() override {
    Loteo::SetUp();
    for (const char* rp : {"A", "B", "C", "V"}) Animal_De(QString::fromLatin1(rp), 1500);
    Agregar(Ev{QStringLiteral("A"), Hace(100), Codigo_Evento::Parto, 0, 0, 0, 0, 0, true, 1});
    Agregar(Ev{QStringLiteral("V"), Hace(10), Codigo_Evento::Venta});
    Abrir_Todo();
    loteo::Definiciones_Loteo definiciones(Base_Datos, 1, 1, 1);
    ASSERT_TRUE(definiciones.Guardar(Pantalla(), Rs_Tambos));
    // Writes all animals first, so A has to be corrected afterwards. The result is what the
    // definition gives: A with one calving in "Primeras", B and C without any in "Vaq. (0
    // partos)".
    Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = 'Vaq. (0 partos)', Lote_2 = 'antes'"));
    Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = 'Primeras' WHERE RP = 'A'"));
    Ejecutar(QStringLiteral("UPDATE Tambos SET Lote_animales_Actual = 1"));
    CL_Rutinas::Abrir_Tambos();
    definicion_ = *loteo::Leer_Loteo(Base_Datos, Campo_Tambo("Cod_loteo_Actual"));
  }

  // Two animals the data tree does not show (it was loaded before them).
  void Dos_Fuera_Del_Arbol(ScriptedDialogs& cuadros) {
    ObjetoDatoGlobal->setFecha(prueba_rebano::FechaVb(prueba_rebano::kHoy));
    // Selecting the farm loads the tree and must come before N1 and N2 are added, otherwise the
    // tree would contain them. The count of 3 confirms it: A, B and C.
    ASSERT_TRUE(ObjetoDatoGlobal->SeleccionarTambo(1, 1, 1));
    ASSERT_EQ(ObjetoDatoGlobal->Entidad().Productor().Establecimiento().Tambo().Animal().Cantidad(), 3);
    Animal_De(QStringLiteral("N1"), 1500);
    Animal_De(QStringLiteral("N2"), 1500);
    Cargar();
    for (const char* rp : {"N1", "N2"})
      cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Error, no se encontró el animal ") + rp, vb::vbOK);
    cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No se encontraron 2 animales"), vb::vbOK);
  }

  CLoteo definicion_;
};

TEST_F(DistribucionLoteo, ATestHasAnEntryForEveryPresentAnimalTheTreeLacksOnesLeftEmpty) {
  ScriptedDialogs cuadros;
  Dos_Fuera_Del_Arbol(cuadros);
  const auto filas = loteo::Calcular_Distribucion_Prueba(definicion_);
  ASSERT_TRUE(filas);
  // A, B, C, N1, N2 (V is sold): the tree counts 3.
  ASSERT_EQ(filas->size(), 5u);
  EXPECT_EQ((*filas)[0].RP, QStringLiteral("A"));
  EXPECT_EQ((*filas)[0].Lote, QStringLiteral("Primeras"));
  EXPECT_EQ((*filas)[0].Lote_Actual, QStringLiteral("Primeras"));
  EXPECT_EQ((*filas)[0].Lote_Anterior, QStringLiteral("antes"));
  EXPECT_EQ((*filas)[1].Lote, QStringLiteral("Vaq. (0 partos)"));
  // The entries for N1 and N2 exist but stay empty, so a caller must expect entries without an RP.
  for (std::size_t i : {3u, 4u}) {
    EXPECT_TRUE((*filas)[i].RP.isEmpty());
    EXPECT_TRUE((*filas)[i].Lote.isEmpty());
  }
}

TEST_F(DistribucionLoteo, TheOutOfDateCheckComparesEveryAnimalTheTreeShows) {
  {
    ScriptedDialogs cuadros;
    Dos_Fuera_Del_Arbol(cuadros);
    // Animals missing from the tree cause messages but do not make the lotting out of date.
    EXPECT_FALSE(loteo::Loteo_Desactualizado());
  }
  Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = 'Resto' WHERE RP = 'B'"));
  ScriptedDialogs cuadros;
  // Two answers for the missing animals and one for the box with their total.
  for (int i = 0; i < 2; ++i) cuadros.Answer(vb::vbOK);
  cuadros.Answer(vb::vbOK);
  EXPECT_TRUE(loteo::Loteo_Desactualizado());
  // Lot names are compared exactly.
  Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = 'vaq. (0 partos)' WHERE RP = 'B'"));
  for (int i = 0; i < 3; ++i) cuadros.Answer(vb::vbOK);
  EXPECT_TRUE(loteo::Loteo_Desactualizado());
}

TEST_F(DistribucionLoteo, TheCurrentDistributionReadsTheCurrentAndThePreviousColumn) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Lote_animales_Actual = 2"));
  CL_Rutinas::Abrir_Tambos();
  const auto filas = loteo::Calcular_Distribucion_Actual();
  ASSERT_TRUE(filas);
  ASSERT_EQ(filas->size(), 3u);
  // With column 2 current, Lote comes from Lote_2 and Lote_Actual from column 1, the previous one;
  // Lote_Anterior is not filled. The sold V has no entry.
  EXPECT_EQ((*filas)[0].Lote, QStringLiteral("antes"));
  EXPECT_EQ((*filas)[0].Lote_Actual, QStringLiteral("Primeras"));
  EXPECT_TRUE((*filas)[0].Lote_Anterior.isEmpty());

  // Without a current column the error is 460; a number other than the two columns, here 3, gives
  // 462.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Lote_animales_Actual = NULL"));
  CL_Rutinas::Abrir_Tambos();
  EXPECT_EQ(testing_support::ErrorOf([] { loteo::Calcular_Distribucion_Actual(); }), 460);
  Ejecutar(QStringLiteral("UPDATE Tambos SET Lote_animales_Actual = 3"));
  CL_Rutinas::Abrir_Tambos();
  EXPECT_EQ(testing_support::ErrorOf([] { loteo::Loteo_Desactualizado(); }), 462);
}

}  // namespace
