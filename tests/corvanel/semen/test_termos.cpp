// The producer's semen tanks: numbers, names, the delete with its checks,
// and the window as the producers' list and the farm editor open it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/semen/frmTermos.h"
#include "corvanel/semen/termos_productor.h"
#include "test_support.h"
#include "tests/corvanel/registry/registro_prueba.h"

namespace {

using testing_support::ScriptedDialogs;
constexpr auto kMensaje = platform::DialogKind::MessageBox;

// The current producer gets a second farm, number 2, and a neighbour, producer 2, is added. The
// first shows what use by another farm of the same producer does, the second that a neighbour's
// tanks are kept apart.
class Termos : public prueba_registro::Registro_Prueba {
 protected:
  void SetUp() override {
    Registro_Prueba::SetUp();
    Tambo_Corriente();
    Tambo(1, 1, 2, QStringLiteral("Otro"));
    Productor(1, 2, QStringLiteral("Vecino"));
  }
  // Inserts the row directly, not through Guardar, so a tank set up this way leaves nothing in the
  // log that the tests compare.
  static void Termo(int p, int n, const QString& nombre) {
    Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, ?, ?, ?)"),
             {p, n, nombre});
  }
  // A null tank number comes back as -1, which keeps it apart from the 0 of a farm without a tank.
  static qint64 Termo_Del_Tambo(int t) {
    return Contar(QStringLiteral("SELECT COALESCE(N_Termo, -1) FROM Tambos WHERE N_Tambo = ?"), {t});
  }
};

TEST_F(Termos, NumbersFollowTheProducersHighestAndNamesAreItsOwn) {
  Termo(2, 7, QStringLiteral("Ajeno"));
  // The neighbour's tank 7 does not push the numbering: the first two tanks here get 1 and 2.
  EXPECT_EQ(Termos_Productor::Guardar(std::nullopt, QStringLiteral("Grande")), 1);
  EXPECT_EQ(Termos_Productor::Guardar(std::nullopt, QStringLiteral("Chico")), 2);
  // Names are compared without regard to case. Passing a tank's own number leaves that tank out,
  // so saving it under its present name is no repetition.
  EXPECT_TRUE(Termos_Productor::Repetido(QStringLiteral("GRANDE"), std::nullopt));
  EXPECT_FALSE(Termos_Productor::Repetido(QStringLiteral("Grande"), 1));
  EXPECT_FALSE(Termos_Productor::Repetido(QStringLiteral("Ajeno"), std::nullopt));
  // The next number is the highest in use plus one, so removing tank 2 frees its number for the
  // next tank. In the log below a new tank writes 42, a delete 43 with the name of the tank that
  // went, and a rename 44 with the new name.
  Termos_Productor::Eliminar(2);
  EXPECT_EQ(Termos_Productor::Guardar(std::nullopt, QStringLiteral("Nuevo")), 2);
  EXPECT_EQ(Termos_Productor::Guardar(1, QStringLiteral("Mayor")), 1);
  EXPECT_EQ(Descripciones(), (QStringList{"42:Grande", "42:Chico", "43:Chico", "42:Nuevo", "44:Mayor"}));
  EXPECT_EQ(Registradas().first(), QStringLiteral("42:1/1/0"));
}

TEST_F(Termos, ADeleteIsRefusedForAnotherFarmsUseStockOrPurchasesInThatOrder) {
  Termo(1, 1, QStringLiteral("Grande"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 1 WHERE N_Tambo = 2"));
  // The stock row holds 0 straws and still blocks the delete: what counts is that a row exists,
  // not its quantity. With farm 2 using the tank as well, the use is the reason given first.
  Ejecutar(QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock) "
                          "VALUES (1, 1, 1, 5, 0)"));
  // Whatever the working mode, the producer's other farms count.
  for (int modo : {1, 2, 3}) {
    Usar_Programa_Para = modo;
    EXPECT_EQ(Termos_Productor::Motivo_No_Eliminar(1),
              QStringLiteral("El termo 'Grande' no se puede eliminar porque está siendo usado actualmente"));
  }
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 0 WHERE N_Tambo = 2"));
  EXPECT_EQ(Termos_Productor::Motivo_No_Eliminar(1), QStringLiteral("El termo 'Grande' no se puede eliminar porque hay stock"));
  Ejecutar(QStringLiteral("DELETE FROM Stock_Semen"));
  Ejecutar(QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura) VALUES (1, 1, 1, '1')"));
  EXPECT_EQ(Termos_Productor::Motivo_No_Eliminar(1),
            QStringLiteral("El termo 'Grande' no se puede eliminar porque hay compras realizadas"));
  Ejecutar(QStringLiteral("DELETE FROM Compras_Semen"));
  EXPECT_TRUE(Termos_Productor::Motivo_No_Eliminar(1).isEmpty());
}

