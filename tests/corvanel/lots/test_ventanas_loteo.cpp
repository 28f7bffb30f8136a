// The list of earlier definitions and the re-lotting choice.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QTest>

#include "common/controls/command_button.h"
#include "corvanel/lots/frmDefiniciones_Loteo.h"
#include "corvanel/lots/frmSeleccion_Reloteo.h"
#include "loteo_prueba.h"
#include "test_support.h"

namespace {

class VentanasLoteo : public prueba_loteo::Loteo {
 protected:
  // Adds a definition for the given day and returns its key, which is read straight after the
  // insert because LastInsertId() refers to the latest one.
  static int Definicion(const char* fecha) {
    Ejecutar(QStringLiteral("INSERT INTO Loteos (N_Entidad, N_Productor, N_Tambo, Fecha, Id_Lote_Restante) "
                            "VALUES (1, 1, 1, ?, 'R')"),
             {QString::fromLatin1(fecha)});
    return static_cast<int>(Base_Datos.LastInsertId());
  }
  // Makes `cod` the current definition and reopens the tambos, because Entradas() takes the
  // current code from Rs_Tambos.
  static void Actual(int cod) {
    Ejecutar(QStringLiteral("UPDATE Tambos SET Cod_loteo_Actual = ?"), {cod});
    CL_Rutinas::Abrir_Tambos();
  }
  static QStringList Entradas() {
    QStringList textos;
    // Keeps what follows "fecha " in each entry, the 6 being the length of that word with its
    // space, so the tests compare only the date and its number.
    for (const loteo::Definicion_Anterior& d :
         loteo::Definiciones_Anteriores(Base_Datos, 1, 1, 1, Rs_Tambos.Value(QStringLiteral("Cod_loteo_Actual"))))
      textos << d.Texto.mid(d.Texto.indexOf(QLatin1String("fecha ")) + 6);
    return textos;
  }
};

TEST_F(VentanasLoteo, DefinitionsOfOneDayAreNumberedALoneOneIsNot) {
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  const int a = Definicion("2024-05-02");
  Definicion("2024-05-01");
  Definicion("2024-05-02");
  const int d = Definicion("2024-05-03");
  Definicion("2024-05-03");
  // The current definition is left out of the list before numbering. With `d` current, 3 May has
  // one entry left and gets no number, while the two of 2 May become (1) and (2).
  Actual(d);
  EXPECT_EQ(Entradas(), (QStringList{"01/05/2024", "02/05/2024 (1)", "02/05/2024 (2)", "03/05/2024"}));
  // Now one of the two from 2 May is current, so the other stands alone and loses its number.
  Actual(a);
  EXPECT_EQ(Entradas().mid(1, 1), QStringList{"02/05/2024"});
  Ejecutar(QStringLiteral("UPDATE Tambos SET Cod_loteo_Actual = NULL"));
  CL_Rutinas::Abrir_Tambos();
  // Five definitions are stored, but without a current one the list is empty.
  EXPECT_TRUE(Entradas().isEmpty());
}

TEST_F(VentanasLoteo, ALoneEarlierDefinitionIsSelectedAndAccepted) {
  const int anterior = Definicion("2024-05-01");
  Actual(Definicion("2024-05-02"));
  frmDefiniciones_Loteo ventana;
  ASSERT_EQ(ventana.lstDefiniciones->count(), 1);
  // The entry is already listed after construction, but it is selected only when the window is
  // shown, which is what enables the accept button.
  EXPECT_FALSE(ventana.cmdAceptarDato->isEnabled());
  ventana.show();
  EXPECT_TRUE(ventana.cmdAceptarDato->isEnabled());
  ventana.cmdAceptarDato->click();
  EXPECT_TRUE(ventana.Aceptado);
  EXPECT_FALSE(ventana.isVisible());
  EXPECT_EQ(ventana.Loteo_Seleccionado(), anterior);
}

TEST_F(VentanasLoteo, CancelOrCloseGiveNothing) {
  // The only definition is the current one, so there is nothing earlier to list and nothing to
  // accept.
  Actual(Definicion("2024-05-02"));
  frmDefiniciones_Loteo lista;
  EXPECT_EQ(lista.lstDefiniciones->count(), 0);
  lista.show();
  EXPECT_FALSE(lista.cmdAceptarDato->isEnabled());
  lista.cmdCancelarDato->click();
  EXPECT_FALSE(lista.Aceptado);

  struct Caso {
    const char* boton;
    int esperado;
  } casos[] = {{"cmdReloteo", 1}, {"cmdNuevo", 2}, {"cmdCancelar", 0}, {"", 0}};
  // Closing the window gives the same 0 as cmdCancelar, so callers need not tell the two apart.
  for (const Caso& c : casos) {
    frmSeleccion_Reloteo eleccion;
    eleccion.lblMensaje->setText(QStringLiteral("Último loteo hace 3 días"));
    // exec() blocks, so the click is queued beforehand and runs as soon as the dialog's event loop
    // starts.
    QTimer::singleShot(0, &eleccion, [&] {
      if (*c.boton) eleccion.findChild<Corvanelo::CommandButton*>(QString::fromLatin1(c.boton))->click();
      else eleccion.close();
    });
    eleccion.exec();
    EXPECT_EQ(eleccion.BotonPresionado(), c.esperado) << c.boton;
  }
}

TEST_F(VentanasLoteo, DISABLED_Show) {
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  frmSeleccion_Reloteo eleccion;
  eleccion.lblMensaje->setText(QStringLiteral("El último loteo se realizó hace 3 días.\n¿Qué desea hacer?"));
  eleccion.show();
  // Two definitions of the same day, so that numbered entries can be seen in the list.
  Definicion("2024-05-01");
  Definicion("2024-05-01");
  Actual(Definicion("2024-05-02"));
  frmDefiniciones_Loteo lista;
  lista.move(0, 0);
  lista.show();
  // Keeps both windows responsive for five minutes.
  QTest::qWait(300000);
}

}  // namespace
