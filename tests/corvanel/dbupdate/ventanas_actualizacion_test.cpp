/*
 * Checks the two windows of a database update: a progress message whose picture advances by one on
 * each tick, and a question offering backup, update or quit. The tests call handlers directly or
 * click from a timer while the dialog runs, then read back the stored version to see that backing
 * up or quitting left it alone.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "../base/base_prueba.h"
#include "common/controls/command_button.h"
#include "corvanel/dbupdate/frmMensaje_Actualizacion_Datos_Base.h"
#include "corvanel/dbupdate/frmPregunta_Actualizacion_Base.h"
#include "test_support.h"

namespace {

TEST(frmMensaje_Actualizacion_Datos_Base, TicksCycleThroughThreePictures) {
  frmMensaje_Actualizacion_Datos_Base ventana;
  EXPECT_EQ(ventana.Imagen_Mostrada(), 0);
  std::vector<int> mostradas;
  for (int i = 0; i < 4; ++i) {
    ventana.CambiarIcono();
    mostradas.push_back(ventana.Imagen_Mostrada());
  }
  // Picture numbers are one-based and 0 stands for none shown yet, so the fourth tick wraps from 3
  // to 1 and shows ImageList1[0].
  EXPECT_EQ(mostradas, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(ventana.img->pixmap().toImage(), ventana.ImageList1[0].toImage());
}

class Pregunta : public prueba_bases::BaseTrabajo {};

TEST_F(Pregunta, BackupFirstLeavesTheDatabaseUntouched) {
  Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("1,50"));
  bool activada = false;
  frmPregunta_Actualizacion_Base ventana([] { return false; }, [&] { activada = true; });
  ventana.pVersionBase = 1.5f;
  // exec() blocks, so the click is queued first and runs inside the dialog's own event loop.
  QTimer::singleShot(0, &ventana, [&] { ventana.cmdRealizarBackup->click(); });
  ventana.exec();
  EXPECT_TRUE(ventana.RealizarBackup);
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("1,50"));
}

TEST_F(Pregunta, AfterABackupTheTextAsksOnlyToUpdate) {
  frmPregunta_Actualizacion_Base ventana([] { return true; });
  ventana.Form_Activate();
  EXPECT_EQ(ventana.lblTextoMensaje->text(),
            QStringLiteral("Para actualizar la base de datos presione en el botón 'Actualizar'"));
}

TEST_F(Pregunta, QuitEndsTheProgramWithoutTouchingTheDatabase) {
  Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("1,50"));
  frmPregunta_Actualizacion_Base ventana;
  // In the tests the end of the program arrives as an exception, which lets the stored value be
  // checked afterwards.
  EXPECT_THROW(ventana.cmdSalir_Click(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("1,50"));
}

// Shows both windows, for a look at them.
TEST_F(Pregunta, DISABLED_Show) {
  frmPregunta_Actualizacion_Base pregunta;
  pregunta.show();
  frmMensaje_Actualizacion_Datos_Base progreso;
  progreso.move(pregunta.x(), pregunta.y() + pregunta.height() + 60);
  progreso.show();
  progreso.CambiarIcono();
  QTest::qWait(4000);
}

}  // namespace