// The freed number 1 goes to the next tank. Had the farm kept its 1, it would be using "Nuevo"
// without anyone choosing it, so the delete sets the farm's tank to 0.
TEST_F(Termos, DeletingTheCurrentFarmsTankLeavesItWithoutOneSoNoLaterTankIsInherited) {
  Termo(1, 1, QStringLiteral("Grande"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 1 WHERE N_Tambo = 1"));
  Termos_Productor::Eliminar(1);
  EXPECT_EQ(Termo_Del_Tambo(1), 0);
  EXPECT_EQ(Termos_Productor::Guardar(std::nullopt, QStringLiteral("Nuevo")), 1);
  EXPECT_EQ(Termo_Del_Tambo(1), 0);
  EXPECT_EQ(Descripciones(), (QStringList{"43:Grande", "42:Nuevo"}));
}

TEST_F(Termos, AFailedSaveLeavesNeitherTankNorLogRow) {
  // The trigger makes the database refuse the tank's row. The log row has to fall with it, or the
  // log would tell of a tank that does not exist.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("rechazo"),
                                       QStringLiteral("BEFORE INSERT ON Termos"));
  EXPECT_NE(testing_support::ErrorOf([] { Termos_Productor::Guardar(std::nullopt, QStringLiteral("Grande")); }), 0);
  EXPECT_TRUE(Descripciones().isEmpty());
}

TEST_F(Termos, ThePickerOfAProducerWithoutTanksStartsANewOneAndHandsItsNumberBack) {
  // The steps are registered beforehand because they run when the picker shows itself, inside
  // Elegir_Termo. With no tank to list, the name box is open at once; "grande" is saved as
  // "Grande" and the new number 1 becomes the answer.
  Al_Mostrarse([](QWidget& w) {
    auto* caja = w.findChild<QLineEdit*>(QStringLiteral("txtNombre"));
    ASSERT_TRUE(caja->isVisible());
    caja->setText(QStringLiteral("grande"));
    static_cast<frmTermos&>(w).cmdAceptarDato_Click();
  });
  EXPECT_EQ(Termos_Productor::Elegir_Termo(nullptr, std::nullopt), 1);
  EXPECT_EQ(Termos_Productor::Nombre(1), QStringLiteral("Grande"));
}

TEST_F(Termos, TheWindowListsByNameAndRefusesWithItsMessageBeforeAsking) {
  Termo(1, 1, QStringLiteral("Zeta"));
  Termo(1, 2, QStringLiteral("Alfa"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 2 WHERE N_Tambo = 2"));
  frmTermos ventana;
  Mostrar(ventana);
  EXPECT_EQ(ventana.windowTitle(), QStringLiteral("TERMOS "));
  EXPECT_EQ(ventana.findChild<QLabel*>(QStringLiteral("lblTambo"))->text(), QStringLiteral("Productor: Productor"));
  ASSERT_EQ(ventana.Lista()->count(), 2);
  EXPECT_EQ(ventana.Lista()->item(0)->text(), QStringLiteral("Alfa"));
  // Selection goes by tank number, not by list position: Alfa is tank 2 but stands first. Farm 2
  // uses it, so the script holds the refusal and no confirmation.
  ventana.Seleccionar_Numero(2);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje, QStringLiteral("El termo 'Alfa' no se puede eliminar porque está siendo usado actualmente"),
                    vb::vbOK);
    ventana.cmdEliminar_Click();
  }
  ventana.Seleccionar_Numero(1);
  {
    ScriptedDialogs dialogos;
    // Nothing uses Zeta, so the question is asked, and the yes takes it off the list.
    dialogos.Expect(kMensaje, QStringLiteral("Confirma que quiere eliminar Zeta"), vb::vbYes);
    ventana.cmdEliminar_Click();
  }
  EXPECT_EQ(ventana.Lista()->count(), 1);
  // Digits go into a name, the full stop does not.
  EXPECT_TRUE(frmTermos::Admite_Tecla_Termo('7'));
  EXPECT_FALSE(frmTermos::Admite_Tecla_Termo('.'));
  EXPECT_FALSE(frmTermos::Admite_Tecla_Termo('\''));
}

}  // namespace
