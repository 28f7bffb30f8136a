// The main window's commands that open the current farm dialog, the
// preferences and the general settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/milkrecording/frmControles.h"
#include "corvanel/registry/Seleccion_Tambo.h"
#include "corvanel/registry/frmConfiguracion.h"
#include "corvanel/registry/frmPreferencias.h"
#include "corvanel/registry/frmSeleccionar.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

// Runs `accion` on the first visible top-level window of type T once a
// modal loop shows it.
template <class T>
void Al_Aparecer(std::function<void(T&)> accion) {
  // Owned by the application because it must outlive this call: the caller sets it up first and
  // then runs a command that blocks in its modal loop, where the timer fires.
  auto* sondeo = new QTimer(qApp);
  QObject::connect(sondeo, &QTimer::timeout, sondeo, [sondeo, accion] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* ventana = qobject_cast<T*>(w); ventana && ventana->isVisible()) {
        // Stopped before the action, which may run event loops of its own in which the timer would
        // fire again. deleteLater() is used because the timer is still emitting its signal.
        sondeo->stop();
        sondeo->deleteLater();
        accion(*ventana);
        return;
      }
    }
  });
  sondeo->start(10);
}

class ComandosRegistro : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    // Set before Configurar_Pais(), so that the country is configured with this code in place.
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
    CL_Rutinas::Abrir_Operaciones();
    frmMenu::Verificar_Configuracion();
    vb::DeleteSetting(QStringLiteral("General"));
    // Connects the settings dialog to the main window's check through a global hook, which
    // TearDown() clears.
    configuracion_general::Gancho_Verificar_Configuracion = &frmMenu::Verificar_Configuracion;
    menu_ = std::make_unique<frmMenu>();
  }
  void TearDown() override {
    menu_.reset();
    configuracion_general::Gancho_Verificar_Configuracion = nullptr;
    Idioma_Actual = 0;
    Conjuntos::TearDown();
  }
  std::unique_ptr<frmMenu> menu_;
};

TEST_F(ComandosRegistro, SelectingAFarmWritesTheCurrentNumbers) {
  Tambo_Corriente();
  // A second farm of the same producer, so the choice must change the farm number and leave the
  // producer at 1.
  Tambo(1, 1, 4, QStringLiteral("Otro"));
  Al_Aparecer<frmSeleccionar>([](frmSeleccionar& f) {
    // Picked by the number stored with the item, not by its position in the list.
    f.Seleccion->cmbNúmero_Tambo->setCurrentIndex(f.Seleccion->cmbNúmero_Tambo->findData(4));
    f.cmdAceptar->click();
  });
  menu_->cmdSeleccionar_Click();
  EXPECT_EQ(N_Tambo_Corriente, 4);
  EXPECT_EQ(N_Productor_Corriente, 1);
}

TEST_F(ComandosRegistro, PreferencesHandTheirValuesToTheMainWindow) {
  // The sign goes with the check box: ticking it turns -3 into 3 and keeps the number.
  menu_->Imagen_Fondo = -3;
  menu_->Imagen_Cambiada = false;
  Al_Aparecer<frmPreferencias>([](frmPreferencias& f) {
    f.Imagen_Fondo_SiNo->setChecked(true);
    f.chkAlinear_Accesos->setChecked(false);
    f.cmdAceptar->click();
  });
  menu_->Preferencias_Click();
  EXPECT_EQ(menu_->Imagen_Fondo, 3);
  EXPECT_TRUE(menu_->Imagen_Cambiada);
  EXPECT_FALSE(frmMenu::Alinear_Accesos);
  // A static member, so the value would otherwise outlive this test's menu.
  frmMenu::Alinear_Accesos = true;
}

TEST_F(ComandosRegistro, ChangingTheWorkingModeRebuildsTheShortcuts) {
  Idioma_Actual = 1;
  // Starts at 1 so that choosing Una_Entidad, which gives 2, is a real change.
  Usar_Programa_Para = 1;
  Al_Aparecer<frmConfiguracion>([](frmConfiguracion& f) {
    f.Una_Entidad->click();
    f.cmdAceptar->click();
  });
  menu_->Configuracion_Click();
  EXPECT_EQ(Usar_Programa_Para, 2);
  EXPECT_TRUE(menu_->Actualizar_Accesos_Directos);
  EXPECT_TRUE(menu_->Cargar_Menú_Listados);
  // The change takes effect through the two rebuild flags above, with no restart asked for.
  EXPECT_FALSE(menu_->Reiniciar_Al_Salir);
}

// The control list opens on the current farm's controls and is unloaded when closed.
TEST_F(ComandosRegistro, TheControlListShowsTheFarmsControls) {
  Tambo_Corriente();
  Abrir_Organizacion();
  Base_Datos.Execute(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) "
                                    "VALUES (1, 1, 1, ?)"),
                     {prueba_conjuntos::Dia(2024, 3, 1)});
  int filas = 0;
  Al_Aparecer<frmControles>([&filas](frmControles& f) {
    // The grid counts its heading as a row: one control makes Rows() 2 and filas 1.
    filas = f.Grilla_Controles->Rows() - 1;
    // Closing the list ends the modal wait, which lets Controles_Gral_Click() return to the check.
    f.cmdCerrar->Click();
  });
  menu_->Controles_Gral_Click();
  EXPECT_EQ(filas, 1);
}

}  // namespace
